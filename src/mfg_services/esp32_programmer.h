#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "mfg_services/esp32_flash_manager.h"
#include "mfg_services/esp32_flash_python.h"
#include "mfg_services/manufacturing_tools.h"

namespace vg {

class ESP32NvsFlasher;
class ESP32SerialPortDetector;
class SerialPortEnumerator;

// The one entry point for programming the ESP32-based devices (the cable device and the
// wireless module): finds esptool in the tools folder's "esp32_programming", flashes firmware,
// writes the serial number into the NVS partition and lists serial ports. Every user creates
// its own; it initialises itself on first use and again after dispose(). A flash that is
// running when the programmer is destroyed still ends cleanly.
class ESP32Programmer {
  public:
    ESP32Programmer(ManufacturingTools tools, const SerialPortEnumerator& ports);
    ~ESP32Programmer();

    // Sets the paths, creates the tools folder when missing and requires esptool there. Fails
    // with "Failed to initialize ESP32 programmer: Exception: esptool… not found at … Please
    // copy it to …/". Does nothing once initialised; a failed attempt is repeated whole.
    QCoro::Task<> initialize();
    // Initialises, then ESP32FlashManager::flashFirmware: the flash's outcome, confirmed or
    // not verified and why.
    QCoro::Task<WriteOutcome> flashFirmware(std::string port, QString firmwarePath,
                                            ESP32FlashOptions options);
    // Initialises (its failure arrives unwrapped), checks the serial against
    // validateSerialNumber, then writes it into the NVS partition; the outcome says whether
    // the write was verified. Failures read "Failed to flash serial number: …".
    QCoro::Task<NvsFlashOutcome> flashSerialNumberToNvs(
        std::string port, std::string serialNumber, ESP32FlashPython::StatusCallback onStatus = {});
    // Initialises, then the port detector's list.
    QCoro::Task<std::vector<std::string>> listSerialPorts();
    // CABLE-RnBn-MMYY-NNNN or BRIDGE-RnBn-MMYY-NNNN, whole text, case-sensitive.
    static bool validateSerialNumber(const std::string& serialNumber);
    // Clears the initialised flag.
    void dispose() { initialized_ = false; }

    bool isInitialized() const { return initialized_; }
    const QString& toolsPath() const { return toolsPath_; }
    const QString& esptoolPath() const { return esptoolPath_; }

  private:
    ManufacturingTools tools_;
    const SerialPortEnumerator& ports_;
    QString toolsPath_;
    QString esptoolPath_;
    bool initialized_ = false;
    std::shared_ptr<ESP32SerialPortDetector> portDetector_;
    std::shared_ptr<ESP32FlashManager> flashManager_;
    std::shared_ptr<ESP32NvsFlasher> nvsFlasher_;
};

}  // namespace vg
