#pragma once

#include <QPushButton>

#include "shell/connect_device_dialog.h"

class QLabel;

namespace vg {

class BatteryStatusIcon;
class Clock;
class DeviceConnectionProvider;
class DialogHost;
class OrganisationProvider;
class RssiIndicator;

// The device status in the app bar: "Not connected" in red with a gear, or the connected
// device's product name (with its serial for administrators) in 0xFF8EC9DA, its battery and,
// for a connection that reports one, its signal strength. A press opens the connect dialog,
// in every state (also while recording).
class ConnectedDeviceStatus : public QPushButton {
    Q_OBJECT

  public:
    // The name under which the connect dialog is registered with the dialog host.
    static constexpr const char* connectDialogName = ConnectDeviceDialog::dialogName;
    static constexpr QRgb notConnectedColor = 0xFFF07E7E;
    static constexpr QRgb connectedColor = 0xFF8EC9DA;

    ConnectedDeviceStatus(DeviceConnectionProvider& devices, OrganisationProvider& organisation,
                          DialogHost& dialogs, Clock& clock, QWidget* parent = nullptr);

    QString statusText() const;
    QLabel* textLabel() const { return text_; }
    QLabel* gearIcon() const { return gear_; }
    BatteryStatusIcon* battery() const { return battery_; }
    RssiIndicator* rssiIndicator() const { return rssi_; }

    void showConnectDeviceDialog();

  private:
    void refresh();

    DeviceConnectionProvider& devices_;
    OrganisationProvider& organisation_;
    DialogHost& dialogs_;
    QLabel* text_;
    QLabel* gear_;
    BatteryStatusIcon* battery_;
    RssiIndicator* rssi_;
};

}  // namespace vg
