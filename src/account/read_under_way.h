#pragma once

#include <qcoro/qcorotask.h>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "account/fetch_generation.h"
#include "platform/completion.h"

class QObject;

namespace vg {

// A read from the database that is under way, for whoever would start the same read meanwhile:
// they wait for its end and take what it left instead. On a slow link a second read of the same
// record would share the link with the first and slow both, so that neither might end in time.
// Whoever made the read ends it, on every way out, once its outcome is in place.
class ReadUnderWay {
  public:
    explicit ReadUnderWay(FetchGeneration generation) : generation_(std::move(generation)) {}
    ReadUnderWay(const ReadUnderWay&) = delete;
    ReadUnderWay& operator=(const ReadUnderWay&) = delete;

    // What the read was started for.
    const FetchGeneration& generation() const { return generation_; }
    bool isOver() const { return over_; }

    // Completes once the read has ended (at once when it has).
    Completion<bool> ended() {
        Completion<bool> ended;
        if (over_)
            ended.complete(true);
        else
            waiters_.push_back(ended);
        return ended;
    }

    // Makes a read for the generation the one under way in `slot`, a member of `owner`, runs it
    // and ends it on every way out, once its outcome is in place: whoever waits on it takes that
    // outcome, and a read asked for from then on starts anew. A failure of the read passes on.
    static QCoro::Task<> carry(QObject& owner, std::shared_ptr<ReadUnderWay>& slot,
                               FetchGeneration generation,
                               std::function<QCoro::Task<>(FetchGeneration)> read);

    // Resumes every waiter, in the order they came; later calls do nothing.
    void end() {
        over_ = true;
        const std::vector<Completion<bool>> waiters = std::exchange(waiters_, {});
        for (const Completion<bool>& waiter : waiters)
            waiter.complete(true);
    }

  private:
    FetchGeneration generation_;
    bool over_ = false;
    std::vector<Completion<bool>> waiters_;
};

}  // namespace vg
