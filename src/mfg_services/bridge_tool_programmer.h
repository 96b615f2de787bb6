#pragma once

#include <QString>
#include <chrono>

#include "mfg_services/cp2102_programmer_base.h"
#include "mfg_services/manufacturing_tools.h"

namespace vg {

class UsbBridgeScanner;

// What the CP210x and FTDI programmers share: a vendor's command-line tool and the folder of
// its per-device configurations, both found once by the first operation.
class BridgeToolProgrammer : public CP2102ProgrammerBase {
  public:
    // The tool, where its configurations lie and how failures name them.
    struct ToolSetup {
        ToolDescription tool;
        // Inside the tools folder.
        const char* configFolder;
        // "… <configFolderName> not found at:\n…".
        const char* configFolderName;
        // "Failed to initialize <programmerName> programmer: …".
        const char* programmerName;
    };

    // Fails with "Failed to initialize <name> programmer: Exception: <tool> not found at …" or
    // "… <folder name> not found at:\n…".
    QCoro::Task<> initialize() override;

    const QString& toolPath() const { return toolPath_; }
    const QString& configFolder() const { return configFolder_; }

  protected:
    BridgeToolProgrammer(ManufacturingTools tools, UsbBridgeScanner& scanner, ToolSetup setup)
        : tools_(tools), scanner_(scanner), setup_(std::move(setup)) {}

    // A run of the tool in its own folder.
    ProcessRequest toolRequest(QStringList arguments, std::chrono::milliseconds timeout) const;

    ManufacturingTools tools_;
    UsbBridgeScanner& scanner_;

  private:
    ToolSetup setup_;
    QString toolPath_;
    QString configFolder_;
    bool initialized_ = false;
};

}  // namespace vg
