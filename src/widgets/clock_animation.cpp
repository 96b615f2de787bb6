/*
 * Moves a value by one-shot clock callbacks, each tick() scheduling the next while the run lasts.
 * At most one callback is pending: a restart during a run takes over the outstanding tick instead
 * of adding a second chain.
 */
#include "widgets/clock_animation.h"

#include <algorithm>

namespace vg {

ClockAnimation::ClockAnimation(Clock& clock, std::function<void(double)> apply, QObject* parent)
    : QObject(parent), clock_(clock), apply_(std::move(apply)) {}

void ClockAnimation::animateTo(double to, std::chrono::milliseconds duration, QEasingCurve curve) {
    if (duration.count() <= 0) {
        setValue(to);
        return;
    }
    from_ = value_;
    to_ = to;
    curve_ = std::move(curve);
    start_ = clock_.steadyTime();
    duration_ = duration;
    running_ = true;
    if (!tickScheduled_) {
        tickScheduled_ = true;
        clock_.callAfter(frame, this, [this] { tick(); });
    }
}

void ClockAnimation::setValue(double value) {
    // A tick still pending finds this flag cleared and does nothing.
    running_ = false;
    from_ = to_ = value_ = value;
    apply_(value_);
}

void ClockAnimation::tick() {
    tickScheduled_ = false;
    if (!running_)
        return;
    const double progress = std::clamp(
        static_cast<double>((clock_.steadyTime() - start_).count()) / duration_.count(), 0.0, 1.0);
    value_ = from_ + (to_ - from_) * curve_.valueForProgress(progress);
    if (progress >= 1.0) {
        value_ = to_;
        running_ = false;
    } else {
        tickScheduled_ = true;
        clock_.callAfter(frame, this, [this] { tick(); });
    }
    // Called last, when the state is settled, so `apply` may itself start a new run.
    apply_(value_);
}

}  // namespace vg
