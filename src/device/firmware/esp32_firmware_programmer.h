#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "device/firmware/write_outcome.h"

namespace vg {

// The images of an ESP32 flash besides the application: the second-stage bootloader (0x0),
// the partition table (0x8000) and the OTA data (0xd000); absent ones are not written.
struct Esp32CompanionImages {
    std::optional<QString> bootloaderPath;
    std::optional<QString> partitionTablePath;
    std::optional<QString> otaDataPath;
};

// The ESP32 programmer of device programming, as the firmware updates use it to flash a
// blank cable device or wireless hub over its serial port. The device-programming services
// implement it with their esptool programmer; tests inject a double.
class Esp32FirmwareProgrammer {
  public:
    using Progress = std::function<void(double percent)>;
    using Status = std::function<void(const std::string& text)>;

    virtual ~Esp32FirmwareProgrammer() = default;

    // Prepares the programmer once; fails with a text beginning "Failed to initialize ESP32
    // programmer: " when its tool is missing.
    virtual QCoro::Task<> initialize() = 0;
    // Writes the images to the ESP32-S3 on the port: the write's outcome, confirmed or not
    // verified and why; none when the programmer says it did not flash without failing. Every
    // failure is reported as "ERROR: …" through `onStatus` and raised as "Failed to flash
    // firmware: …".
    virtual QCoro::Task<std::optional<WriteOutcome>> flashFirmware(std::string port,
                                                                   QString firmwarePath,
                                                                   Esp32CompanionImages images,
                                                                   Progress onProgress,
                                                                   Status onStatus) = 0;
};

// Makes a fresh, uninitialised programmer for each blank ESP32 flash.
using Esp32ProgrammerFactory = std::function<std::unique_ptr<Esp32FirmwareProgrammer>()>;

}  // namespace vg
