#pragma once

#include "platform/dialog_host.h"
#include "widgets/alert_dialog_frame.h"

class QLabel;

namespace vg {

class ConnectedDeviceSource;

// Tells the user that the connected device needs a firmware update that only a USB connection
// can bring: the title and description for its kind, the advice to connect by USB and one OK
// button that closes it.
class UseUsbForFirmwareUpdateDialog : public AlertDialogFrame {
    Q_OBJECT

  public:
    // `devices` may be null: no device is known.
    UseUsbForFirmwareUpdateDialog(DialogHost& host, const ConnectedDeviceSource* devices,
                                  QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    QLabel* message() const { return message_; }

  private:
    QLabel* title_;
    QLabel* message_;
};

}  // namespace vg
