#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vg {

class Device;

// What a USB device entry carries in the place of a serial its port does not report (an
// unprogrammed bridge chip). It only holds the place: it is no serial.
inline constexpr std::string_view missingUsbSerialText = "?";

// A device's serial as something to show, print on a label, record, name a file after or tell
// devices apart by: none for an empty text and for the place-holder of a missing USB serial.
// Two devices without one are never known to be the same.
std::optional<std::string> knownSerialNumber(std::string_view serial);
std::optional<std::string> knownSerialNumber(const Device& device);
// The serial a record (a recording, a result) keeps of its device: the known one, else the
// empty text records hold for none.
std::string recordedSerialNumber(const Device& device);

}  // namespace vg
