#pragma once

#include "mfg_services/usb_bridge_scanner.h"

namespace vg {

class SerialPortEnumerator;

// Finds bridges in the system's serial-port list by their USB vendor and product ids (the
// way on systems without PowerShell and wmic): serial = the port's USB serial, name = the
// port's description.
class PortListBridgeScanner final : public UsbBridgeScanner {
  public:
    explicit PortListBridgeScanner(const SerialPortEnumerator& ports) : ports_(ports) {}

    QCoro::Task<bool> isConnected(const UsbBridgeChip& chip) override;
    QCoro::Task<std::vector<CP2102Device>> listDevices(const UsbBridgeChip& chip) override;

  private:
    std::vector<CP2102Device> devicesOf(const UsbBridgeChip& chip) const;

    const SerialPortEnumerator& ports_;
};

}  // namespace vg
