#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/device.h"
#include "device/firmware/ble_firmware_uploader.h"
#include "device/firmware/esp32_firmware_programmer.h"
#include "device/firmware/firmware_image_folder.h"
#include "device/firmware/firmware_option.h"
#include "device/firmware/usb_firmware_uploader.h"
#include "device/serial_port_enumerator.h"
#include "platform/clock.h"
#include "platform/dialog_host.h"

namespace vg {

class DeviceConnectionProvider;

// Updates the firmware of the maker's devices. It knows the catalogue of images, decides which
// image a connected cable device or wireless hub should run, copies the chosen image into a
// private temporary folder and drives the update over the current link: USB through its
// UsbFirmwareUploader, Bluetooth through its BleFirmwareUploader. For the service screens it
// also flashes blank devices: STM32-based ones (plate, groin, nordic) through the serial
// bootloader, ESP32-based ones (cable device, hub) through a fresh ESP32 programmer each time.
// One busy flag, progress, status and error cover whichever is working.
//
// One instance lives for the process, created after the device connection facade; the
// after-connection prompts, the firmware dialogs and the service screens all use that one
// instance, so its busy flag guards every update and flash against another. Everything runs
// on the UI thread. Refusals and failures are titled snackbars and a false result; nothing is
// thrown to the caller.
//
// The images are not part of the application: they are read from the firmware folder that a
// setting names, and the choice of an image considers only those present there.
class FirmwareUpdateProvider : public QObject {
    Q_OBJECT

  public:
    // What the provider uses; the references must outlive it.
    struct Services {
        DeviceConnectionProvider& connection;
        DialogHost& dialogs;
        const SerialPortEnumerator& ports;
        FirmwareImageFolder images;
        // The text the serial bootloaders expect in their INIT packet.
        std::string bootloaderKeyText;
        // Makes the ESP32 programmer of each blank ESP32 flash; none: such flashes fail.
        Esp32ProgrammerFactory esp32Programmers{};
        Clock& clock = Clock::system();
    };

    static constexpr const char* esp32InitializeFailure = "Failed to initialize ESP32 programmer: ";
    static constexpr const char* wrongDeviceText =
        "Selected firmware is not for the connected device";
    static constexpr const char* noLinkText =
        "Firmware update requires either a USB or BLE connection";

    explicit FirmwareUpdateProvider(Services services, QObject* parent = nullptr);
    ~FirmwareUpdateProvider() override;

    // The whole catalogue, images present or not.
    static const std::vector<FirmwareOption>& availableFirmwares() {
        return FirmwareOption::catalogue();
    }

    // --- which image ---

    // For a connected cable device: the newest present image newer than its firmware.
    std::optional<FirmwareOption> latestRequiredOption() const;
    // For a connected cable device: the newest present cable image.
    std::optional<FirmwareOption> latestAvailableOption() const;
    // For a wireless hub connected over Bluetooth: the newest present hub image newer than its
    // firmware.
    std::optional<FirmwareOption> bridgeRequiredOption() const;

    // --- updating ---

    // Copies the option's image into the private folder and hands its path to both uploaders.
    bool setFirmwareReady(const FirmwareOption& option);
    // Updates the connected device over its current link with the option, which must be for
    // that device.
    QCoro::Task<bool> startFirmwareUpdate(std::optional<FirmwareOption> option);
    // Disconnects the application's device and uploads the prepared image to a device that
    // waits in its bootloader.
    QCoro::Task<bool> forceDisconnectAndUpload();
    QCoro::Task<bool> flashBlankStadex(FirmwareOption option);
    QCoro::Task<bool> flashBlankEsp32(std::string port, FirmwareOption option);
    // A fresh, initialised ESP32 programmer; fails with a text beginning
    // "Failed to initialize ESP32 programmer: ".
    QCoro::Task<std::unique_ptr<Esp32FirmwareProgrammer>> getESP32Programmer();

    // --- state ---

    double uploadProgress() const;
    bool isBusy() const;
    bool isPreparing() const { return preparing_ > 0; }
    // The last status of the working uploader; empty while none works.
    QString status() const;
    // The last upload's error. It belongs to the board the upload reached: the device updated,
    // or for a forced or blank flash the board waiting at its port, which no connection read.
    // A device connecting that is not that board (isSameDevice) ends it; after a flash, any
    // device that connects, but not one connected since before the flash ended (a scan or a
    // signal read of it changes nothing of the flashed board).
    std::optional<std::string> error() const;
    void resetError();
    // Ends the error of the last forced or blank flash, whose board has left its port; an
    // update's error stays with the device it reached.
    void forgetFlashError();
    // The port the last forced or blank flash went to: the one given for an ESP32, the one
    // the uploader found a device waiting in its bootloader at for an STM32, whichever port
    // an operator chose. None until the flash reached a port.
    const std::optional<std::string>& flashedPort() const { return flashedPort_; }
    // Why the last update or flash, which returned true, is not confirmed by the device or the
    // tool that wrote it ("the flashing tool did not report a verified write"); none when it
    // was confirmed or failed. Cleared when the next one starts. The image stands, but no
    // screen may call such an update a success.
    const std::optional<std::string>& notVerified() const { return notVerified_; }
    // Why the last blank flash failed, in the words of the message it showed; none when it did
    // not fail or gave no reason.
    const std::optional<QString>& blankFlashFailure() const { return blankFlashFailure_; }
    const std::optional<QString>& firmwareFilePath() const { return firmwareFilePath_; }
    UsbFirmwareUploader& usbUploader() { return usbUploader_; }
    BleFirmwareUploader& bleUploader() { return bleUploader_; }
    const FirmwareImageFolder& images() const { return images_; }
    // Whether the option's image lies in the firmware folder.
    bool isPresent(const FirmwareOption& option) const;
    // Why the connected device cannot be updated now: "No device connected", or that a
    // simulated device has no link to update over; none when it can.
    std::optional<QString> connectionRefusal() const;
    DeviceConnectionProvider& connection() const { return connection_; }
    // Why there is nothing to update to: the firmware folder's "No firmware images are
    // installed…" while it holds no catalogue image, else "No firmware option selected".
    QString noOptionText() const;

    void dispose();

  signals:
    void changed();
    // The working uploader's progress (percent) and status texts.
    void progressReported(double percent);
    void statusReported(const QString& text);

  private:
    std::optional<FirmwareOption> newest(
        const std::vector<const FirmwareOption*>& candidates) const;
    QString copyImage(const std::string& assetKey, const QString& fileName);
    QString writePrivateFile(const QString& fileName, const QByteArray& bytes);
    bool refuseWhileUploading();
    bool fitsConnectedDevice(const FirmwareOption& option, const Device& device,
                             bool bluetooth) const;
    QCoro::Task<bool> updateOverBluetooth(const FirmwareOption& option);
    QCoro::Task<bool> updateOverUsb(const FirmwareOption& option);
    QCoro::Task<bool> flashEsp32Images(std::string port, FirmwareOption option);
    QString loadCompanion(const std::string& folder, const char* subPath, const char* fileName,
                          const char* what, const char* logName);
    void snackbar(const QString& title, const QString& message, quint32 color,
                  std::chrono::milliseconds duration, std::optional<int> maxWidth = {});
    void showError(const QString& message) {
        snackbar(QStringLiteral("Error"), message, red, shortTime);
    }
    void setPreparing(bool preparing);
    // Follows the connected device; see error().
    void followConnection();
    // A forced or blank flash begins: its board is none of the connected ones.
    void beginFlash();
    // A forced or blank flash has ended: the connection then current is not one that came
    // since.
    void endFlash();
    // Whether the connected device came since the last flash ended.
    bool connectedSinceFlash(const Device& device) const;

    static constexpr quint32 red = snackbar_colors::red;
    static constexpr std::chrono::milliseconds shortTime{3000};

    DeviceConnectionProvider& connection_;
    DialogHost& dialogs_;
    FirmwareImageFolder images_;
    Esp32ProgrammerFactory esp32Programmers_;
    UsbFirmwareUploader usbUploader_;
    BleFirmwareUploader bleUploader_;
    // Owned by this provider, readable by this user only; images are copied only in here.
    QTemporaryDir privateFolder_;
    // Preparations under way (a blank flash holds one around its own image's preparation).
    int preparing_ = 0;
    std::optional<QString> firmwareFilePath_;
    // The device the last update reached; none after a forced or blank flash.
    std::optional<Device> updatedDevice_;
    std::optional<std::string> flashedPort_;
    // The device connected when the last forced or blank flash ended; none while none was.
    std::optional<Device> connectedAtFlashEnd_;
    // Blank flashes under way, whose failure messages are kept in blankFlashFailure_.
    int blankFlashes_ = 0;
    std::optional<QString> blankFlashFailure_;
    std::optional<std::string> notVerified_;
};

}  // namespace vg
