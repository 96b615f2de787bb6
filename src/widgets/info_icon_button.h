#pragma once

#include <QColor>
#include <QWidget>

namespace vg {

class Clock;
class ConstrainedTooltip;

// An icon that explains something in a ConstrainedTooltip and takes presses like a button
// (pointing hand). A press on it is its own: it shows the explanation and goes no further, so
// that a row or card that takes presses around the icon (a metric row's star) does not act on
// it as well.
class ExplanationIcon : public QWidget {
    Q_OBJECT

  public:
    ConstrainedTooltip* tooltip() const { return tooltip_; }

  protected:
    explicit ExplanationIcon(QWidget* parent);
    void setTooltip(ConstrainedTooltip* tooltip) { tooltip_ = tooltip; }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    ConstrainedTooltip* tooltip_ = nullptr;
};

// A small explanation icon (outlined info or help) centred in a square box, with the message
// as a tooltip: maximum width 300, wait 500 ms, shown below.
class InfoIconButton : public ExplanationIcon {
    Q_OBJECT

  public:
    static QColor defaultColor();

    InfoIconButton(const QString& message, Clock& clock,
                   const QString& icon = QStringLiteral("info_outline"), int iconSize = 16,
                   QColor iconColor = defaultColor(), int boxSize = 24, QWidget* parent = nullptr);
};

// A warning marker: the rounded amber-warning icon in yellow 0xFFFFEB3B with the message as a
// tooltip: maximum width 300, wait 300 ms, shown above.
class WarningIcon : public ExplanationIcon {
    Q_OBJECT

  public:
    static constexpr QRgb color = 0xFFFFEB3B;

    WarningIcon(const QString& message, int iconSize, Clock& clock, QWidget* parent = nullptr);
};

}  // namespace vg
