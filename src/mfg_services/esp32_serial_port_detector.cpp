/*
 * Gets serial port names in one of two ways, chosen at construction: by running wmic and parsing
 * its text, or by asking the enumerator. Both fill the same list, and a failure of either ends as
 * an empty list.
 */
#include "mfg_services/esp32_serial_port_detector.h"

#include <QRegularExpression>

#include "device/serial_port_enumerator.h"

namespace vg {

std::vector<std::string> ESP32SerialPortDetector::parseWmicPorts(const QString& output) {
    static const QRegularExpression comPattern(R"(COM\d+)");
    static const QRegularExpression blanks(R"(\s+)");
    std::vector<std::string> ports;
    for (const QString& raw : output.split('\n')) {
        // Trimming also removes the carriage returns wmic leaves, so "COM3  \r" gives "COM3",
        // while the heading "DeviceID" and blank lines fail the test below.
        const QString line = raw.trimmed();
        if (line.startsWith("COM") && comPattern.match(line).hasMatch())
            ports.push_back(line.split(blanks).first().toStdString());
    }
    return ports;
}

QCoro::Task<std::vector<std::string>> ESP32SerialPortDetector::listSerialPorts() {
    std::vector<std::string> names;
    try {
        if (useWmic_) {
            const QStringList arguments{"path", "win32_serialport", "get", "DeviceID"};
            ToolDescription wmic = ManufacturingTools::wmic();
            const ProcessResult result = co_await tools_.runQuery(std::move(wmic), arguments);
            if (result.exitCode == 0)
                names = parseWmicPorts(result.standardOutput);
        } else {
            for (const SerialPortInfo& port : ports_.listPorts())
                names.push_back(port.name);
        }
    } catch (...) {
        // Drops names gathered before the failure, so no partial list is returned.
        names.clear();
    }
    co_return names;
}

}  // namespace vg
