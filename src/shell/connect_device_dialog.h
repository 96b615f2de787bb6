#pragma once

#include <QFrame>
#include <QPointer>

#include "device/connect_dialog_closer.h"
#include "widgets/dialog_entrance.h"

namespace vg {

class Clock;
class ConnectionBox;
class DeviceConnectionProvider;
class DialogHost;
class ViewDialogHost;

// The frame of the connect dialog: the dark panel, 360 wide, holding the connection box.
class ConnectDeviceDialogView : public QFrame {
    Q_OBJECT

  public:
    static constexpr int dialogWidth = 360;

    ConnectDeviceDialogView(DeviceConnectionProvider& connection, DialogHost& dialogs, Clock& clock,
                            QWidget* parent = nullptr);

    ConnectionBox* box() const { return box_; }

  private:
    ConnectionBox* box_;
};

// The connect dialog as the application opens and closes it. It registers the dialog with the
// window's host under `dialogName`: any control opens it by that name (or with
// showConnectDeviceDialog), and each opening first empties the USB port list and the
// Bluetooth lists, so that the user starts a search in the tab. It remembers the one dialog it
// opened last — not a name — and closeConnectDeviceDialog() closes exactly that dialog,
// wherever it stands, and forgets it: a second opening replaces the reference, and a close
// after the user dismissed that dialog closes nothing else (the failed removal is logged). The
// device link closes it through this after connecting.
//
// Register one per window host; it must outlive the host's use of the registration.
class ConnectDeviceDialog final : public ConnectDialogCloser {
  public:
    static constexpr const char* dialogName = "connect_device_dialog";
    // The barrier fades in over 200 ms, the panel eases in over 100 ms.
    static constexpr DialogEntrance entrance{std::chrono::milliseconds(200),
                                             std::chrono::milliseconds(100)};

    ConnectDeviceDialog(ViewDialogHost& dialogs, DeviceConnectionProvider& connection,
                        Clock& clock);

    // Opens the dialog without waiting for it.
    void showConnectDeviceDialog();
    void closeConnectDeviceDialog() override;

    // The dialog opened last and not yet closed through this; none after a close.
    ConnectDeviceDialogView* openDialog() const { return route_; }
    // Whether a reference is held (it may point at a dialog the user closed meanwhile).
    bool holdsRoute() const { return holdsRoute_; }

  private:
    QWidget* build();

    ViewDialogHost& dialogs_;
    DeviceConnectionProvider& connection_;
    Clock& clock_;
    QPointer<ConnectDeviceDialogView> route_;
    bool holdsRoute_ = false;
};

// Opens the connect dialog registered with the host, without waiting for it.
void showConnectDeviceDialog(DialogHost& dialogs);

}  // namespace vg
