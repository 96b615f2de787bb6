#pragma once

#include <string>

#include "core/device_type.h"
#include "device/device.h"
#include "device/device_firmware_version.h"

namespace vg {

// The model of a simulated device: the given kind, serial, product name and firmware,
// simulated, not behind a hub, no metadata and no rate sent yet.
Device deviceFromSimulatedDevice(DeviceFirmwareVersion firmwareVersion, DeviceType deviceType,
                                 std::string productName, std::string serialNumber);

}  // namespace vg
