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

    friend bool operator==(const SerialPortInfo&, const SerialPortInfo&) = default;
};

}  // namespace vg
