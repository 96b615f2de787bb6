#pragma once

#include "shell/connection_list_tab.h"

namespace vg {

class ConnectDeviceInfo;

// The USB tab of the connect dialog: the search button and the drop-down of the ports on which
// a device of ours was found, the connect button, and the connect-later link; once connected,
// the device's details, the disconnect button and "Close". It owns the choice of this tab
// (a picker of its own, dropped with the tab) and follows the facade live: every change
// rebuilds it, and the rebuild applies the choice rule (none chosen: the first port; a choice
// no longer listed: none) without notifying.
class ConnectionTabUsb : public ConnectionListTab {
    Q_OBJECT

  public:
    ConnectionTabUsb(DeviceConnectionProvider& connection, DialogHost& dialogs, Clock& clock,
                     QWidget* parent = nullptr);

    // Disconnects while connected, else connects the chosen port (nothing without one); the
    // press is logged first.
    void connectBtnClicked() override;

    ConnectDeviceInfo* deviceInfo() const { return deviceInfo_; }
    ConnectActionButton* scanBtn() const { return scanBtn_; }

  private:
    void connectChosen() override;
    void refresh();
    void applyChoice();

    ConnectDeviceInfo* deviceInfo_;
    QWidget* searchRow_;
    ConnectActionButton* scanBtn_;
};

}  // namespace vg
