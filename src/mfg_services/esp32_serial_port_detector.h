#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <string>
#include <vector>

#include "mfg_services/manufacturing_tools.h"

namespace vg {

class SerialPortEnumerator;

// Lists the computer's serial ports for ESP32 flashing: on Windows with wmic's
// win32_serialport, elsewhere from the system's serial-port list. Never fails.
class ESP32SerialPortDetector {
  public:
#ifdef Q_OS_WIN
    static constexpr bool usesWmicByDefault = true;
#else
    static constexpr bool usesWmicByDefault = false;
#endif

    ESP32SerialPortDetector(ManufacturingTools tools, const SerialPortEnumerator& ports,
                            bool useWmic = usesWmicByDefault)
        : tools_(tools), ports_(ports), useWmic_(useWmic) {}

    // The port names in the order the system gives them; empty when they cannot be read.
    QCoro::Task<std::vector<std::string>> listSerialPorts();

    // wmic's "get DeviceID" output: the first word of every trimmed line that starts with
    // "COM" followed by digits.
    static std::vector<std::string> parseWmicPorts(const QString& output);

  private:
    ManufacturingTools tools_;
    const SerialPortEnumerator& ports_;
    bool useWmic_;
};

}  // namespace vg
