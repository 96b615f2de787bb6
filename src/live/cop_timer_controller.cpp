/*
 * Turns a start value into a countdown: startTimer() sets the seconds and starts a one-second
 * periodic timer, whose tick() lowers them and, with none left, stops it and runs the expiry
 * callback.
 */
#include "live/cop_timer_controller.h"

namespace vg {

CopTimerController::CopTimerController(Clock& clock, std::function<void()> onExpired,
                                       QObject* parent)
    : QObject(parent), timer_(clock, std::chrono::seconds(1)), onExpired_(std::move(onExpired)) {}

void CopTimerController::startTimer(int seconds) {
    timer_.stop();
    remainingSeconds_ = seconds;
    emit changed();
    timer_.start([this] { tick(); });
}

void CopTimerController::stopTimer() {
    timer_.stop();
    emit changed();
}

void CopTimerController::tick() {
    if (remainingSeconds_ < 1) {
        // Stopping comes before the callback, so a countdown the callback starts is not cancelled
        // here.
        stopTimer();
        if (onExpired_)
            onExpired_();
        return;
    }
    --remainingSeconds_;
    emit changed();
}

QString CopTimerController::timeRemainingString() const {
    return formatRemaining(remainingSeconds_);
}

QString CopTimerController::formatRemaining(int seconds) {
    if (seconds < 60)
        return QString::number(seconds);
    // Minutes are not split into hours: 3600 gives "60:00".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace vg

#include "moc_cop_timer_controller.cpp"
