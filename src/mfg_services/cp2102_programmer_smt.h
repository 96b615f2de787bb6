#pragma once

#include <QString>
#include <optional>

#include "mfg_services/cp2102_programmer_base.h"
#include "mfg_services/manufacturing_tools.h"

namespace vg {

class UsbBridgeScanner;

// Programs Silicon Labs CP210x bridges with CP210xSMT and a per-device configuration file
// (tools folder: cp210x_programming/xpress, configurations in its Simplicity_Studio folder).
class CP2102ProgrammerSMT final : public CP2102ProgrammerBase {
  public:
    CP2102ProgrammerSMT(ManufacturingTools tools, UsbBridgeScanner& scanner)
        : tools_(tools), scanner_(scanner) {}

    // Fails with "Failed to initialize SMT programmer: Exception: CP210xSMT… not found at …"
    // or "… Simplicity Studio configuration directory not found at:\n…".
    QCoro::Task<> initialize() override;
    // The scanner's bridges, else those of the tool's own "--list".
    QCoro::Task<std::vector<CP2102Device>> listDevices() override;
    // Runs "--device-count 1 --set-and-verify-config <file> --serial-nums { <serial> }";
    // failures are wrapped as "Failed to program device: …". A tool that runs longer than
    // two minutes is killed.
    QCoro::Task<bool> programDevice(int deviceIndex, CP2102Config config) override;
    bool validateSerialNumber(const std::string& serial, DeviceType deviceType) const override {
        return acceptsSerialNumber(serial, deviceType);
    }

    // The CP210x check: 1 to 63 characters in the new form (PL-R06, GR-R04, NO-R03, CB-R06)
    // or the legacy form (PLATE-R5B1, GROIN-R3B1, NORDIC-R2B1, CABLE-R3B1).
    static bool acceptsSerialNumber(const std::string& serial, DeviceType deviceType);

    const QString& toolPath() const { return toolPath_; }
    const QString& configFolder() const { return configFolder_; }

  private:
    // Runs the tool in its own folder; fails with "Failed to run SMT tool: …".
    QCoro::Task<ProcessResult> runSMT(QStringList arguments, std::chrono::milliseconds timeout);
    QCoro::Task<bool> program(CP2102Config config);

    ManufacturingTools tools_;
    UsbBridgeScanner& scanner_;
    QString toolPath_;
    QString configFolder_;
    bool initialized_ = false;
};

}  // namespace vg
