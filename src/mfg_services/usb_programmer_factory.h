#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>

#include "mfg_services/cp2102_programmer_base.h"
#include "mfg_services/manufacturing_tools.h"

namespace vg {

class UsbBridgeScanner;

// Finds out which USB bridge chip is connected and makes the matching programmer. A CP210x
// wins when both chips are connected.
class UsbProgrammerFactory {
  public:
    UsbProgrammerFactory(ManufacturingTools tools, UsbBridgeScanner& scanner)
        : tools_(tools), scanner_(scanner) {}

    // "CP2102", "FTDI FT230X" or absent; never fails (a failure is logged as "Chip detection
    // failed: …").
    QCoro::Task<std::optional<std::string>> detectChipType();
    // An initialised programmer of the detected chip, or none; never fails (a failure is
    // logged as "Failed to detect and create programmer: …"). It uses this factory's tools
    // and scanner, which must outlive it.
    QCoro::Task<std::unique_ptr<CP2102ProgrammerBase>> detectAndCreateProgrammer();

  private:
    ManufacturingTools tools_;
    UsbBridgeScanner& scanner_;
};

}  // namespace vg
