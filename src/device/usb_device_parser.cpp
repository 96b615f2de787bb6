/*
 * Matches the texts that the system reports for its ports against a fixed table with one row per
 * device type and turns each hit into a device entry. The outer loop walks the table and the inner
 * one the ports, so the table decides how the result is grouped. Nothing is kept between calls.
 */
#include "device/usb_device_parser.h"

#include <array>
#include <optional>
#include <string_view>

#include "device/known_serial_number.h"

namespace vg {
namespace {

// How the ports of one device type identify themselves.
struct PortSignature {
    DeviceType type;
    std::string_view productText;
    std::string_view word;
    std::string_view serialPrefix;
};

// Row order is result order. The views point at string literals, so they stay valid for the whole
// run.
constexpr std::array<PortSignature, 4> kSignatures = {{
    {DeviceType::plate, "Stadex", "PLATE", "PL-"},
    {DeviceType::groin, "Adlox", "GROIN", "GR-"},
    {DeviceType::nordic, "Harnex", "NORDIC", "NO-"},
    {DeviceType::cable, "Tenvo", "CABLE", "CB-"},
}};

// A text that the system did not report is empty here and counts as no match.
bool contains(const std::optional<std::string>& text, std::string_view part) {
    return text && text->find(part) != std::string::npos;
}

bool startsWith(const std::optional<std::string>& text, std::string_view prefix) {
    return text && text->starts_with(prefix);
}

// One hit is enough. The serial "PL-7" matches by its prefix and "X-PL-7" does not, while a port
// name may hold "PL-" anywhere.
bool matches(const SerialPortInfo& port, const PortSignature& signature) {
    const std::optional<std::string> name = port.name;
    return contains(port.description, signature.productText) ||
           contains(port.usbProduct, signature.productText) ||
           contains(port.usbSerial, signature.word) ||
           startsWith(port.usbSerial, signature.serialPrefix) || contains(name, signature.word) ||
           contains(name, signature.serialPrefix);
}

}  // namespace

std::vector<AvailableUsbDevice> UsbDeviceParser::extractAllDevices(
    std::span<const SerialPortInfo> ports) {
    std::vector<AvailableUsbDevice> devices;
    for (const PortSignature& signature : kSignatures) {
        for (const SerialPortInfo& port : ports) {
            // A port without a USB serial is still listed, with the placeholder text as its serial
            // number.
            if (matches(port, signature))
                devices.emplace_back(port.name, std::string(signature.productText),
                                     port.usbSerial.value_or(std::string(missingUsbSerialText)),
                                     signature.type);
        }
    }
    return devices;
}

}  // namespace vg
