#pragma once

#include <QFrame>
#include <QPointer>
#include <optional>

#include "device/firmware/firmware_option.h"
#include "platform/dialog_host.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace vg {

class DeviceConnectionProvider;
class FirmwareUpdateProvider;

// Offers the firmware update of the connected device (or, for `isBridge`, of the wireless hub
// it is reached through) and runs it: the versions now and after, then while updating a
// progress bar and the advice to keep the device connected, after a failure the uploader's
// error. The main button starts the update of the image the provider chooses; a success closes
// every dialog and shows the success snackbar at the top, a failure the error snackbar at the
// bottom, leaving the dialog open. It follows the provider and the device connection; it holds
// nothing but the last progress value reported. With no device connected it says so and offers
// no update; the main button works only when there is a device and an image to update it to.
//
// 330 wide with rounded corners; a click outside does not close it (registered so).
class FirmwareUpdateDialog : public QFrame {
    Q_OBJECT

  public:
    static constexpr int dialogWidth = 330;

    FirmwareUpdateDialog(DialogHost& host, FirmwareUpdateProvider& firmware,
                         DeviceConnectionProvider& connection, bool isBridge,
                         QWidget* parent = nullptr);

    bool isBridge() const { return isBridge_; }
    // Busy with a progress above 0.
    bool isUpdating() const;
    // The image the main button updates to; none when there is nothing to update to.
    std::optional<FirmwareOption> option() const;

    QLabel* title() const { return title_; }
    QLabel* description() const { return description_; }
    QWidget* versionsPanel() const { return versions_; }
    QLabel* deviceText() const { return deviceText_; }
    QLabel* currentVersion() const { return currentVersion_; }
    QLabel* requiredVersion() const { return requiredVersion_; }
    QWidget* progressPanel() const { return progressPanel_; }
    QProgressBar* progressBar() const { return progressBar_; }
    QLabel* progressText() const { return progressText_; }
    QWidget* errorPanel() const { return errorPanel_; }
    QLabel* errorText() const { return errorText_; }
    QLabel* durationText() const { return duration_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* mainButton() const { return main_; }

    // The main button's action.
    void startUpdate();

    // As tall as the wrapped texts need at the fixed width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void build();
    void refresh();

    DialogHost& host_;
    FirmwareUpdateProvider& firmware_;
    DeviceConnectionProvider& connection_;
    bool isBridge_;
    double progress_ = 0.0;

    QLabel* title_;
    QLabel* description_;
    QWidget* versions_;
    QLabel* deviceText_;
    QLabel* currentVersion_;
    QLabel* requiredVersion_;
    QWidget* progressPanel_;
    QProgressBar* progressBar_;
    QLabel* progressText_;
    QWidget* keepConnected_;
    QWidget* errorPanel_;
    QLabel* errorText_;
    QLabel* duration_;
    QPushButton* cancel_;
    QPushButton* main_;
};

}  // namespace vg
