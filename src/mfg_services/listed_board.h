#pragma once

#include <optional>
#include <string_view>

#include "device/available_usb_device.h"

namespace vg {

class SerialPortEnumerator;

// Boards are swapped all day at one port, and the system hands the next board the port name
// of the one before. A screen that opens a port chosen from an earlier listing asks the
// system again what is at the port, so that what it does and records belongs to the board
// there now, not to the one listed.

// The entry the system lists at the port now (the first, as a listing offers it), or none.
// Throws SerialPortError when the system cannot be asked.
std::optional<AvailableUsbDevice> deviceListedAt(const SerialPortEnumerator& ports,
                                                 std::string_view port);

// Whether what an earlier listing showed at a port (`listedSerial`) still holds for what the
// port shows now (`serialNow`). A known serial names a board: the board now must be that one
// (isSameSerialNumber). No serial names no board: the port must not name one now either,
// since then the board would be taken from a listing that never showed it.
bool listingStillHolds(std::string_view listedSerial, std::string_view serialNow);

}  // namespace vg
