#pragma once

#include "device/available_usb_device.h"
#include "device/device.h"

namespace vg {

// The model of a device about to be connected over USB: type, USB serial ("?" when the port
// reports none) and product family of the entry; not simulated, not behind a hub, no rate sent
// yet, no metadata and the invalid firmware version until the set-up sequence reads them.
Device deviceFromUsbDevice(const AvailableUsbDevice& entry);

}  // namespace vg
