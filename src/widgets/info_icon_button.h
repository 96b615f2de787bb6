#pragma once

#include <QColor>
#include <QWidget>

namespace vg {

class Clock;
class ConstrainedTooltip;

// A small explanation icon (outlined info or help) centred in a square box, with the message
// as a tooltip: maximum width 300, wait 500 ms, shown below.
class InfoIconButton : public QWidget {
    Q_OBJECT

  public:
    static QColor defaultColor();

    InfoIconButton(const QString& message, Clock& clock,
                   const QString& icon = QStringLiteral("info_outline"), int iconSize = 16,
                   QColor iconColor = defaultColor(), int boxSize = 24, QWidget* parent = nullptr);

    ConstrainedTooltip* tooltip() const { return tooltip_; }

  private:
    ConstrainedTooltip* tooltip_;
};

// A warning marker: the rounded amber-warning icon in yellow 0xFFFFEB3B with the message as a
// tooltip: maximum width 300, wait 300 ms, shown above.
class WarningIcon : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb color = 0xFFFFEB3B;

    WarningIcon(const QString& message, int iconSize, Clock& clock, QWidget* parent = nullptr);

    ConstrainedTooltip* tooltip() const { return tooltip_; }

  private:
    ConstrainedTooltip* tooltip_;
};

}  // namespace vg
