#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "core/device_type.h"
#include "device/available_usb_device.h"
#include "device/firmware/firmware_option.h"

namespace vg {

class Clock;
class DeviceManufacturingWorkflowProvider;
class FirmwareUpdateProvider;
class SerialPortEnumerator;
class ViewDialogHost;

// The workflow's firmware upload step: flashes the newest catalogue firmware for the
// workflow's device type onto a device that holds only its bootloader. Cable devices and
// wireless modules go through the ESP32 road on the chosen port; the others through the
// blank-device dialog and the serial bootloader. The status line follows the firmware update
// provider's reports for as long as the step lives.
class FirmwareUploadStepState : public QObject {
    Q_OBJECT

  public:
    struct Services {
        FirmwareUpdateProvider& firmware;
        DeviceManufacturingWorkflowProvider& workflow;
        const SerialPortEnumerator& ports;
        ViewDialogHost& dialogs;
        Clock& clock;
    };

    static constexpr const char* readyText = "Ready to flash firmware";
    static constexpr const char* unknownDevice = "Unknown Device";
    static constexpr const char* noPortAfterRescanText =
        "The device did not show up on a serial port after entering its bootloader";

    explicit FirmwareUploadStepState(Services services, QObject* parent = nullptr);

    FirmwareUpdateProvider& firmware() const { return services_.firmware; }
    DeviceManufacturingWorkflowProvider& workflow() const { return services_.workflow; }
    bool isFlashing() const { return flashing_; }
    double progress() const { return progress_; }
    const QString& statusText() const { return statusText_; }
    const std::optional<std::string>& selectedPort() const { return selectedPort_; }
    void choosePort(std::optional<std::string> port);
    const std::vector<AvailableUsbDevice>& devices() const { return devices_; }
    // Cable devices and wireless modules.
    bool isEsp32Road() const;

    // Lists the ports (on the ESP32 road every port, unrecognised ones as "Unknown Device")
    // and keeps the choice on a listed port.
    void scanForPorts();
    // The newest catalogue entry for the type: by version, the later entry of two equal ones.
    static std::optional<FirmwareOption> latestFirmwareFor(std::optional<DeviceType> type);
    // "Stadex (STM32)", …; "Not selected" for none.
    static QString deviceTypeText(std::optional<DeviceType> type);
    // The drop-down label of a port entry.
    static QString portLabel(const AvailableUsbDevice& device);

    // The flash button; completes when the flash and any error dialog have ended.
    static QCoro::Task<> uploadFirmware(QPointer<FirmwareUploadStepState> state);

  signals:
    void changed();

  private:
    static QCoro::Task<> showErrorDetails(QPointer<FirmwareUploadStepState> state, QString title,
                                          QString message);
    void setStatus(const QString& text);

    Services services_;
    bool flashing_ = false;
    double progress_ = 0;
    QString statusText_ = QString::fromLatin1(readyText);
    std::optional<std::string> selectedPort_;
    std::vector<AvailableUsbDevice> devices_;
};

}  // namespace vg
