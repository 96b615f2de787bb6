#pragma once

#include <string>

#include "core/device_type.h"

namespace vg {

// An entry the connect dialog offers: a USB port of one of our devices or a simulated device.
class AvailableDeviceInterface {
  public:
    virtual ~AvailableDeviceInterface() = default;

    virtual DeviceType deviceType() const = 0;
    virtual const std::string& serialNumber() const = 0;

  protected:
    AvailableDeviceInterface() = default;
    AvailableDeviceInterface(const AvailableDeviceInterface&) = default;
    AvailableDeviceInterface& operator=(const AvailableDeviceInterface&) = default;
};

}  // namespace vg
