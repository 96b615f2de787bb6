#pragma once

#include <memory>

#include "device/device.h"

namespace vg {

// Where views read which device is connected right now (the device connection facade
// implements it); none while no device is connected.
class ConnectedDeviceSource {
  public:
    virtual ~ConnectedDeviceSource() = default;
    virtual std::shared_ptr<const Device> connectedDevice() const = 0;
};

}  // namespace vg
