/*
 * Checks a port chosen from an earlier listing against a fresh one: deviceListedAt() fetches the
 * present entry, and listingStillHolds() compares serials.
 */
#include "mfg_services/listed_board.h"

#include <algorithm>
#include <vector>

#include "device/known_serial_number.h"
#include "device/serial_port_enumerator.h"
#include "device/usb_device_parser.h"

namespace vg {

std::optional<AvailableUsbDevice> deviceListedAt(const SerialPortEnumerator& ports,
                                                 std::string_view port) {
    const std::vector<SerialPortInfo> listed = ports.listPorts();
    const std::vector<AvailableUsbDevice> devices = UsbDeviceParser::extractAllDevices(listed);
    const auto found = std::ranges::find_if(
        devices, [port](const AvailableUsbDevice& d) { return d.portName() == port; });
    if (found == devices.end())
        return std::nullopt;
    // Returned as a copy, because the list ends with this call.
    return *found;
}

bool listingStillHolds(std::string_view listedSerial, std::string_view serialNow) {
    // Unknown then and unknown now holds; unknown then and known now does not.
    if (!knownSerialNumber(listedSerial))
        return !knownSerialNumber(serialNow);
    return isSameSerialNumber(listedSerial, serialNow);
}

}  // namespace vg
