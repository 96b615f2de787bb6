#pragma once

#include <span>
#include <vector>

#include "device/available_usb_device.h"
#include "device/serial_port_info.h"

namespace vg {

// Decides from what the system reports about serial ports which of them belong to our
// devices. Text matching only (case-sensitive); no port is opened.
//
// A port belongs to a device type when its description or USB product string contains the
// type's product family ("Stadex", "Adlox", "Harnex", "Tenvo"), its USB serial contains the
// type's word ("PLATE", "GROIN", "NORDIC", "CABLE") or starts with its serial prefix ("PL-",
// "GR-", "NO-", "CB-"), or its name contains the word or the prefix.
class UsbDeviceParser {
  public:
    // The matches of plates, then groin, nordic and cable devices, each in port order. A port
    // that matches no type is left out; one that matches two types is listed once for each.
    static std::vector<AvailableUsbDevice> extractAllDevices(std::span<const SerialPortInfo> ports);
};

}  // namespace vg
