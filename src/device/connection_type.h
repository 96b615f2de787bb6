#pragma once

#include <string>

namespace vg {

// The kind of link the device connection facade currently uses.
enum class ConnectionType { ble, usb, simulated };

std::string name(ConnectionType type);      // "ble", "usb", "simulated" (crash-report tags)
std::string toString(ConnectionType type);  // "ConnectionType.usb"

}  // namespace vg
