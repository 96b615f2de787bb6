#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "device/available_usb_device.h"
#include "device/firmware/firmware_option.h"

namespace vg {

class Clock;
class FirmwareUpdateProvider;
class SerialPortEnumerator;
class ViewDialogHost;

// The service page's firmware tab: the catalogue entry chosen for an update, the recognised
// devices on the serial ports and the flashing of blank devices. All upload work belongs to
// the firmware update provider; this chooses, starts and keeps the status line, which
// follows the provider's status reports for as long as the tab lives.
class FirmwareUpdateTabState : public QObject {
    Q_OBJECT

  public:
    struct Services {
        FirmwareUpdateProvider& firmware;
        const SerialPortEnumerator& ports;
        ViewDialogHost& dialogs;
        Clock& clock;
    };

    static constexpr const char* readyText = "Ready to update firmware";
    static constexpr const char* unsupportedText = "Unsupported device type for blank flashing";
    static constexpr const char* noPortAfterRescanText =
        "The device did not show up on a serial port after entering its bootloader";

    explicit FirmwareUpdateTabState(Services services, QObject* parent = nullptr);

    FirmwareUpdateProvider& firmware() const { return services_.firmware; }
    const QString& statusText() const { return statusText_; }
    const std::optional<FirmwareOption>& selectedFirmware() const { return selectedFirmware_; }
    void chooseFirmware(std::optional<FirmwareOption> option);
    const std::optional<std::string>& selectedPort() const { return selectedPort_; }
    void choosePort(std::optional<std::string> port);
    const std::vector<AvailableUsbDevice>& devices() const { return devices_; }
    bool isFlashing() const { return flashing_; }

    // Lists the recognised devices and keeps the port choice on a listed port.
    void scanForPorts();

    // The operations of the buttons; each completes when its work has ended, and touches the
    // state only while it still exists.
    static QCoro::Task<> startUpdate(QPointer<FirmwareUpdateTabState> state);
    static QCoro::Task<> forceUpdate(QPointer<FirmwareUpdateTabState> state);
    static QCoro::Task<> flashBlankDevice(QPointer<FirmwareUpdateTabState> state);

    // "COM3 (Stadex - No Serial)" or "PL-R010124-0001 (Stadex)".
    static QString deviceLabel(const AvailableUsbDevice& device);

  signals:
    void changed();

  private:
    // The blank-device dialog, then a 500 ms settle and a rescan; whether to go on.
    static QCoro::Task<bool> enterStm32Bootloader(QPointer<FirmwareUpdateTabState> state);
    void setStatus(const QString& text);

    Services services_;
    QString statusText_ = QString::fromLatin1(readyText);
    std::optional<FirmwareOption> selectedFirmware_;
    std::optional<std::string> selectedPort_;
    std::vector<AvailableUsbDevice> devices_;
    bool flashing_ = false;
};

}  // namespace vg
