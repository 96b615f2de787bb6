#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "device/firmware/write_outcome.h"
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

// A serial number write that did not fail: the script wrote the partition, and either every
// check confirmed it or `notVerified` says which did not ("the flash script did not report
// SUCCESS!", "the read-back could not run: …", "the read-back did not confirm the entries").
using NvsFlashOutcome = WriteOutcome;

// Writes a serial number into an ESP32's NVS partition with the Python scripts of the ESP32
// tools folder: "flash_nvs_standalone.py <serial> <port>" generates "nvs_partition.bin" and
// flashes it, "verify_nvs.py <image>" reads the image back. A verification that cannot run or
// does not confirm the entries does not fail the programming, since the partition was written,
// but the outcome says it is not verified and why; a read-back serial other than the one asked
// for fails the programming, since the device would hold a wrong one.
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
    // minutes), then verifies the new image. Gives an outcome once the script exited 0: not
    // verified, with the reasons, when the script did not report success or the verification
    // could not run or did not confirm the entries.
    // Fails with the script's problem ("Cannot access port …", "Python script failed: …"),
    // "Python script timed out after 3 minutes", or "NVS verification failed: serial_string
    // is …, expected …" when the image confirmed holds another serial (or none).
    QCoro::Task<NvsFlashOutcome> generateAndFlashNvs(std::string serialNumber, std::string port,
                                                     StatusCallback onStatus);
    QCoro::Task<NvsVerification> verifyGeneratedNvs(StatusCallback onStatus);
    // Fails with "Verify script not found: …", "NVS binary not found: …", "Verify script
    // timed out after 3 minutes", or "NVS verification failed: <error output>" when the
    // script failed with an error text.
    QCoro::Task<NvsVerification> verifyNvs(QString imagePath, StatusCallback onStatus);

  private:
    // Fails the programming when the confirmed image holds another serial than the one asked
    // for, or none.
    static void checkReadBackSerial(const NvsVerification& verification,
                                    const std::string& serialNumber,
                                    const StatusCallback& onStatus);
    // The interpreter's absolute path; fails with the locator's text when it is missing.
    QString python() const;

    ManufacturingTools tools_;
    QString toolsPath_;
};

}  // namespace vg
