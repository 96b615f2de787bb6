/*
 * Parks each coroutine whose deadline is still ahead and resumes it inside the advance() call that
 * reaches it.
 */
#include "manual_clock.h"

#include <algorithm>

namespace vg::test {

QCoro::Task<> ManualClock::sleepFor(std::chrono::milliseconds duration) {
    co_await WakeUp{*this, elapsedMs_ + duration.count()};
}

void ManualClock::advance(std::chrono::milliseconds duration) {
    elapsedMs_ += duration.count();
    std::vector<Sleeper> due;
    const auto firstLater =
        std::stable_partition(sleepers_.begin(), sleepers_.end(),
                              [this](const Sleeper& s) { return s.wakeAtMs <= elapsedMs_; });
    // Taken out of sleepers_ before any resume, since a resumed coroutine may sleep again and
    // append to that vector.
    due.assign(sleepers_.begin(), firstLater);
    sleepers_.erase(sleepers_.begin(), firstLater);
    std::ranges::stable_sort(due, {}, &Sleeper::wakeAtMs);
    for (const Sleeper& s : due)
        s.handle.resume();
}

}  // namespace vg::test
