/*
 * Copies what the port entry knows into a new Device; fields not assigned here keep their
 * defaults.
 */
#include "device/device_from_usb_device.h"

namespace vg {

Device deviceFromUsbDevice(const AvailableUsbDevice& entry) {
    Device device;
    device.deviceType = entry.deviceType();
    device.serialNumber = entry.serialNumber();
    device.productName = entry.productName();
    device.isSimulated = false;
    device.isBridge = false;
    return device;
}

}  // namespace vg
