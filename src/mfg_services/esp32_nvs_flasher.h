#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>
#include <string>

#include "mfg_services/esp32_flash_python.h"

namespace vg {

// Writes a serial number into an ESP32's NVS partition (through the Python scripts).
class ESP32NvsFlasher {
  public:
    ESP32NvsFlasher(ManufacturingTools tools, QString toolsPath, QString esptoolPath)
        : pythonFlasher(std::make_shared<ESP32FlashPython>(tools, std::move(toolsPath))),
          esptoolPath_(std::move(esptoolPath)) {}

    // What ESP32FlashPython::generateAndFlashNvs gives.
    QCoro::Task<NvsFlashOutcome> generateAndFlashNvs(std::string serialNumber, std::string port,
                                                     ESP32FlashPython::StatusCallback onStatus);

    const std::shared_ptr<ESP32FlashPython> pythonFlasher;

  private:
    QString esptoolPath_;
};

}  // namespace vg
