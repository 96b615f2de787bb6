/*
 * Turns the output of device queries into a yes or no, or into a list of devices. The PowerShell
 * and WMI readers work for whichever chip is passed in, despite the name of the device type. All
 * three list readers build their entries through deviceAt, which takes the vendor and product ids
 * from the chip record, not from the text. Lines or elements that do not fit are skipped.
 */
#include "mfg_services/usb_bridge_output_parser.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>
#include <QStringList>

#include "core/debug_log.h"
#include "platform/failure.h"

namespace vg {

namespace {

// The index counts from 0 and the number from 1, so the third device has 2 and 3. Callers pass the
// current list size, so skipped entries leave no gaps.
CP2102Device deviceAt(std::size_t index, const UsbBridgeChip& chip,
                      std::optional<std::string> serial, std::string name) {
    CP2102Device device;
    device.index = int(index);
    device.location = 0;
    device.number = int(index) + 1;
    device.vendorId = chip.vendorIdText;
    device.productId = chip.productIdText;
    device.serialNumber = std::move(serial);
    device.friendlyName = std::move(name);
    return device;
}

std::optional<std::string> serialFromInstanceId(const nlohmann::json& object) {
    const auto id = object.find("InstanceId");
    if (id == object.end() || !id->is_string())
        return std::nullopt;
    // The serial is the last of at least three parts: "USB\VID_10C4&PID_EA60\0001" gives "0001".
    const QStringList segments = QString::fromStdString(id->get<std::string>()).split('\\');
    if (segments.size() < 3)
        return std::nullopt;
    const QString last = segments.last();
    // Parts of one or two characters are not taken as serials, so "0" and "12" both give none.
    if (last.isEmpty() || last == "0" || last.size() < 3)
        return std::nullopt;
    return last.toStdString();
}

}  // namespace

bool UsbBridgeOutputParser::powerShellDetects(int exitCode, const QString& output) {
    // Trimmed first, because a query that finds nothing can still exit with 0 and print only line
    // breaks.
    const QString trimmed = output.trimmed();
    return exitCode == 0 && !trimmed.isEmpty() && !trimmed.contains("No devices");
}

bool UsbBridgeOutputParser::wmiDetects(int exitCode, const QString& output,
                                       const UsbBridgeChip& chip) {
    // Looks at the output as a whole; parseWmiScan() wants both ids on the same line.
    return exitCode == 0 && output.contains(chip.vidText) && output.contains(chip.pidText);
}

std::vector<CP2102Device> UsbBridgeOutputParser::parsePowerShellScan(const QString& output,
                                                                     const UsbBridgeChip& chip) {
    std::vector<CP2102Device> devices;
    const QString trimmed = output.trimmed();
    if (trimmed.isEmpty() || trimmed == "null")
        return devices;
    try {
        nlohmann::json parsed = nlohmann::json::parse(trimmed.toStdString());
        // ConvertTo-Json writes a single device as a bare object, not as an array of one, so it is
        // wrapped here for the loop below.
        if (parsed.is_object())
            parsed = nlohmann::json::array({parsed});
        if (!parsed.is_array())
            return devices;
        for (const auto& element : parsed) {
            if (!element.is_object())
                continue;
            const auto name = element.find("FriendlyName");
            // A missing or non-text name falls back to the chip's default; a missing serial stays
            // empty and the device is still listed.
            devices.push_back(deviceAt(devices.size(), chip, serialFromInstanceId(element),
                                       name != element.end() && name->is_string()
                                           ? name->get<std::string>()
                                           : chip.defaultFriendlyName));
        }
    } catch (...) {
        // The failure is logged and not passed on. Text that is not valid JSON fails before the
        // loop, so the result is then an empty list.
        DebugLog::write("Failed to parse PowerShell JSON output: " + currentFailureText());
    }
    return devices;
}

std::vector<CP2102Device> UsbBridgeOutputParser::parseWmiScan(const QString& output,
                                                              const UsbBridgeChip& chip) {
    // Captures the text between the last comma and "(COM": "PC,CP210x Bridge (COM5)" gives "CP210x
    // Bridge".
    static const QRegularExpression namePattern(R"(([^,]+)\s*\(COM)");
    std::vector<CP2102Device> devices;
    for (const QString& line : output.split('\n')) {
        if (!line.contains(chip.vidText) || !line.contains(chip.pidText))
            continue;
        std::optional<std::string> serial;
        const QStringList segments = line.split('\\');
        if (segments.size() >= 3) {
            const QString last = segments.last().trimmed();
            // A comma means that more columns follow the id, so the part is not a plain serial and
            // is left out. The trim also removes the carriage return of a Windows line end.
            if (!last.isEmpty() && !last.contains(','))
                serial = last.toStdString();
        }
        std::string name = chip.defaultFriendlyName;
        if (line.contains("(COM")) {
            const QRegularExpressionMatch match = namePattern.match(line);
            if (match.hasMatch())
                name = match.captured(1).trimmed().toStdString();
        }
        devices.push_back(deviceAt(devices.size(), chip, serial, name));
    }
    return devices;
}

// Recognises devices by name, as no ids are looked for, and gives each one the CP210x ids. A line
// with "Serial: 0001" yields "0001"; one without a serial is still listed.
std::vector<CP2102Device> UsbBridgeOutputParser::parseSmtList(const QString& output) {
    static const QRegularExpression serialPattern(R"(Serial:\s*(\S+))");
    const UsbBridgeChip& chip = UsbBridgeChip::cp210x();
    std::vector<CP2102Device> devices;
    for (const QString& line : output.split('\n')) {
        if (!line.contains("CP210") && !line.contains("Silicon Labs"))
            continue;
        std::optional<std::string> serial;
        const QRegularExpressionMatch match = serialPattern.match(line);
        if (match.hasMatch())
            serial = match.captured(1).toStdString();
        devices.push_back(deviceAt(devices.size(), chip, serial, "CP210x USB to UART Bridge"));
    }
    return devices;
}

}  // namespace vg
