/*
 * Scans the system's serial ports anew on each call, keeps those whose vendor and product ids
 * match the chip, and turns each match into a device record. Both public coroutines go through the
 * same scan and contain no wait, so an answer shows the ports as listed at that moment.
 */
#include "mfg_services/port_list_bridge_scanner.h"

#include "core/debug_log.h"
#include "device/serial_port_enumerator.h"
#include "platform/failure.h"

namespace vg {

std::vector<CP2102Device> PortListBridgeScanner::devicesOf(const UsbBridgeChip& chip) const {
    std::vector<CP2102Device> devices;
    std::vector<SerialPortInfo> ports;
    try {
        ports = ports_.listPorts();
    } catch (...) {
        // A failed listing is answered like a system without bridges: the caller gets an empty
        // list, not an exception.
        DebugLog::write("Serial port scan failed: " + currentFailureText());
        return devices;
    }
    for (const SerialPortInfo& port : ports) {
        if (port.usbVendorId != chip.vendorId || port.usbProductId != chip.productId)
            continue;
        CP2102Device device;
        // Counts the matches, not the ports: the second matching port gets index 1 and number 2
        // wherever it stands in the list.
        device.index = int(devices.size());
        device.number = device.index + 1;
        device.vendorId = chip.vendorIdText;
        device.productId = chip.productIdText;
        if (port.usbSerial && !port.usbSerial->empty())
            device.serialNumber = port.usbSerial;
        device.friendlyName = port.description && !port.description->empty()
                                  ? *port.description
                                  : chip.defaultFriendlyName;
        devices.push_back(device);
    }
    return devices;
}

QCoro::Task<bool> PortListBridgeScanner::isConnected(const UsbBridgeChip& chip) {
    co_return !devicesOf(chip).empty();
}

QCoro::Task<std::vector<CP2102Device>> PortListBridgeScanner::listDevices(
    const UsbBridgeChip& chip) {
    co_return devicesOf(chip);
}

}  // namespace vg
