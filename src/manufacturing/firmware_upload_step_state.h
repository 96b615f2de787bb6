#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <optional>

#include "core/device_type.h"
#include "device/available_usb_device.h"
#include "device/firmware/firmware_option.h"
#include "manufacturing/firmware_flash_state.h"

namespace vg {

class Clock;
class DeviceManufacturingWorkflowProvider;
class SerialPortEnumerator;

// The workflow's firmware upload step: flashes the newest catalogue firmware for the
// workflow's device type onto a device that holds only its bootloader. Cable devices and
// wireless modules go through the ESP32 road on the chosen port; the others through the
// blank-device dialog and the serial bootloader. The status line follows the firmware update
// provider's reports for as long as the step lives.
class FirmwareUploadStepState : public FirmwareFlashState {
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

    explicit FirmwareUploadStepState(Services services, QObject* parent = nullptr);

    DeviceManufacturingWorkflowProvider& workflow() const { return workflow_; }
    Clock& clock() const { return services_.clock; }
    double progress() const { return progress_; }
    // Cable devices and wireless modules.
    bool isEsp32Road() const;
    // Why the step's firmware cannot be flashed from this installation: "No firmware images
    // are installed. They go in the folder …" while the firmware folder holds no image, the
    // folder's hint while it lacks this image; none when the image is there.
    std::optional<QString> missingImageText() const;
    // When the last port scan ended.
    const std::optional<QDateTime>& lastScanAt() const { return lastScanAt_; }

    // Lists the ports (on the ESP32 road every port, unrecognised ones as "Unknown Device")
    // and keeps the choice on a listed port.
    void scanForPorts() override;
    // The newest catalogue entry for the type: by version, the later entry of two equal ones.
    static std::optional<FirmwareOption> latestFirmwareFor(std::optional<DeviceType> type);
    // "Stadex (STM32)", …; "Not selected" for none.
    static QString deviceTypeText(std::optional<DeviceType> type);
    // "Tenvo", "Wireless Module", …; "Device" for none.
    static QString deviceName(std::optional<DeviceType> type);
    // The drop-down label of a port entry.
    static QString portLabel(const AvailableUsbDevice& device);

    // The flash button; completes when the flash and any error dialog have ended.
    static QCoro::Task<> uploadFirmware(QPointer<FirmwareUploadStepState> state);

  private:
    static QCoro::Task<> showErrorDetails(QPointer<FirmwareUploadStepState> state, QString title,
                                          QString message);

    DeviceManufacturingWorkflowProvider& workflow_;
    double progress_ = 0;
    std::optional<QDateTime> lastScanAt_;
};

}  // namespace vg
