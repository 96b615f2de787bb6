#pragma once

#include <chrono>
#include <functional>

class QObject;

namespace vg {

// The time source of everything that waits: real time in the application, a clock driven
// by hand in tests (no test sleeps).
class Clock {
  public:
    virtual ~Clock() = default;

    // Time on a steady scale; only differences mean something.
    virtual std::chrono::milliseconds now() const = 0;

    // Calls the action once, the delay from now, on the calling thread's event loop; the
    // call is dropped when the context object is destroyed first.
    virtual void callAfter(std::chrono::milliseconds delay, QObject* context,
                           std::function<void()> action) = 0;

    // Real time, with Qt's timers.
    static Clock& system();
};

}  // namespace vg
