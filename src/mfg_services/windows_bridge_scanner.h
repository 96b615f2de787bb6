#pragma once

#include "mfg_services/manufacturing_tools.h"
#include "mfg_services/usb_bridge_scanner.h"

namespace vg {

// Finds bridges through Windows' own tools: PowerShell's Get-PnpDevice first, then wmic's
// Win32_PnPEntity. Both run directly (never through the command shell), each within the
// query time-out.
class WindowsBridgeScanner final : public UsbBridgeScanner {
  public:
    explicit WindowsBridgeScanner(ManufacturingTools tools) : tools_(tools) {}

    QCoro::Task<bool> isConnected(const UsbBridgeChip& chip) override;
    QCoro::Task<std::vector<CP2102Device>> listDevices(const UsbBridgeChip& chip) override;

  private:
    QCoro::Task<ProcessResult> runPowerShell(QString command);
    QCoro::Task<ProcessResult> runWmic(QString condition, QString fields);
    QCoro::Task<std::vector<CP2102Device>> powerShellScan(const UsbBridgeChip& chip);
    QCoro::Task<std::vector<CP2102Device>> wmiScan(const UsbBridgeChip& chip);

    ManufacturingTools tools_;
};

}  // namespace vg
