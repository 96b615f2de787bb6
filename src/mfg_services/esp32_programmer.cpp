/*
 * Prepares the tools folder and the three helpers on first use, then passes each request on to the
 * helper that does the work. Every operation awaits initialize() first, since the helpers do not
 * exist before it. It then takes its own shared pointer to the helper, so that destroying the
 * programmer or initialising it again does not end a helper in use.
 */
#include "mfg_services/esp32_programmer.h"

#include <QDir>
#include <regex>

#include "core/debug_log.h"
#include "mfg_services/esp32_nvs_flasher.h"
#include "mfg_services/esp32_serial_port_detector.h"
#include "platform/failure.h"

namespace vg {

// The port enumerator is held by reference and must outlive the programmer.
ESP32Programmer::ESP32Programmer(ManufacturingTools tools, const SerialPortEnumerator& ports)
    : tools_(tools), ports_(ports) {}

ESP32Programmer::~ESP32Programmer() = default;

// Checks the shape alone: "CABLE-R1B2-0125-0042" passes, and so does a month of 99, while a
// two-digit revision such as R10 does not.
bool ESP32Programmer::validateSerialNumber(const std::string& serialNumber) {
    static const std::regex pattern(R"((CABLE|BRIDGE)-R\dB\d-\d{4}-\d{4})");
    return std::regex_match(serialNumber, pattern);
}

QCoro::Task<> ESP32Programmer::initialize() {
    if (initialized_)
        co_return;
    try {
        const ToolDescription description = ManufacturingTools::esptool();
        const ToolLocation location = tools_.locator.locate(description);
        toolsPath_ = tools_.locator.inToolsFolder("esp32_programming");
        // The expected path is kept even when the tool is missing, so esptoolPath() can still show
        // where it belongs.
        esptoolPath_ = location.path.value_or(location.expectedPath);
        // The folder is created before the missing tool is reported, because that message asks the
        // user to copy the file into it. An existing folder counts as success.
        if (!QDir().mkpath(toolsPath_))
            throw Failure("Cannot create the tools folder " + toolsPath_.toStdString());
        if (!location.found())
            throw Failure(description.fileName.toStdString() + " not found at " +
                          location.expectedPath.toStdString() + ". Please copy it to " +
                          toolsPath_.toStdString() + "/");
        portDetector_ = std::make_shared<ESP32SerialPortDetector>(tools_, ports_);
        flashManager_ =
            std::make_shared<ESP32FlashManager>(tools_.runner, toolsPath_, esptoolPath_);
        nvsFlasher_ = std::make_shared<ESP32NvsFlasher>(tools_, toolsPath_, esptoolPath_);
        // Set last, so an attempt that threw earlier leaves the flag unset and the next call
        // starts over.
        initialized_ = true;
    } catch (...) {
        throw Failure("Failed to initialize ESP32 programmer: " + currentFailureText());
    }
}

QCoro::Task<WriteOutcome> ESP32Programmer::flashFirmware(std::string port, QString firmwarePath,
                                                         ESP32FlashOptions options) {
    co_await initialize();
    // From here on the coroutine uses its local pointer and no members, which lets the flash
    // finish after the programmer is gone.
    const std::shared_ptr<ESP32FlashManager> manager = flashManager_;
    co_return co_await manager->flashFirmware(std::move(port), std::move(firmwarePath),
                                              std::move(options));
}

QCoro::Task<NvsFlashOutcome> ESP32Programmer::flashSerialNumberToNvs(
    std::string port, std::string serialNumber, ESP32FlashPython::StatusCallback onStatus) {
    // Awaited outside the try block, so its failure does not get the serial number prefix as well.
    co_await initialize();
    const std::shared_ptr<ESP32NvsFlasher> flasher = nvsFlasher_;
    try {
        // The script writes the serial into a CSV: only the ESP32 forms get that far.
        if (!validateSerialNumber(serialNumber))
            throw Failure("Invalid serial number format: " + serialNumber);
        // The serial is copied and not moved, because the log line below still needs it.
        NvsFlashOutcome outcome = co_await flasher->generateAndFlashNvs(
            serialNumber, std::move(port), std::move(onStatus));
        DebugLog::write("ESP32Programmer",
                        outcome.verified() ? "Successfully flashed serial number: " + serialNumber
                                           : "Flashed serial number " + serialNumber +
                                                 ", not verified: " + *outcome.notVerified);
        co_return outcome;
    } catch (...) {
        throw Failure("Failed to flash serial number: " + currentFailureText());
    }
}

QCoro::Task<std::vector<std::string>> ESP32Programmer::listSerialPorts() {
    co_await initialize();
    // The local pointer keeps the detector alive while the list is being fetched.
    const std::shared_ptr<ESP32SerialPortDetector> detector = portDetector_;
    co_return co_await detector->listSerialPorts();
}

}  // namespace vg
