#pragma once

#include "device/connected_device_source.h"
#include "device/force_data_container.h"
#include "platform/dialog_host.h"
#include "widgets/dialog_column.h"

class QLabel;
class QPushButton;

namespace vg {

// Asks the user to take every load off the device before its offsets are zeroed: the title
// and message for the connected device's kind (a plate, or no device, reads "Step off plates";
// every other kind "Zeroing needed"), the ready button `readyButton` and the skip link
// `skipButton`. It follows the live samples: the ready button is enabled once the container
// holds a recent sample, and the texts follow the device. Ready tares the container and
// closes; skip closes without taring. Neither gives a result.
class ZeroDeviceDialog : public DialogColumn {
    Q_OBJECT

  public:
    // `devices` may be null: then no device is known, as with none connected.
    ZeroDeviceDialog(DialogHost& host, ForceDataContainer& container,
                     const ConnectedDeviceSource* devices, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    QLabel* message() const { return message_; }
    QPushButton* readyButton() const { return ready_; }
    QPushButton* skipLink() const { return skip_; }

    // Tares the container and closes the dialog.
    void btnPressed();

  private:
    void refresh();

    DialogHost& host_;
    ForceDataContainer& container_;
    const ConnectedDeviceSource* devices_;
    QLabel* title_;
    QLabel* message_;
    QPushButton* ready_;
    QPushButton* skip_;
};

}  // namespace vg
