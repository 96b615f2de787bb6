#pragma once

#include <string_view>

#include "device/device.h"

namespace vg {

// The model of a device about to be connected over Bluetooth: the serial is the peripheral's
// platform name; the advertised name decides the kind, by case-sensitive substring and in this
// order: "Stadex" a plate, "Adlox" a groin device, "Harnex" a nordic device, "Tenvo" a cable
// device (each with that product name); otherwise "Wireless", "VG BLE", "Hub" or "Bridge"
// mark the wireless hub (isBridge, kind and product unknown until the device behind it is
// read), and any other name leaves the kind unknown. Not simulated, no rate sent, no
// metadata, the invalid firmware version.
Device deviceFromBleDevice(std::string_view platformName, std::string_view advertisedName);

}  // namespace vg
