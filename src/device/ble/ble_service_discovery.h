#pragma once

#include <qcoro/qcorotask.h>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "device/ble/ble_peripheral.h"
#include "platform/clock.h"

namespace vg {

// The services of one peripheral, discovered once per link. A system's Bluetooth stack
// discovers a connected peripheral's services once: QtBluetooth's controller ignores a second
// discoverServices() once it has discovered them and never signals again. So every discovery
// after the first of a link (the firmware uploader's after the connection's) is answered with
// the first one's services, and a discovery the system does not answer within `limit` of the
// clock fails with TimeoutError, never leaving its caller waiting.
class BleServiceDiscovery {
  public:
    using Discover = std::function<QCoro::Task<std::vector<BleService>>()>;

    static constexpr std::chrono::seconds limit{15};
    static constexpr const char* timedOutText = "Timed out discovering the services";

    explicit BleServiceDiscovery(Clock& clock) : clock_(clock) {}

    // The link's services: `discover` runs on the link's first call (and again after a failed
    // one); later calls get its result without asking the system.
    QCoro::Task<std::vector<BleService>> services(Discover discover);
    // The link ended: the next link discovers afresh.
    void forget() {
        services_.reset();
        ++link_;
    }
    bool hasDiscovered() const { return services_.has_value(); }

  private:
    Clock& clock_;
    std::optional<std::vector<BleService>> services_;
    // Tells a discovery of an earlier link from the current one.
    std::uint64_t link_ = 0;
};

}  // namespace vg
