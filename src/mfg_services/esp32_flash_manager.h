#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "device/firmware/write_outcome.h"

namespace vg {

class ProcessRunner;

// The optional images and the callbacks of a firmware flash.
struct ESP32FlashOptions {
    // Second-stage bootloader (0x0), partition table (0x8000), OTA data (0xd000); absent
    // images are not written, and neither are images whose file is missing.
    std::optional<QString> bootloaderPath{};
    std::optional<QString> partitionTablePath{};
    std::optional<QString> otaDataPath{};
    // Percent 0 to 100.
    std::function<void(double)> onProgress{};
    std::function<void(const std::string&)> onStatus{};
};

// Flashes firmware images into an ESP32-S3 with esptool, turning its output into progress and
// status texts. The NVS area at 0x9000 is left alone (the serial number lives there).
class ESP32FlashManager {
  public:
    static constexpr std::chrono::minutes timeout{5};
    // Why a flash that esptool ended with exit code 0 is not confirmed: its output shows
    // neither "Hash of data verified" nor "Hard resetting".
    static constexpr const char* notVerifiedReason =
        "the flashing tool did not report a verified write";

    ESP32FlashManager(ProcessRunner& runner, QString toolsPath, QString esptoolPath)
        : runner_(runner), toolsPath_(std::move(toolsPath)), esptoolPath_(std::move(esptoolPath)) {}

    // The flash's outcome once esptool exited 0: confirmed when its output shows a finished
    // flash, else (after the warning status) not verified, with notVerifiedReason. Every
    // failure is reported as "ERROR: …" through onStatus and raised as "Failed to flash
    // firmware: …"; a tool still running after five minutes is killed.
    QCoro::Task<WriteOutcome> flashFirmware(std::string port, QString firmwarePath,
                                            ESP32FlashOptions options);

    // esptool's arguments for these images (the optional ones only when their file exists).
    static QStringList arguments(const std::string& port, const QString& firmwarePath,
                                 const ESP32FlashOptions& options);

  private:
    ProcessRunner& runner_;
    QString toolsPath_;
    QString esptoolPath_;
};

}  // namespace vg
