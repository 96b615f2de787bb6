#include "account/read_under_way.h"

#include <QObject>
#include <QPointer>
#include <exception>

namespace vg {

QCoro::Task<> ReadUnderWay::carry(QObject& owner, std::shared_ptr<ReadUnderWay>& slot,
                                  FetchGeneration generation,
                                  std::function<QCoro::Task<>(FetchGeneration)> read) {
    const QPointer<QObject> alive(&owner);
    const auto underWay = std::make_shared<ReadUnderWay>(std::move(generation));
    slot = underWay;
    std::exception_ptr escaped;
    try {
        QCoro::Task<> reading = read(underWay->generation());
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
