#pragma once

#include <QStringList>
#include <QWidget>

#include "device/connection_picker_provider.h"

class QLabel;
class QVBoxLayout;

namespace vg {

class Clock;
class ConnectActionButton;
class ConnectDeviceDropdown;
class ConnectLaterBtn;
class DeviceConnectionProvider;
class DialogHost;

// What the USB and simulated-device tabs of the connect dialog share: the tab's own choice (a
// picker of its own, dropped with the tab), the drop-down of the entries, the connected
// device's name, the connect button and the connect-later link, and what the connect button
// does.
class ConnectionListTab : public QWidget {
    Q_OBJECT

  public:
    // Disconnects while connected, else connects the chosen entry (nothing without one).
    virtual void connectBtnClicked();

    ConnectionPickerProvider& picker() { return picker_; }
    ConnectDeviceDropdown* dropdown() const { return dropdown_; }
    // The connected device's name, in place of the drop-down.
    QLabel* connectedName() const { return connectedName_; }
    ConnectActionButton* connectBtn() const { return connectBtn_; }
    ConnectLaterBtn* connectLaterBtn() const { return connectLater_; }

  protected:
    ConnectionListTab(DeviceConnectionProvider& connection, DialogHost& dialogs, Clock& clock,
                      QWidget* parent);

    // Connects the chosen entry; nothing without one.
    virtual void connectChosen() = 0;
    // Adds the connect button, a gap of this height and the connect-later link.
    void addConnectButtons(QVBoxLayout* layout, int gap);
    // The drop-down's labels with the choice; with none the note that no device was found.
    void showEntries(const QStringList& labels, int current);
    // The connect button reads "Disconnect" while connected and spins while connecting; it can
    // be pressed with something to act on while no scan, connection or recording is going on.
    void refreshConnectBtn(bool hasTarget);

    DeviceConnectionProvider& connection_;
    DialogHost& dialogs_;
    // Turns the buttons' progress rings.
    Clock& clock_;
    ConnectionPickerProvider picker_;
    ConnectDeviceDropdown* dropdown_ = nullptr;
    QLabel* connectedName_ = nullptr;
    ConnectActionButton* connectBtn_ = nullptr;
    ConnectLaterBtn* connectLater_ = nullptr;
};

}  // namespace vg
