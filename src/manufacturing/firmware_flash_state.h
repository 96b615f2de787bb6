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
    // Whether a flash of this screen runs: a blank flash or a forced update. Either reaches
    // the board waiting at a port, never the connected device.
    bool isFlashRunning() const { return flashing_ || forcing_; }
    // Called when a flash of this screen has ended: ties the status to the port the flash went
    // to, which the provider names only now (a forced update reports its outcome before), and
    // reads the ports again, so that the outcome is held against what that port shows now
    // rather than against a listing made before a board was swapped there.
    void noteFlashedPort();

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
    // A blank flash of this screen runs.
    bool flashing_ = false;
    // A forced update of this screen runs.
    bool forcing_ = false;

  private:
    // Ties the status to the port it tells of (the flashed port once known, else the chosen
    // one) and to what the last listing shows there.
    void tieStatusToPort();
    // An outcome tells of the board and port it was reached for: once another board is
    // connected, another port chosen, or a listing shows something else at the port (or
    // misses it), and nothing runs, the line is ready again.
    void forgetOtherDevicesStatus();
    // Whether the connected device (none: nothing connected) may be the board of the status.
    bool statusMayBeOf(const Device* connected) const;
    // Whether the last listing shows at the status's port what was there when it was set.
    bool statusPortUnchanged() const;
    // Names the port and time of the outcome where a listing cannot tell a board plugged in
    // since from the one it was reached for: both without a USB serial, or a flashed port that
    // the listing does not show as a device of ours.
    void stampStatusOfAnonymousDevice();
    // The device connected last (kept while none is), and the device of the status: the one
    // an update reached; none for a flash of this screen.
    std::optional<Device> lastDevice_;
    std::optional<Device> statusDevice_;
    // For a flash's status, the device connected when it was set; none while nothing was. A
    // device connected throughout (isSameConnection) says nothing about the board at the port.
    std::optional<Device> statusConnected_;
    // The port chosen when the status was set, and the port it tells of: for a flash, the
    // port flashed, which a forced update or an STM32 flash finds itself; what the listing
    // showed at that port; when the status was set.
    std::optional<std::string> statusChoice_;
    std::optional<std::string> statusPort_;
    bool statusOfFlash_ = false;
    std::optional<AvailableUsbDevice> statusListed_;
    QDateTime statusAt_;
    bool statusStamped_ = false;
};

}  // namespace vg
