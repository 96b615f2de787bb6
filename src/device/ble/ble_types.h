#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vg {

// A value read from, written to or notified by a Bluetooth LE characteristic.
using BleBytes = std::vector<std::uint8_t>;

// The state of the computer's Bluetooth adapter, as the central last reported it.
enum class BleAdapterState { unknown, on, off, unauthorized, unavailable };

// The link state of a peripheral.
enum class BleConnectionState { disconnected, connected };

// How a value is written: with response waits for the peripheral's acknowledgement, without
// response completes once the value is handed to the system.
enum class BleWriteMode { withResponse, withoutResponse };

std::string name(BleAdapterState state);     // "unknown", "on", …
std::string name(BleConnectionState state);  // "disconnected", "connected"
std::string name(BleWriteMode mode);         // "withResponse", "withoutResponse"

}  // namespace vg
