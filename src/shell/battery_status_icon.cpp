/*
 * Draws a battery gauge from the level and charging flag of the device provider. Each change
 * signal runs follow(), which picks the state and a target level and hands the target to the clock
 * animation. The animation's callback stores the level of the moment and asks for a repaint, and
 * paintEvent() draws from that stored level and the state. The provider and the clock are held by
 * reference, so both must outlive the widget.
 */
#include "shell/battery_status_icon.h"

#include <QEasingCurve>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "device/device_connection_provider.h"
#include "shell/shell_texts.h"
#include "widgets/clock_animation.h"

namespace vg {

namespace {

constexpr int kBatteryGap = 8;

int batteryWidth() {
    // 14 x 2.3 is 32.2, which rounds to 32, so the whole widget is 40 x 14 with the gap.
    return static_cast<int>(
        std::lround(BatteryStatusIcon::batteryHeight * BatteryStatusIcon::aspectRatio));
}

QColor batteryFill(BatteryStatusIcon::State state) {
    switch (state) {
        case BatteryStatusIcon::State::low:
            return QColor::fromRgba(0xFFF07E7E);
        case BatteryStatusIcon::State::charging:
            return QColor::fromRgba(0xFF56CEF0);
        case BatteryStatusIcon::State::normal:
            break;
    }
    return QColor::fromRgba(0xFF10B981);
}

}  // namespace

BatteryStatusIcon::BatteryStatusIcon(DeviceConnectionProvider& devices, Clock& clock,
                                     QWidget* parent)
    : QWidget(parent),
      devices_(devices),
      fill_(new ClockAnimation(
          clock,
          [this](double level) {
              drawnLevel_ = level;
              update();
          },
          this)) {
    setObjectName(QStringLiteral("battery_status_icon"));
    connect(&devices_, &DeviceConnectionProvider::changed, this, &BatteryStatusIcon::follow);
    follow();
}

// Charging wins over the level: 5 % on a charger is charging. Without it 20 % is still low and 21
// % is the first normal level.
BatteryStatusIcon::State BatteryStatusIcon::stateFor(int level, bool charging) {
    if (charging)
        return State::charging;
    return level > 20 ? State::normal : State::low;
}

QSize BatteryStatusIcon::sizeHint() const {
    return {kBatteryGap + batteryWidth(), batteryHeight};
}

void BatteryStatusIcon::follow() {
    const std::optional<int> level = devices_.batteryLevel();
    setShownInParent(*this, level.has_value());
    if (!level) {
        // Forgetting the shown level here makes the next known one jump into place instead of
        // moving from an outdated fill.
        showsLevel_ = false;
        return;
    }
    const bool charging = devices_.isCharging().value_or(false);
    state_ = stateFor(*level, charging);
    const int target = charging ? 0 : std::clamp(*level, 0, 100);
    setFixedSize(sizeHint());
    targetLevel_ = target;
    if (!showsLevel_) {
        // Nothing drawn yet, or a level from before it was unknown: no fill to move from.
        showsLevel_ = true;
        fill_->setValue(target);
        return;
    }
    // The state can change while the target stays, as when a device at 0 % starts charging, and
    // then only a repaint brings the new colour.
    if (fill_->target() == target) {
        update();
        return;
    }
    fill_->animateTo(target, std::chrono::milliseconds(animationMs),
                     QEasingCurve(QEasingCurve::InOutCubic));
}

void BatteryStatusIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = batteryWidth();
    // The half-pixel offsets centre the 1-pixel outline on whole pixels. The body runs from x 8.5
    // to 37, which leaves room for the terminal from 37.5 to 40, the widget's right edge.
    const QRectF body(kBatteryGap + 0.5, 0.5, width - 3.5, batteryHeight - 1.0);
    const QColor outline(255, 255, 255, 200);
    painter.setPen(QPen(outline, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(body, 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(outline);
    painter.drawRoundedRect(QRectF(body.right() + 0.5, 4, 2.5, batteryHeight - 8), 1, 1);
    const QRectF inner = body.adjusted(2, 2, -2, -2);
    painter.setBrush(batteryFill(state_));
    // The inner area is 24.5 wide, so a drawn level of 50 gives a fill of 12.25.
    painter.drawRoundedRect(
        QRectF(inner.left(), inner.top(),
               inner.width() * std::clamp(drawnLevel_, 0.0, 100.0) / 100.0, inner.height()),
        1.5, 1.5);
    if (state_ == State::charging) {
        // A lightning bolt across the empty battery.
        const QPointF c = inner.center();
        QPolygonF bolt;
        bolt << QPointF(c.x() + 1.5, inner.top() - 0.5) << QPointF(c.x() - 3.5, c.y() + 0.8)
             << QPointF(c.x() - 0.3, c.y() + 0.8) << QPointF(c.x() - 1.5, inner.bottom() + 0.5)
             << QPointF(c.x() + 3.5, c.y() - 0.8) << QPointF(c.x() + 0.3, c.y() - 0.8);
        painter.setBrush(batteryFill(state_));
        painter.drawPolygon(bolt);
    }
}

}  // namespace vg

#include "moc_battery_status_icon.cpp"
