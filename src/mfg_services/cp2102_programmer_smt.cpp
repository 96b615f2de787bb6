/*
 * Lists CP210x bridges and writes a serial number into one by running an external command-line
 * tool. A programming request passes through programDevice, which adds the common error prefix, to
 * program, which checks the configuration file and the serial before it starts the tool. Both
 * program and the fallback listing go through runSMT, which initialises first, so a caller need
 * not do so. A tool that ran but timed out or failed comes back as a ProcessResult, not as an
 * exception, and the caller of runSMT must inspect it.
 */
#include "mfg_services/cp2102_programmer_smt.h"

#include <QDir>
#include <QFileInfo>
#include <regex>

#include "core/debug_log.h"
#include "mfg_services/usb_bridge_output_parser.h"
#include "mfg_services/usb_bridge_scanner.h"
#include "platform/failure.h"

namespace vg {

namespace {

// The Simplicity Studio configuration of a device type, inside the configuration folder.
std::optional<QString> configurationFile(DeviceType type) {
    switch (type) {
        case DeviceType::plate:
            return "Stadex/Stadex.configuration";
        case DeviceType::groin:
            return "Adlox/Adlox.configuration";
        case DeviceType::nordic:
            return "Harnex/Harnex.configuration";
        case DeviceType::cable:
        case DeviceType::bleHub:
        case DeviceType::notOurDevice:
            break;
    }
    return std::nullopt;
}

// The fixed parts of one serial form; acceptsSerialNumber joins them with a hyphen and appends the
// digit groups.
struct FormEntry {
    const char* prefix;
    const char* revision;
};

// In this form the digits follow the revision directly, as in PL-R061234-5678.
std::optional<FormEntry> newForm(DeviceType type) {
    switch (type) {
        case DeviceType::plate:
            return FormEntry{"PL", "R06"};
        case DeviceType::groin:
            return FormEntry{"GR", "R04"};
        case DeviceType::nordic:
            return FormEntry{"NO", "R03"};
        case DeviceType::cable:
            return FormEntry{"CB", "R06"};
        case DeviceType::bleHub:
        case DeviceType::notOurDevice:
            break;
    }
    return std::nullopt;
}

// In this form a further hyphen separates the revision from the digits, as in
// PLATE-R5B1-1234-5678.
std::optional<FormEntry> legacyForm(DeviceType type) {
    switch (type) {
        case DeviceType::plate:
            return FormEntry{"PLATE", "R5B1"};
        case DeviceType::groin:
            return FormEntry{"GROIN", "R3B1"};
        case DeviceType::nordic:
            return FormEntry{"NORDIC", "R2B1"};
        case DeviceType::cable:
            return FormEntry{"CABLE", "R3B1"};
        case DeviceType::bleHub:
        case DeviceType::notOurDevice:
            break;
    }
    return std::nullopt;
}

}  // namespace

// Tries the new form, then the legacy one, and accepts the serial if either matches as a whole, so
// extra text at either end is refused. The prefix must belong to the given type: GR-R041234-5678
// passes for groin and fails for plate. Types without a form accept nothing.
bool CP2102ProgrammerSMT::acceptsSerialNumber(const std::string& serial, DeviceType deviceType) {
    if (serial.empty() || serial.size() > 63)
        return false;
    // Prefixes and revisions are letters and digits only, so they need no escaping.
    if (const auto form = newForm(deviceType)) {
        const std::regex pattern(std::string(form->prefix) + "-" + form->revision +
                                 R"(\d{4}-\d{4})");
        if (std::regex_match(serial, pattern))
            return true;
    }
    if (const auto form = legacyForm(deviceType)) {
        const std::regex pattern(std::string(form->prefix) + "-" + form->revision +
                                 R"(-\d{4}-\d{4})");
        if (std::regex_match(serial, pattern))
            return true;
    }
    return false;
}

QCoro::Task<ProcessResult> CP2102ProgrammerSMT::runSMT(QStringList arguments,
                                                       std::chrono::milliseconds timeout) {
    // Stays outside the try block, so a failed initialisation keeps its own message instead of
    // being reported as a failed tool run.
    co_await initialize();
    try {
        ProcessRequest request = toolRequest(std::move(arguments), timeout);
        co_return co_await tools_.runner.run(std::move(request));
    } catch (...) {
        throw Failure("Failed to run SMT tool: " + currentFailureText());
    }
}

// The tool is started only when the scanner finds nothing. A failure of that fallback, including a
// time-out or a failed initialisation, is logged and leaves the list empty; a non-zero exit code
// leaves it empty without a log entry.
QCoro::Task<std::vector<CP2102Device>> CP2102ProgrammerSMT::listDevices() {
    std::vector<CP2102Device> devices = co_await scanner_.listDevices(UsbBridgeChip::cp210x());
    if (!devices.empty())
        co_return devices;
    try {
        const QStringList arguments{"--list"};
        const ProcessResult result = co_await runSMT(arguments, ManufacturingTools::queryTimeout);
        if (result.timedOut)
            throw Failure("CP210xSMT --list timed out");
        if (result.exitCode == 0)
            devices = UsbBridgeOutputParser::parseSmtList(result.standardOutput);
    } catch (...) {
        DebugLog::write("SMT scan failed: " + currentFailureText());
    }
    co_return devices;
}

QCoro::Task<bool> CP2102ProgrammerSMT::programDevice(int deviceIndex, CP2102Config config) {
    // The tool programs the one connected bridge: the index is not passed on.
    (void)deviceIndex;
    try {
        // The await must stay inside the try block: a failure in program surfaces here, and
        // returning the task unawaited would skip the prefix.
        co_return co_await program(std::move(config));
    } catch (...) {
        throw Failure("Failed to program device: " + currentFailureText());
    }
}

QCoro::Task<bool> CP2102ProgrammerSMT::program(CP2102Config config) {
    co_await initialize();
    const auto relative = configurationFile(config.deviceType);
    // Cable devices stop here: they have serial forms but no configuration file.
    if (!relative)
        throw Failure("No configuration file for device type: " + name(config.deviceType));
    const QString file = QDir(configFolder()).filePath(*relative);
    if (!QFileInfo(file).isFile())
        throw Failure("Configuration file not found: " + file.toStdString());
    // Checked before the tool starts, so that a malformed serial never reaches the chip.
    if (!acceptsSerialNumber(config.serialNumber, config.deviceType))
        throw Failure("Invalid serial number format: " + config.serialNumber);

    // Built before the await: GCC 12 cannot keep a braced list of literals across one.
    const QStringList arguments{"--device-count",
                                "1",
                                "--set-and-verify-config",
                                file,
                                "--serial-nums",
                                "{",
                                QString::fromStdString(config.serialNumber),
                                "}"};
    const ProcessResult result = co_await runSMT(arguments, ManufacturingTools::programmingTimeout);
    // Tested before the exit code, so that a run cut off by the time limit is reported as such.
    if (result.timedOut)
        throw Failure("Programming timed out after 2 minutes");
    if (result.exitCode != 0) {
        // The searches are case sensitive and the first match decides; text that matches none of
        // them is passed on whole.
        const QString& error = result.standardError;
        if (error.contains("locked"))
            throw Failure("Device is locked and cannot be reprogrammed");
        if (error.contains("not found"))
            throw Failure("Device not found. Please check connection.");
        if (error.contains("permission"))
            throw Failure("Permission denied. Try running as administrator.");
        throw Failure("Programming failed: " + error.toStdString());
    }
    co_return true;
}

}  // namespace vg
