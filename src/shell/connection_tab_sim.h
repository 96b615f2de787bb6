#pragma once

#include "shell/connection_list_tab.h"

namespace vg {

// The simulated-device tab of the connect dialog: a short description, the drop-down of the
// simulator's fixed devices ("Stadex" chosen at once), the connect button and the
// connect-later link; once connected, the device's name over "Simulated device", the
// disconnect button and "Close". Its choice lives in a picker of its own, dropped with the tab.
class ConnectionTabSim : public ConnectionListTab {
    Q_OBJECT

  public:
    ConnectionTabSim(DeviceConnectionProvider& connection, DialogHost& dialogs, Clock& clock,
                     QWidget* parent = nullptr);

    QLabel* description() const { return description_; }
    // The caption under the connected device's name.
    QLabel* connectedCaption() const { return connectedCaption_; }

  private:
    void connectChosen() override;
    void refresh();
    void applyChoice();

    QLabel* description_;
    QWidget* connectedBlock_;
    QLabel* connectedCaption_;
};

}  // namespace vg
