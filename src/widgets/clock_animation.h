#pragma once

#include <QEasingCurve>
#include <QObject>
#include <chrono>
#include <functional>

#include "platform/clock.h"

namespace vg {

// A value animated on the injected clock: from a start to an end value over a duration along
// an easing curve, applied about once per display frame. Tests move it with their manual
// clock; the application's clock moves it in real time. Starting again from the value
// reached continues smoothly. The last frame of a run applies the target exactly, with the
// animation no longer running, so `apply` can tell the end of a run.
class ClockAnimation : public QObject {
  public:
    static constexpr std::chrono::milliseconds frame{16};

    ClockAnimation(Clock& clock, std::function<void(double)> apply, QObject* parent = nullptr);

    // Animates from the current value to `to`; a duration of zero jumps there at once.
    void animateTo(double to, std::chrono::milliseconds duration, QEasingCurve curve);
    // Jumps to the value and stops.
    void setValue(double value);
    double value() const { return value_; }
    double target() const { return to_; }
    bool isRunning() const { return running_; }
    // The duration and curve of the run started last.
    std::chrono::milliseconds duration() const { return duration_; }
    const QEasingCurve& curve() const { return curve_; }

  private:
    void tick();

    Clock& clock_;
    std::function<void(double)> apply_;
    QEasingCurve curve_;
    double from_ = 0;
    double to_ = 0;
    double value_ = 0;
    std::chrono::milliseconds start_{0};
    std::chrono::milliseconds duration_{0};
    bool running_ = false;
    bool tickScheduled_ = false;
};

}  // namespace vg
