#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "account/cloud_database.h"
#include "account/fetch_generation.h"
#include "platform/completion.h"

namespace vg {

// A read from the database that is under way, for whoever would start the same read meanwhile:
// they wait for its end and take what it left instead. On a slow link a second read of the same
// record would share the link with the first and slow both, so that neither might end in time.
// Whoever made the read ends it, on every way out, once its outcome is in place.
//
// For the same reason a read whose generation has gone (its holder was cleared or pointed at
// another organisation or user) is aborted rather than left to run to its end: its requests
// are its own, and go when it is abandoned. It then ends as a failed read of a former
// generation, which its maker drops.
class ReadUnderWay {
  public:
    // Its requests go with `requestsParent` as well.
    ReadUnderWay(FetchGeneration generation, QObject& requestsParent)
        : generation_(std::move(generation)), requests_(new QObject(&requestsParent)) {}
    ReadUnderWay(const ReadUnderWay&) = delete;
    ReadUnderWay& operator=(const ReadUnderWay&) = delete;
    ~ReadUnderWay() { delete requests_.data(); }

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
    // outcome, and a read asked for from then on starts anew. The read sends its requests
    // through the database it is handed, whose requests are the read's own; they go with the
    // owner of `database` (or with `owner`, when it has none) and no sooner: aborted while that
    // owner's members are being destroyed, they would resume its coroutines into what has gone.
    // A read still in the slot is abandoned first: only the latest generation's read is on the
    // link. A failure of the read passes on.
    static QCoro::Task<> carry(QObject& owner, std::shared_ptr<ReadUnderWay>& slot,
                               FetchGeneration generation, const CloudDatabase& database,
                               std::function<QCoro::Task<>(FetchGeneration, CloudDatabase)> read);

    // Abandons the read in `slot`, if any, and empties the slot; called once its holder has moved
    // its generation on and settled its state, since the abandoned read ends at once when a
    // request of it was on its way (and its waiters resume).
    static void abandon(std::shared_ptr<ReadUnderWay>& slot) {
        if (const std::shared_ptr<ReadUnderWay> former = std::exchange(slot, nullptr))
            former->abortRequests();
    }

    // Resumes every waiter, in the order they came; later calls do nothing.
    void end() {
        over_ = true;
        const std::vector<Completion<bool>> waiters = std::exchange(waiters_, {});
        for (const Completion<bool>& waiter : waiters)
            waiter.complete(true);
    }

  private:
    // Aborts the requests on their way (they fail as cancelled ones) and any the read would
    // still send.
    void abortRequests() { delete requests_.data(); }

    FetchGeneration generation_;
    bool over_ = false;
    std::vector<Completion<bool>> waiters_;
    // The owner of the read's requests (see CloudDatabase::ownedBy); none once abandoned.
    QPointer<QObject> requests_;
};

}  // namespace vg
