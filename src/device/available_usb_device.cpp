/*
 * Gives a USB entry its text form and looks entries up by port.
 */
#include "device/available_usb_device.h"

#include <algorithm>

namespace vg {

// The `vg::` is needed because this member hides the free toString functions.
std::string AvailableUsbDevice::toString() const {
    return "AvailableUsbDevice(portName: " + portName_ + ", productName: " + productName_ +
           ", serialNumber: " + serialNumber_ + ", deviceType: " + vg::toString(deviceType_) + ")";
}

std::optional<AvailableUsbDevice> listedAt(std::span<const AvailableUsbDevice> listing,
                                           std::string_view port) {
    // The first exact match wins and is copied, so it outlives the listing.
    const auto found = std::ranges::find_if(
        listing, [port](const AvailableUsbDevice& d) { return d.portName() == port; });
    return found != listing.end() ? std::optional(*found) : std::nullopt;
}

}  // namespace vg
