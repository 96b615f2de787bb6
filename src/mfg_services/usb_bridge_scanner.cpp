/*
 * Picks the scanner at compile time: a Windows build gets the one that needs the tools, any other
 * build the one that needs the ports.
 */
#include "mfg_services/usb_bridge_scanner.h"

#include "mfg_services/port_list_bridge_scanner.h"
#include "mfg_services/windows_bridge_scanner.h"

namespace vg {

std::unique_ptr<UsbBridgeScanner> UsbBridgeScanner::forThisSystem(
    ManufacturingTools tools, const SerialPortEnumerator& ports) {
#ifdef Q_OS_WIN
    (void)ports;
    return std::make_unique<WindowsBridgeScanner>(tools);
#else
    (void)tools;
    return std::make_unique<PortListBridgeScanner>(ports);
#endif
}

}  // namespace vg
