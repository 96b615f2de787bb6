#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>

class QObject;

namespace vg {

// The one time source of everything that waits or stamps: real time in the application, a
// clock driven by hand in tests (no test sleeps). Steady time and wall time move together.
class Clock {
  public:
    virtual ~Clock() = default;

    // Time on a steady scale; only differences mean something.
    virtual std::chrono::milliseconds steadyTime() const = 0;

    // The current local date and time, for stamps (recordings, file names, labels).
    virtual QDateTime now() const = 0;

    // Calls the action once, the delay from now, on the calling thread's event loop. With a
    // context object the call is dropped when that object is destroyed first.
    virtual void callAfter(std::chrono::milliseconds delay, QObject* context,
                           std::function<void()> action) = 0;

    // Completes after the duration without blocking the event loop; a duration of zero or
    // less completes at once.
    QCoro::Task<> sleepFor(std::chrono::milliseconds duration);

    // As above, but also completes at once when the owner is destroyed first, so that a
    // provider's waiting coroutine ends with the provider instead of staying suspended on a
    // clock that may never fire again. The coroutine must check that its owner still exists
    // when it wakes (a QPointer to the owner is already null by then).
    QCoro::Task<> sleepFor(std::chrono::milliseconds duration, QObject& owner);

    // Real time, with Qt's timers; shared by the whole process (it keeps no state that
    // changes).
    static Clock& system();

    // Expires when the clock is destroyed: what may outlive the clock (a network reply's late
    // reports) checks it before it reads the time.
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

  protected:
    Clock() = default;
    // A copy is another clock, with a lifetime of its own.
    Clock(const Clock&) : Clock() {}
    Clock& operator=(const Clock&) { return *this; }

  private:
    std::shared_ptr<const bool> lifetime_ = std::make_shared<const bool>(true);
};

}  // namespace vg
