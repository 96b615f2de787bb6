#pragma once

#include <QObject>

class QAbstractScrollArea;
class QWidget;

namespace vg {

// Drop-downs and spin boxes inside a scrolling form take the mouse wheel only while they have
// the keyboard focus (from a click or Tab); otherwise the wheel scrolls the form. A user who
// scrolls a page past a closed drop-down must not change its value on the way. The wheel also
// no longer gives them the focus by itself. Installed on the application once, at start-up,
// it covers every form of every screen and dialog.
class ScrollingFormWheel : public QObject {
  public:
    explicit ScrollingFormWheel(QObject* parent = nullptr);

    // Installs one on the running application; it lives as long as `owner`.
    static ScrollingFormWheel* installForApplication(QObject& owner);

    // Whether the widget changes its value under the wheel (a drop-down or a spin box).
    static bool takesValueFromWheel(const QObject* widget);
    // The nearest scrolling area the widget sits in, within its window; none outside one.
    static QAbstractScrollArea* scrollingFormOf(const QWidget& widget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vg
