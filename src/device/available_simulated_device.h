/*
 * Holds one simulated device as a value that can be listed, compared and used as a key in hashed
 * containers. Its fields are set once by the constructor and then only read through accessors,
 * though assignment can replace the whole object. Equality and the std::hash specialisation at the
 * end work on the same four fields and have to change together.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "device/available_device_interface.h"
#include "device/device_firmware_version.h"

namespace vg {

// A device of the simulator as the connect dialog offers it.
class AvailableSimulatedDevice : public AvailableDeviceInterface {
  public:
    AvailableSimulatedDevice(std::string name, std::string serialNumber, DeviceType deviceType,
                             std::optional<bool> anotherConnected,
                             DeviceFirmwareVersion firmwareVersion)
        : name_(std::move(name)),
          serialNumber_(std::move(serialNumber)),
          deviceType_(deviceType),
          anotherConnected_(anotherConnected),
          firmwareVersion_(firmwareVersion) {}

    // Refers to the member, so it must not be kept longer than the device.
    const std::string& name() const { return name_; }
    const std::string& serialNumber() const override { return serialNumber_; }
    DeviceType deviceType() const override { return deviceType_; }
    // Plates only: whether the simulated plate has a second plate; none counts as yes.
    std::optional<bool> anotherConnected() const { return anotherConnected_; }
    const DeviceFirmwareVersion& firmwareVersion() const { return firmwareVersion_; }

    // Name, kind, serial and firmware decide; the second-plate flag does not.
    friend bool operator==(const AvailableSimulatedDevice& a, const AvailableSimulatedDevice& b) {
        return a.name_ == b.name_ && a.deviceType_ == b.deviceType_ &&
               a.firmwareVersion_ == b.firmwareVersion_ && a.serialNumber_ == b.serialNumber_;
    }

  private:
    std::string name_;
    std::string serialNumber_;
    DeviceType deviceType_;
    std::optional<bool> anotherConnected_;
    DeviceFirmwareVersion firmwareVersion_;
};

}  // namespace vg

template <>
struct std::hash<vg::AvailableSimulatedDevice> {
    // Leaves out the second-plate flag just as == does; with it, two equal devices could land in
    // different buckets. Exchanging name and serial gives the same hash, which == then sorts out.
    std::size_t operator()(const vg::AvailableSimulatedDevice& d) const noexcept {
        return std::hash<std::string>()(d.name()) ^ std::hash<vg::DeviceType>()(d.deviceType()) ^
               std::hash<std::string>()(d.serialNumber()) ^
               std::hash<vg::DeviceFirmwareVersion>()(d.firmwareVersion());
    }
};
