#include "device/ble/ble_service_discovery.h"

#include "device/device_errors.h"
#include "platform/time_limit.h"

namespace vg {

QCoro::Task<std::vector<BleService>> BleServiceDiscovery::services(Discover discover) {
    if (services_)
        co_return *services_;
    const std::uint64_t link = link_;
    // Named, not temporaries of the co_await expression (GCC 12 destroys those twice).
    const std::function<std::exception_ptr()> timedOut = [] {
        return std::make_exception_ptr(TimeoutError(timedOutText));
    };
    QCoro::Task<std::vector<BleService>> discovery =
        withTimeLimit(clock_, discover(), std::chrono::milliseconds(limit), timedOut);
    std::vector<BleService> found = co_await std::move(discovery);
    // A link that ended meanwhile keeps nothing for the next one.
    if (link == link_)
        services_ = found;
    co_return found;
}

}  // namespace vg
