#pragma once

#include <QWidget>

#include "device/connection_picker_provider.h"

class QLabel;

namespace vg {

class ConnectActionButton;
class ConnectDeviceDropdown;
class ConnectDeviceInfo;
class ConnectLaterBtn;
class DeviceConnectionProvider;
class DialogHost;

// The USB tab of the connect dialog: the search button and the drop-down of the ports on which
// a device of ours was found, the connect button, and the connect-later link; once connected,
// the device's details, the disconnect button and "Close". It owns the choice of this tab
// (a picker of its own, dropped with the tab) and follows the facade live: every change
// rebuilds it, and the rebuild applies the choice rule (none chosen: the first port; a choice
// no longer listed: none) without notifying.
class ConnectionTabUsb : public QWidget {
    Q_OBJECT

  public:
    ConnectionTabUsb(DeviceConnectionProvider& connection, DialogHost& dialogs,
                     QWidget* parent = nullptr);

    // Disconnects while connected, else connects the chosen port (nothing without one).
    void connectBtnClicked();

    ConnectionPickerProvider& picker() { return picker_; }
    ConnectDeviceInfo* deviceInfo() const { return deviceInfo_; }
    ConnectActionButton* scanBtn() const { return scanBtn_; }
    ConnectDeviceDropdown* dropdown() const { return dropdown_; }
    // The connected device's product name in place of the search row.
    QLabel* connectedName() const { return connectedName_; }
    ConnectActionButton* connectBtn() const { return connectBtn_; }
    ConnectLaterBtn* connectLaterBtn() const { return connectLater_; }

  private:
    void refresh();
    void applyChoice();

    DeviceConnectionProvider& connection_;
    DialogHost& dialogs_;
    ConnectionPickerProvider picker_;
    ConnectDeviceInfo* deviceInfo_;
    QWidget* searchRow_;
    ConnectActionButton* scanBtn_;
    ConnectDeviceDropdown* dropdown_;
    QLabel* connectedName_;
    ConnectActionButton* connectBtn_;
    ConnectLaterBtn* connectLater_;
};

}  // namespace vg
