/*
 * Checks the input files, runs esptool once as a child process and turns what it prints into
 * progress, status texts and a final outcome. One table of optional images feeds both the logged
 * flash layout and the command line, so addresses and order are kept in a single place. While the
 * tool runs, its output is handled piece by piece; the verdict comes only after it ends, from the
 * timeout flag first, then the exit code, then the success marks in the collected output. Problems
 * found before or after the run are thrown inside one try block, whose handler reports them and
 * raises them again with a common prefix.
 */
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

constexpr const char* kEsp32FlashManagerComponent = "ESP32FlashManager";

void logEsp32FlashManager(const std::string& message) {
    DebugLog::write(kEsp32FlashManagerComponent, message);
}

void reportManagerStatus(const std::function<void(const std::string&)>& onStatus,
                         const std::string& status) {
    callCallback(onStatus, kEsp32FlashManagerComponent, status);
}

void progress(const std::function<void(double)>& onProgress, double percent) {
    callCallback(onProgress, kEsp32FlashManagerComponent, percent);
}

// One row of the image table. The path is a reference into the ESP32FlashOptions it was built
// from, so a row must not outlive those options.
struct OptionalImage {
    const std::optional<QString>& path;
    const char* address;
    const char* label;
    const char* note;
    const char* layoutName;
};

// The row order is the order of the address and file pairs in the command, here by rising address.
// The layout names must keep their address at the start, because the layout log finds the OTA row
// by its "0xd000" prefix.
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

// Upper-cases the first character only: "partition table" becomes "Partition table", "OTA data"
// stays as it is. The cast is needed because toupper is undefined for negative char values.
std::string capitalised(std::string text) {
    if (!text.empty())
        text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

// Options before write-flash belong to esptool itself, those after it to that command, so the two
// groups must not be mixed. With only a partition table present, the list ends in 0x8000, its
// path, 0x10000 and the firmware path.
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
    // Address and path are added together or not at all; a lone address would make esptool take
    // the next item as its file.
    for (const OptionalImage& image : optionalImages(options))
        if (image.path && QFileInfo(*image.path).isFile())
            args << image.address << *image.path;
    args << "0x10000" << firmwarePath;
    return args;
}

// The parameters are taken by value because the coroutine is suspended while the tool runs: its
// frame then holds its own copies, whatever the caller does with the originals.
QCoro::Task<WriteOutcome> ESP32FlashManager::flashFirmware(std::string port, QString firmwarePath,
                                                           ESP32FlashOptions options) {
    // Nothing of this object is used after the tool has been started, so the flash finishes
    // cleanly even when its owner goes away meanwhile.
    reportManagerStatus(options.onStatus, "Initializing flash process...");
    logEsp32FlashManager("Starting firmware flash:");
    logEsp32FlashManager("Port: " + port);
    logEsp32FlashManager("Firmware: " + firmwarePath.toStdString());
    logEsp32FlashManager("Esptool path: " + esptoolPath_.toStdString());
    logEsp32FlashManager("Erase all: false");
    try {
        const QFileInfo firmware(firmwarePath);
        if (!firmware.isFile()) {
            logEsp32FlashManager("ERROR: Firmware file not found: " + firmwarePath.toStdString());
            throw Failure("Firmware file not found: " + firmwarePath.toStdString());
        }
        logEsp32FlashManager("Firmware file size: " + std::to_string(firmware.size()) + " bytes");
        if (!QFileInfo(esptoolPath_).isFile()) {
            logEsp32FlashManager("ERROR: esptool not found at: " + esptoolPath_.toStdString());
            throw Failure("esptool not found at: " + esptoolPath_.toStdString());
        }

        // Rows for the log only; arguments() tests the files for itself. An optional image that is
        // named but missing gives a warning, and the flash goes on without it, unlike missing
        // firmware, which ends it.
        std::vector<std::string> layout;
        for (const OptionalImage& image : optionalImages(options)) {
            if (!image.path) {
                logEsp32FlashManager(std::string("No ") + image.label + " provided - " +
                                     image.note);
            } else if (QFileInfo(*image.path).isFile()) {
                logEsp32FlashManager(std::string("Including ") + image.label + " at " +
                                     image.address + ": " + image.path->toStdString());
                logEsp32FlashManager(capitalised(image.label) + " size: " +
                                     std::to_string(QFileInfo(*image.path).size()) + " bytes");
                layout.push_back(image.layoutName);
            } else {
                logEsp32FlashManager("WARNING: " + capitalised(image.label) +
                                     " file not found: " + image.path->toStdString());
            }
        }
        const QStringList args = arguments(port, firmwarePath, options);

        logEsp32FlashManager("=== Flash Layout (Step 1: Firmware) ===");
        // Two passes put the fixed NVS line in address order. With all three images the log reads
        // 0x0, 0x8000, 0x9000, 0xd000, 0x10000. rfind with position 0 is a prefix test.
        for (const std::string& line : layout)
            if (line.rfind("0xd000", 0) != 0)
                logEsp32FlashManager(line);
        logEsp32FlashManager("0x9000  : (NVS will be flashed separately in Step 2)");
        for (const std::string& line : layout)
            if (line.rfind("0xd000", 0) == 0)
                logEsp32FlashManager(line);
        logEsp32FlashManager("0x10000 : " + firmware.fileName().toStdString() + " (application)");
        logEsp32FlashManager("==========================================");
        logEsp32FlashManager("Command: " + esptoolPath_.toStdString() + " " +
                             args.join(' ').toStdString());

        reportManagerStatus(options.onStatus, "Connecting to device on " + port + "...");
        ProcessRequest request;
        request.program = esptoolPath_;
        request.arguments = args;
        request.workingDirectory = toolsPath_;
        request.timeout = timeout;
        // The handlers own copies of the callbacks and capture neither this nor a reference to the
        // options. One piece of output may give a progress value, a status, both or neither.
        request.onStandardOutput = [onStatus = options.onStatus,
                                    onProgress = options.onProgress](const QString& piece) {
            logEsp32FlashManager("STDOUT: " + piece.toStdString());
            const ESP32FlashOutput::Report outcome = ESP32FlashOutput::forOutput(piece);
            if (outcome.progress)
                progress(onProgress, *outcome.progress);
            if (outcome.status)
                reportManagerStatus(onStatus, *outcome.status);
        };
        // Error output only changes the status shown while the tool runs; it does not by itself
        // make the flash fail, since the exit code decides that.
        request.onStandardError = [onStatus = options.onStatus, port](const QString& piece) {
            logEsp32FlashManager("STDERR: " + piece.toStdString());
            if (const auto status = ESP32FlashOutput::forError(piece, port))
                reportManagerStatus(onStatus, *status);
        };
        const ProcessResult result = co_await runner_.run(std::move(request));

        // Tested before the exit code, so a run that was stopped is reported as a timeout and not
        // as a tool error. The minutes in the text are written out and do not follow the timeout
        // constant: change both together.
        if (result.timedOut) {
            logEsp32FlashManager("ERROR: Process timeout - killing process");
            throw Failure("Flashing process timed out after 5 minutes");
        }
        logEsp32FlashManager("Process exited with code: " + std::to_string(result.exitCode));
        logEsp32FlashManager("Output length: " + std::to_string(result.standardOutput.size()) +
                             ", error length: " + std::to_string(result.standardError.size()));
        if (result.exitCode != 0) {
            // Standard output stands in when the error stream is empty, so a tool that prints its
            // errors there still gives details to explain.
            const QString details =
                result.standardError.isEmpty() ? result.standardOutput : result.standardError;
            logEsp32FlashManager("ERROR: Flash failed with exit code " +
                                 std::to_string(result.exitCode));
            logEsp32FlashManager("Error details: " + details.toStdString());
            throw Failure(ESP32FlashOutput::failureMessage(details, port));
        }
        // Reached only with exit code 0. This case returns an outcome instead of throwing, so the
        // handler below adds no "ERROR: " status.
        if (!ESP32FlashOutput::showsSuccess(result.standardOutput)) {
            logEsp32FlashManager("WARNING: Success indicators not found in output");
            logEsp32FlashManager("This might indicate a partial flash");
            reportManagerStatus(options.onStatus,
                                "WARNING: Flash may be incomplete - verify device operation");
            // The images stand, but nothing says they arrived whole: the screens must not
            // call this a success.
            co_return WriteOutcome::unconfirmed(notVerifiedReason);
        }
        logEsp32FlashManager("Firmware flash completed successfully");
        reportManagerStatus(options.onStatus, "Firmware flashed successfully!");
        co_return WriteOutcome::confirmed();
    } catch (...) {
        // The status carries the bare text and the exception the prefixed one. For a missing a.bin
        // the status is "ERROR: Firmware file not found: a.bin" and the exception reads "Failed to
        // flash firmware: Firmware file not found: a.bin".
        const std::string text = currentFailureText();
        logEsp32FlashManager("ERROR: Exception during flash: " + text);
        reportManagerStatus(options.onStatus, "ERROR: " + text);
        throw Failure("Failed to flash firmware: " + text);
    }
}

}  // namespace vg
