#pragma once

#include <qcoro/qcorotask.h>
#include <functional>
#include <utility>
#include <vector>

#include "platform/completion.h"

namespace vg {

// The end of a provider's one initial load, awaited by any number of callers (the
// ensureInitialized of the settings providers): wait() completes at once after finish(), and
// otherwise when finish() is called.
class InitialLoad {
  public:
    bool isFinished() const { return finished_; }

    QCoro::Task<> wait() {
        if (finished_)
            co_return;
        Completion<bool> finished;
        waiters_.push_back(finished);
        co_await finished;
    }

    // Marks the load finished, runs `announce` (which sees the load finished), then resumes
    // every waiter. Call it last, with the provider's state settled: the waiters run inside
    // this call.
    void finish(const std::function<void()>& announce = {}) {
        finished_ = true;
        if (announce)
            announce();
        for (const Completion<bool>& waiter : std::exchange(waiters_, {}))
            waiter.complete(true);
    }

  private:
    bool finished_ = false;
    std::vector<Completion<bool>> waiters_;
};

}  // namespace vg
