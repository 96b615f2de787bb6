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
// Whether two serials are known to name one board: both known and equal. A place-holder, an
// empty text, a port name or a place in a listing names no board, so two entries of listings
// made at different times without a known serial are never taken for one board.
bool isSameSerialNumber(std::string_view a, std::string_view b);
// Whether what an earlier listing showed at a port (`listedSerial`) still holds for what the
// port shows now (`serialNow`). A known serial names a board: the board now must be that one.
// No serial names no board: the port must not name one now either, since then the board would
// be taken from a listing that never showed it.
bool listingStillHolds(std::string_view listedSerial, std::string_view serialNow);
// The serial a record (a recording, a result) keeps of its device: the known one, else the
// empty text records hold for none.
std::string recordedSerialNumber(const Device& device);

}  // namespace vg
