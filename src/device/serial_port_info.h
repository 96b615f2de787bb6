#pragma once

#include <optional>
#include <string>

namespace vg {

// What the system reports about one serial port, without opening it. Every text but the
// name may be missing; the USB fields are present only for ports of USB devices.
struct SerialPortInfo {
    // The system name ("/dev/ttyUSB0", "COM3").
    std::string name;
    std::optional<std::string> description;
    std::optional<int> usbVendorId;
    std::optional<int> usbProductId;
    // The product string of the USB descriptor.
    std::optional<std::string> usbProduct;
    // The serial-number string of the USB descriptor.
    std::optional<std::string> usbSerial;

    // Whether a device of ours can sit behind the port: every one is reached through a USB
    // serial bridge, so only ports of USB devices (those with a vendor id) qualify; the
    // machine's built-in UARTs (ttyS0, COM1) do not.
    bool canBeDevice() const { return usbVendorId.has_value(); }

    friend bool operator==(const SerialPortInfo&, const SerialPortInfo&) = default;
};

}  // namespace vg
