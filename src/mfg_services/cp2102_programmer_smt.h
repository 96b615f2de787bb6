#pragma once

#include <QString>
#include <optional>

#include "mfg_services/bridge_tool_programmer.h"

namespace vg {

// Programs Silicon Labs CP210x bridges with CP210xSMT and a per-device configuration file
// (tools folder: cp210x_programming/xpress, configurations in its Simplicity_Studio folder).
class CP2102ProgrammerSMT final : public BridgeToolProgrammer {
  public:
    // Fails to initialise with "Failed to initialize SMT programmer: Exception: CP210xSMT… not
    // found at …" or "… Simplicity Studio configuration directory not found at:\n…".
    CP2102ProgrammerSMT(ManufacturingTools tools, UsbBridgeScanner& scanner)
        : BridgeToolProgrammer(
              tools, scanner,
              {ManufacturingTools::cp210xSmt(), "cp210x_programming/xpress/Simplicity_Studio",
               "Simplicity Studio configuration directory", "SMT"}) {}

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

  private:
    // Runs the tool in its own folder; fails with "Failed to run SMT tool: …".
    QCoro::Task<ProcessResult> runSMT(QStringList arguments, std::chrono::milliseconds timeout);
    QCoro::Task<bool> program(CP2102Config config);
};

}  // namespace vg
