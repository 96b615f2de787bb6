#pragma once

#include <QWidget>

#include "device/connection_picker_provider.h"

class QLabel;

namespace vg {

class ConnectActionButton;
class ConnectDeviceDropdown;
class ConnectLaterBtn;
class DeviceConnectionProvider;
class DialogHost;

// The simulated-device tab of the connect dialog: a short description, the drop-down of the
// simulator's fixed devices ("Stadex" chosen at once), the connect button and the
// connect-later link; once connected, the device's name over "Simulated device", the
// disconnect button and "Close". Its choice lives in a picker of its own, dropped with the tab.
class ConnectionTabSim : public QWidget {
    Q_OBJECT

  public:
    ConnectionTabSim(DeviceConnectionProvider& connection, DialogHost& dialogs,
                     QWidget* parent = nullptr);

    // Disconnects while connected, else connects the chosen device (nothing without one).
    void connectBtnClicked();

    ConnectionPickerProvider& picker() { return picker_; }
    QLabel* description() const { return description_; }
    ConnectDeviceDropdown* dropdown() const { return dropdown_; }
    // The connected device's name and the caption under it, in place of the list.
    QLabel* connectedName() const { return connectedName_; }
    QLabel* connectedCaption() const { return connectedCaption_; }
    ConnectActionButton* connectBtn() const { return connectBtn_; }
    ConnectLaterBtn* connectLaterBtn() const { return connectLater_; }

  private:
    void refresh();
    void applyChoice();

    DeviceConnectionProvider& connection_;
    DialogHost& dialogs_;
    ConnectionPickerProvider picker_;
    QLabel* description_;
    ConnectDeviceDropdown* dropdown_;
    QWidget* connectedBlock_;
    QLabel* connectedName_;
    QLabel* connectedCaption_;
    ConnectActionButton* connectBtn_;
    ConnectLaterBtn* connectLater_;
};

}  // namespace vg
