/*
 * Builds the Device from the caller's values alone, moving both strings in rather than copying
 * them; fields not assigned here keep the defaults Device gives them.
 */
#include "device/device_from_simulated_device.h"

namespace vg {

Device deviceFromSimulatedDevice(DeviceFirmwareVersion firmwareVersion, DeviceType deviceType,
                                 std::string productName, std::string serialNumber) {
    Device device;
    device.deviceType = deviceType;
    device.serialNumber = std::move(serialNumber);
    device.productName = std::move(productName);
    device.firmwareVersion = firmwareVersion;
    device.isSimulated = true;
    device.isBridge = false;
    return device;
}

}  // namespace vg
