#pragma once

#include <QMargins>
#include <QWidget>

#include "widgets/dialog_entrance.h"

namespace vg {

class Clock;
class ClockAnimation;

// One open dialog as the window shows it: a dimming layer over the whole window with the
// dialog's content centred on it. The layer takes every click, so the window below is
// inert; a click beside the content, or Escape, asks for dismissal when the dialog allows
// it. Tab moves the focus only among the dialog's own widgets. It comes on screen as its
// entrance says, on the clock: the barrier fades in, the content rises into place.
class DialogBarrier : public QWidget {
    Q_OBJECT

  public:
    // Room kept free around a dialog that would otherwise fill the window.
    static constexpr QMargins defaultInsets{40, 24, 40, 24};
    // Black at 54 % opacity, the usual modal barrier.
    static constexpr QRgb barrierColor = 0x8A000000;
    // How far below its place the content starts its entrance.
    static constexpr int insetRise = 16;

    // Becomes a child of the window covering it; takes ownership of the content.
    DialogBarrier(QWidget* window, QWidget* content, bool dismissible, QMargins insets,
                  Clock& clock, DialogEntrance entrance);

    QWidget* content() const { return content_; }
    bool isDismissible() const { return dismissible_; }
    // The colour the barrier paints now: the barrier colour, faded while it comes in.
    QColor currentColor() const;
    // How far the content still stands below its place.
    int currentRise() const;
    // Whether the barrier still fades in or the content still rises.
    bool isEntering() const;
    const ClockAnimation& fade() const { return *fade_; }
    const ClockAnimation& inset() const { return *inset_; }

  signals:
    // A click outside the content or Escape, on a dismissible dialog.
    void dismissRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void applyRise(double progress);

    QWidget* content_;
    bool dismissible_;
    QMargins insets_;
    ClockAnimation* fade_;
    ClockAnimation* inset_;
};

}  // namespace vg
