#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "mfg_services/manufacturing_tools.h"

namespace vg {

// What the verify script read back from an NVS partition image.
struct NvsVerification {
    bool verified = false;
    int exitCode = -1;
    QString output;
    QString error;
    // "manufacturer", "product_name" and "serial_string" as far as the output shows them.
    std::map<std::string, std::string> entries;
};

// Writes a serial number into an ESP32's NVS partition with the Python scripts of the ESP32
// tools folder: "flash_nvs_standalone.py <serial> <port>" generates "nvs_partition.bin" and
// flashes it, "verify_nvs.py <image>" reads the image back. A programming counts only when the
// read-back serial is the one asked for.
class ESP32FlashPython {
  public:
    using StatusCallback = std::function<void(const std::string&)>;
    static constexpr std::chrono::minutes timeout{3};

    ESP32FlashPython(ManufacturingTools tools, QString toolsPath)
        : tools_(tools), toolsPath_(std::move(toolsPath)) {}

    QString flashScript() const { return toolsPath_ + "/flash_nvs_standalone.py"; }
    QString verifyScript() const { return toolsPath_ + "/verify_nvs.py"; }
    QString imagePath() const { return toolsPath_ + "/nvs_partition.bin"; }

    // Removes any image of an earlier run, runs the flash script (killed after three
    // minutes), then verifies the new image: true only when the script exited 0, the image
    // exists, the verify script confirmed it and its serial_string is `serialNumber`.
    // Fails with the script's problem ("Cannot access port …", "Python script failed: …"),
    // "Python script timed out after 3 minutes" or "NVS verification failed: …".
    QCoro::Task<bool> generateAndFlashNvs(std::string serialNumber, std::string port,
                                          StatusCallback onStatus);
    QCoro::Task<NvsVerification> verifyGeneratedNvs(StatusCallback onStatus);
    // Fails with "Verify script not found: …", "NVS binary not found: …", "Verify script
    // timed out after 3 minutes", or "NVS verification failed: <error output>" when the
    // script failed with an error text.
    QCoro::Task<NvsVerification> verifyNvs(QString imagePath, StatusCallback onStatus);

  private:
    // The interpreter's absolute path; fails with the locator's text when it is missing.
    QString python() const;

    ManufacturingTools tools_;
    QString toolsPath_;
};

}  // namespace vg
