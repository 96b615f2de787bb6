#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <chrono>

namespace vg {

// Wall-clock time and waits of the device link. Services take one by reference so that tests
// drive time themselves instead of sleeping; the application uses system().
class DeviceClock {
  public:
    virtual ~DeviceClock() = default;

    // The current local date and time.
    virtual QDateTime now() const = 0;
    // Completes after the duration, without blocking the event loop.
    virtual QCoro::Task<> sleepFor(std::chrono::milliseconds duration) = 0;

    // The real clock, shared by the whole process (it keeps no state).
    static DeviceClock& system();
};

}  // namespace vg
