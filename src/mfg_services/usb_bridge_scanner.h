#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

#include "mfg_services/cp2102_device.h"
#include "mfg_services/manufacturing_tools.h"
#include "mfg_services/usb_bridge_chip.h"

namespace vg {

class SerialPortEnumerator;

// Finds the USB bridge chips connected to this computer. Never fails: a source that cannot
// answer is logged and counts as finding nothing.
class UsbBridgeScanner {
  public:
    virtual ~UsbBridgeScanner() = default;

    // Whether at least one bridge of this chip is connected.
    virtual QCoro::Task<bool> isConnected(const UsbBridgeChip& chip) = 0;
    // The connected bridges of this chip, numbered from 0.
    virtual QCoro::Task<std::vector<CP2102Device>> listDevices(const UsbBridgeChip& chip) = 0;

    // Windows' PowerShell and wmic on Windows; the serial-port list elsewhere, where those
    // tools do not exist.
    static std::unique_ptr<UsbBridgeScanner> forThisSystem(ManufacturingTools tools,
                                                           const SerialPortEnumerator& ports);
};

}  // namespace vg
