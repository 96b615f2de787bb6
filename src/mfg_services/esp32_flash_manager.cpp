#include "mfg_services/esp32_flash_manager.h"

#include <QFileInfo>
#include <array>
#include <cctype>

#include "core/debug_log.h"
#include "mfg_services/caller_callback.h"
#include "mfg_services/esp32_flash_output.h"
#include "platform/failure.h"
#include "platform/process_runner.h"

namespace vg {

namespace {

constexpr const char* kComponent = "ESP32FlashManager";

void log(const std::string& message) {
    DebugLog::write(kComponent, message);
}

void report(const std::function<void(const std::string&)>& onStatus, const std::string& status) {
    callCallback(onStatus, kComponent, status);
}

void progress(const std::function<void(double)>& onProgress, double percent) {
    callCallback(onProgress, kComponent, percent);
}

struct OptionalImage {
    const std::optional<QString>& path;
    const char* address;
    const char* label;
    const char* note;
    const char* layoutName;
};

std::array<OptionalImage, 3> optionalImages(const ESP32FlashOptions& options) {
    return {{
        {options.bootloaderPath, "0x0", "bootloader", "device must already have one",
         "0x0     : bootloader.bin"},
        {options.partitionTablePath, "0x8000", "partition table", "using existing one",
         "0x8000  : partition-table.bin"},
        {options.otaDataPath, "0xd000", "OTA data", "using existing one if present",
         "0xd000  : ota_data_initial.bin"},
    }};
}

std::string capitalised(std::string text) {
    if (!text.empty())
        text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

QStringList ESP32FlashManager::arguments(const std::string& port, const QString& firmwarePath,
                                         const ESP32FlashOptions& options) {
    QStringList args{"-b",          "460800",
                     "--chip",      "esp32s3",
                     "--port",      QString::fromStdString(port),
                     "--before",    "default-reset",
                     "--after",     "hard-reset",
                     "write-flash", "--flash-mode",
                     "dio",         "--flash-size",
                     "detect",      "--flash-freq",
                     "80m"};
    for (const OptionalImage& image : optionalImages(options))
        if (image.path && QFileInfo(*image.path).isFile())
            args << image.address << *image.path;
    args << "0x10000" << firmwarePath;
    return args;
}

QCoro::Task<bool> ESP32FlashManager::flashFirmware(std::string port, QString firmwarePath,
                                                   ESP32FlashOptions options) {
    // Nothing of this object is used after the tool has been started, so the flash finishes
    // cleanly even when its owner goes away meanwhile.
    report(options.onStatus, "Initializing flash process...");
    log("Starting firmware flash:");
    log("Port: " + port);
    log("Firmware: " + firmwarePath.toStdString());
    log("Esptool path: " + esptoolPath_.toStdString());
    log("Erase all: false");
    try {
        const QFileInfo firmware(firmwarePath);
        if (!firmware.isFile()) {
            log("ERROR: Firmware file not found: " + firmwarePath.toStdString());
            throw Failure("Firmware file not found: " + firmwarePath.toStdString());
        }
        log("Firmware file size: " + std::to_string(firmware.size()) + " bytes");
        if (!QFileInfo(esptoolPath_).isFile()) {
            log("ERROR: esptool not found at: " + esptoolPath_.toStdString());
            throw Failure("esptool not found at: " + esptoolPath_.toStdString());
        }

        std::vector<std::string> layout;
        for (const OptionalImage& image : optionalImages(options)) {
            if (!image.path) {
                log(std::string("No ") + image.label + " provided - " + image.note);
            } else if (QFileInfo(*image.path).isFile()) {
                log(std::string("Including ") + image.label + " at " + image.address + ": " +
                    image.path->toStdString());
                log(capitalised(image.label) +
                    " size: " + std::to_string(QFileInfo(*image.path).size()) + " bytes");
                layout.push_back(image.layoutName);
            } else {
                log("WARNING: " + capitalised(image.label) +
                    " file not found: " + image.path->toStdString());
            }
        }
        const QStringList args = arguments(port, firmwarePath, options);

        log("=== Flash Layout (Step 1: Firmware) ===");
        for (const std::string& line : layout)
            if (line.rfind("0xd000", 0) != 0)
                log(line);
        log("0x9000  : (NVS will be flashed separately in Step 2)");
        for (const std::string& line : layout)
            if (line.rfind("0xd000", 0) == 0)
                log(line);
        log("0x10000 : " + firmware.fileName().toStdString() + " (application)");
        log("==========================================");
        log("Command: " + esptoolPath_.toStdString() + " " + args.join(' ').toStdString());

        report(options.onStatus, "Connecting to device on " + port + "...");
        ProcessRequest request;
        request.program = esptoolPath_;
        request.arguments = args;
        request.workingDirectory = toolsPath_;
        request.timeout = timeout;
        request.onStandardOutput = [onStatus = options.onStatus,
                                    onProgress = options.onProgress](const QString& piece) {
            log("STDOUT: " + piece.toStdString());
            const ESP32FlashOutput::Report outcome = ESP32FlashOutput::forOutput(piece);
            if (outcome.progress)
                progress(onProgress, *outcome.progress);
            if (outcome.status)
                report(onStatus, *outcome.status);
        };
        request.onStandardError = [onStatus = options.onStatus, port](const QString& piece) {
            log("STDERR: " + piece.toStdString());
            if (const auto status = ESP32FlashOutput::forError(piece, port))
                report(onStatus, *status);
        };
        const ProcessResult result = co_await runner_.run(std::move(request));

        if (result.timedOut) {
            log("ERROR: Process timeout - killing process");
            throw Failure("Flashing process timed out after 5 minutes");
        }
        log("Process exited with code: " + std::to_string(result.exitCode));
        log("Output length: " + std::to_string(result.standardOutput.size()) +
            ", error length: " + std::to_string(result.standardError.size()));
        if (result.exitCode != 0) {
            const QString details =
                result.standardError.isEmpty() ? result.standardOutput : result.standardError;
            log("ERROR: Flash failed with exit code " + std::to_string(result.exitCode));
            log("Error details: " + details.toStdString());
            throw Failure(ESP32FlashOutput::failureMessage(details, port));
        }
        if (!ESP32FlashOutput::showsSuccess(result.standardOutput)) {
            log("WARNING: Success indicators not found in output");
            log("This might indicate a partial flash");
            report(options.onStatus, "WARNING: Flash may be incomplete - verify device operation");
            co_return true;
        }
        log("Firmware flash completed successfully");
        report(options.onStatus, "Firmware flashed successfully!");
        co_return true;
    } catch (...) {
        const std::string text = currentFailureText();
        log("ERROR: Exception during flash: " + text);
        report(options.onStatus, "ERROR: " + text);
        throw Failure("Failed to flash firmware: " + text);
    }
}

}  // namespace vg
