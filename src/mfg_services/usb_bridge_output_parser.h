#pragma once

#include <QString>
#include <vector>

#include "mfg_services/cp2102_device.h"
#include "mfg_services/usb_bridge_chip.h"

namespace vg {

// Reads what Windows' PowerShell and wmic, and the CP210x tool's "--list", print about
// connected USB bridges. Pure functions; devices are numbered in the order found.
class UsbBridgeOutputParser {
  public:
    // Detection: exit code 0 and a trimmed output that is not empty and holds no "No devices".
    static bool powerShellDetects(int exitCode, const QString& output);
    // Detection: exit code 0 and an output that holds both of the chip's ids.
    static bool wmiDetects(int exitCode, const QString& output, const UsbBridgeChip& chip);

    // ConvertTo-Json output: an array, or a single object for one device; "null" or empty
    // for none. Serial = the instance id's last "\" segment when the id has at least three
    // segments and that one is at least three characters and not "0". A parse failure is
    // logged and keeps the devices read so far.
    static std::vector<CP2102Device> parsePowerShellScan(const QString& output,
                                                         const UsbBridgeChip& chip);
    // "/format:csv" output: every line with both ids is a device; serial = its last "\"
    // segment (trimmed) unless that is empty or holds a comma; name before "(COM".
    static std::vector<CP2102Device> parseWmiScan(const QString& output, const UsbBridgeChip& chip);
    // CP210xSMT "--list": every line naming "CP210" or "Silicon Labs", serial after "Serial:".
    static std::vector<CP2102Device> parseSmtList(const QString& output);
};

}  // namespace vg
