#pragma once

#include <QWidget>

#include "device/ble/ble_types.h"
#include "device/connection_picker_provider.h"

class QLabel;

namespace vg {

class Clock;
class ConnectActionButton;
class ConnectDeviceDropdown;
class ConnectDeviceInfo;
class ConnectLaterBtn;
class ConstrainedTooltip;
class DeviceConnectionProvider;
class DialogHost;

// The body of the Bluetooth tab while the adapter is on (the normal interface): the device's
// details once connected, the scanner's error, the note on devices the system paired, the
// search button with the drop-down of the found devices, the note to keep the Bluetooth box on
// the right plate, the connect button with the troubleshooting help, and the connect-later
// link. Its choice lives in a picker of its own, dropped with the body.
class BleNormalInterface : public QWidget {
    Q_OBJECT

  public:
    BleNormalInterface(DeviceConnectionProvider& connection, DialogHost& dialogs, Clock& clock,
                       QWidget* parent = nullptr);

    // Disconnects while connected, else connects the chosen device (nothing without one).
    void connectBtnClicked();

    ConnectionPickerProvider& picker() { return picker_; }
    ConnectDeviceInfo* deviceInfo() const { return deviceInfo_; }
    QLabel* errorDisplay() const { return error_; }
    QWidget* systemDevicesInfo() const { return systemDevicesInfo_; }
    ConnectActionButton* startScanBtn() const { return scanBtn_; }
    ConnectDeviceDropdown* dropdown() const { return dropdown_; }
    QWidget* stadexWirelessNote() const { return plateNote_; }
    ConnectActionButton* connectBtn() const { return connectBtn_; }
    QWidget* troubleshootingBtn() const { return troubleshooting_; }
    ConstrainedTooltip* troubleshootingTooltip() const { return troubleshootingTip_; }
    ConnectLaterBtn* connectLaterBtn() const { return connectLater_; }

  private:
    void refresh();
    void pressScan();

    DeviceConnectionProvider& connection_;
    DialogHost& dialogs_;
    ConnectionPickerProvider picker_;
    ConnectDeviceInfo* deviceInfo_;
    QLabel* error_;
    QWidget* systemDevicesInfo_;
    QWidget* searchRow_;
    ConnectActionButton* scanBtn_;
    ConnectDeviceDropdown* dropdown_;
    QWidget* plateNote_;
    ConnectActionButton* connectBtn_;
    QWidget* troubleshooting_;
    ConstrainedTooltip* troubleshootingTip_;
    ConnectLaterBtn* connectLater_;
};

// The Bluetooth tab of the connect dialog: its body follows the adapter state live — the
// normal interface while the adapter is on (a fresh one, with a fresh choice, each time it
// turns on), the permission message while access is refused, the not-supported message when
// the computer has no adapter (asking to turn Bluetooth on would ask the impossible), and the
// disabled message in every other state (not yet reported, off, turning on or off).
class ConnectionTabBle : public QWidget {
    Q_OBJECT

  public:
    enum class Body { normal, unauthorized, unsupported, disabled };

    ConnectionTabBle(DeviceConnectionProvider& connection, DialogHost& dialogs, Clock& clock,
                     QWidget* parent = nullptr);

    Body body() const { return body_; }
    // The normal interface, or none while another body shows.
    BleNormalInterface* normalInterface() const;
    QWidget* bodyWidget() const { return bodyWidget_; }

  private:
    void refresh();
    QWidget* makeBody(Body body);

    DeviceConnectionProvider& connection_;
    DialogHost& dialogs_;
    Clock& clock_;
    Body body_ = Body::disabled;
    QWidget* bodyWidget_ = nullptr;
};

}  // namespace vg
