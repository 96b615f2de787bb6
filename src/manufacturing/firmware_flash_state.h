#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "device/available_usb_device.h"
#include "device/device.h"
#include "device/serial_port_info.h"

namespace vg {

class Clock;
class FirmwareUpdateProvider;
class SerialPortEnumerator;
class ViewDialogHost;

// What the service page's firmware tab and the workflow's upload step share: the status line,
// which follows the firmware update provider's reports for as long as the screen lives, the
// devices found on the serial ports with the port chosen among them, and the way into a blank
// STM32 device's bootloader.
class FirmwareFlashState : public QObject {
    Q_OBJECT

  public:
    struct Services {
        FirmwareUpdateProvider& firmware;
        const SerialPortEnumerator& ports;
        ViewDialogHost& dialogs;
        Clock& clock;
    };

    static constexpr const char* noPortAfterRescanText =
        "The device did not show up on a serial port after entering its bootloader";

    FirmwareUpdateProvider& firmware() const { return services_.firmware; }
    Clock& clock() const { return services_.clock; }
    const QString& statusText() const { return statusText_; }
    const std::optional<std::string>& selectedPort() const { return selectedPort_; }
    void choosePort(std::optional<std::string> port);
    const std::vector<AvailableUsbDevice>& devices() const { return devices_; }
    bool isFlashing() const { return flashing_; }

    // Lists the devices on the serial ports and keeps the port choice on a listed port.
    virtual void scanForPorts() = 0;

    // "Tenvo flashed, not verified: the flashing tool did not report a verified write": what
    // a flash is called that the tool or the device did not confirm; never a success.
    static QString flashedNotVerifiedText(const QString& device, const std::string& why);

    // The "Refresh ports" press: the system is asked for its ports off the UI thread while the
    // controls show a turning ring, then the screen's own scan takes over, and the time of the
    // scan is kept so that even an unchanged outcome visibly renews.
    static QCoro::Task<> refreshPorts(QPointer<FirmwareFlashState> state);
    bool isScanning() const { return scanning_; }
    // When the last scan ended; invalid before the first.
    const QDateTime& lastScan() const { return lastScan_; }
    // "No USB device found (14:02:07)" or "Devices found: 2 (14:02:07)"; empty before a scan.
    QString scanOutcomeText() const;

  signals:
    void changed();

  protected:
    FirmwareFlashState(Services services, QString readyText, QObject* parent);

    // Whether a flash of this screen or any upload of the provider runs.
    bool isRunning() const;

    void setStatus(const QString& text);
    // Takes the devices of a scan; a choice no longer listed gives way to the first device.
    void setDevices(std::vector<AvailableUsbDevice> devices);
    // The blank-device dialog, then a 500 ms settle and a rescan (while the state lives);
    // whether the device entered its bootloader.
    static QCoro::Task<bool> enterStm32Bootloader(QPointer<FirmwareFlashState> state);

    // Called by every scan of a subclass once its list is taken.
    void noteScan();
    // The ports a refresh found; a screen that classifies them itself overrides this, else it
    // scans again.
    virtual void takePorts(std::vector<SerialPortInfo> ports);

    Services services_;
    QString readyText_;
    QString statusText_;
    bool scanning_ = false;
    QDateTime lastScan_;
    std::optional<std::string> selectedPort_;
    std::vector<AvailableUsbDevice> devices_;
    bool flashing_ = false;

  private:
    // An outcome tells of the device and port it was reached for: once another device is
    // connected, another port chosen, or a listing shows something else at the port (or
    // misses it), and nothing runs, the line is ready again.
    void forgetOtherDevicesStatus();
    // Whether the last listing shows at the status's port what was there when it was set.
    bool statusPortUnchanged() const;
    // Names the port and time of the outcome where a listing cannot tell a board plugged in
    // since from the one it was reached for (both without a USB serial).
    void stampStatusOfAnonymousDevice();
    // The device connected last (kept while none is), and the device and port of the status;
    // for a status of this screen's flash, what the listing showed at that port; when the
    // status was set.
    std::optional<Device> lastDevice_;
    std::optional<Device> statusDevice_;
    std::optional<std::string> statusPort_;
    bool statusOfFlash_ = false;
    std::optional<AvailableUsbDevice> statusListed_;
    QDateTime statusAt_;
    bool statusStamped_ = false;
};

}  // namespace vg
