#include "account/read_under_way.h"

#include <exception>

namespace vg {

QCoro::Task<> ReadUnderWay::carry(
    QObject& owner, std::shared_ptr<ReadUnderWay>& slot, FetchGeneration generation,
    const CloudDatabase& database,
    std::function<QCoro::Task<>(FetchGeneration, CloudDatabase)> read) {
    const QPointer<QObject> alive(&owner);
    QObject* const databaseOwner = database.owner();
    const auto underWay = std::make_shared<ReadUnderWay>(
        std::move(generation), databaseOwner != nullptr ? *databaseOwner : owner);
    const CloudDatabase own = database.ownedBy(*underWay->requests_);
    // Whoever waits on the former read and reads again once it has ended finds this one.
    if (const std::shared_ptr<ReadUnderWay> former = std::exchange(slot, underWay))
        former->abortRequests();
    std::exception_ptr escaped;
    try {
        QCoro::Task<> reading = read(underWay->generation(), own);
        co_await std::move(reading);
    } catch (...) {
        escaped = std::current_exception();
    }
    // The slot went with its owner.
    if (alive && slot == underWay)
        slot.reset();
    underWay->end();
    if (escaped)
        std::rethrow_exception(escaped);
}

}  // namespace vg
