#pragma once

#include <QDateTime>
#include <QPointer>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace vg::test {

// A clock that moves only when the test says so; steady and wall time move together.
// Actions (and sleeping coroutines) fall due in order of their due time, ties in the order
// they were scheduled, each seeing the clock at its own due time.
class ManualClock : public Clock {
  public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2024, 5, 17), QTime(9, 30)))
        : start_(std::move(start)) {}

    std::chrono::milliseconds steadyTime() const override { return now_; }
    QDateTime now() const override { return start_.addMSecs(now_.count()); }
    void callAfter(std::chrono::milliseconds delay, QObject* context,
                   std::function<void()> action) override;

    // Moves time forward, running every action that falls due on the way, including those
    // that the actions themselves schedule within the step.
    void advance(std::chrono::milliseconds step);

    // Actions waiting (sleepers included), those of destroyed contexts included.
    std::size_t pendingCount() const { return pending_.size(); }

  private:
    struct Pending {
        std::chrono::milliseconds due;
        std::uint64_t order;
        bool hasContext;
        QPointer<QObject> context;
        std::function<void()> action;
    };

    QDateTime start_;
    std::chrono::milliseconds now_{0};
    std::uint64_t nextOrder_ = 0;
    std::vector<Pending> pending_;
};

}  // namespace vg::test
