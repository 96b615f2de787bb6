#include "device/available_usb_device.h"

namespace vg {

std::string AvailableUsbDevice::toString() const {
    return "AvailableUsbDevice(portName: " + portName_ + ", productName: " + productName_ +
           ", serialNumber: " + serialNumber_ + ", deviceType: " + vg::toString(deviceType_) + ")";
}

}  // namespace vg
