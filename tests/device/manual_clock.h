#pragma once

#include <coroutine>
#include <vector>

#include "device/device_clock.h"

namespace vg::test {

// A clock that stands still until the test advances it. Sleeping coroutines resume from
// advance() once their time has come, in the order of their deadlines.
class ManualClock final : public DeviceClock {
  public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2024, 5, 17), QTime(9, 30)))
        : start_(std::move(start)) {}

    QDateTime now() const override { return start_.addMSecs(elapsedMs_); }
    QCoro::Task<> sleepFor(std::chrono::milliseconds duration) override;

    void advance(std::chrono::milliseconds duration);
    std::size_t sleepers() const { return sleepers_.size(); }

  private:
    struct Sleeper {
        qint64 wakeAtMs;
        std::coroutine_handle<> handle;
    };
    struct WakeUp {
        ManualClock& clock;
        qint64 wakeAtMs;
        bool await_ready() const noexcept { return clock.elapsedMs_ >= wakeAtMs; }
        void await_suspend(std::coroutine_handle<> handle) {
            clock.sleepers_.push_back({wakeAtMs, handle});
        }
        void await_resume() const noexcept {}
    };

    QDateTime start_;
    qint64 elapsedMs_ = 0;
    std::vector<Sleeper> sleepers_;
};

}  // namespace vg::test
