/*
 * Implements the clock with Qt's local time and a QCoro timer; the waiting coroutine is suspended,
 * and one static instance serves all callers.
 */
#include "device/device_clock.h"

#include <qcoro/qcorotimer.h>

namespace vg {
namespace {

class SystemClock final : public DeviceClock {
  public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    QCoro::Task<> sleepFor(std::chrono::milliseconds duration) override {
        co_await QCoro::sleepFor(duration);
    }
};

}  // namespace

DeviceClock& DeviceClock::system() {
    static SystemClock clock;
    return clock;
}

}  // namespace vg
