/*
 * Fills a dialog column with a title, a message and two buttons, then keeps them in step with the
 * force samples. The constructor creates the widgets first and calls refresh() last, because
 * refresh() writes to them; after that each last10SamplesUpdated signal runs it again. A click on
 * the ready button goes through btnPressed().
 */
#include "widgets/zero_device_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "l10n/app_localizations.h"

namespace vg {

ZeroDeviceDialog::ZeroDeviceDialog(DialogHost& host, ForceDataContainer& container,
                                   const ConnectedDeviceSource* devices, QWidget* parent)
    : DialogColumn(parent), host_(host), container_(container), devices_(devices) {
    setObjectName(QStringLiteral("zero_device_dialog"));
    title_ = addTitle(QStringLiteral("zero_device_title"));
    message_ = addMessage(QStringLiteral("zero_device_message"));
    ready_ = addWideButton(QStringLiteral("readyButton"));
    skip_ = addLink(QStringLiteral("skipButton"));
    const auto texts = AppLocalizations::of();
    ready_->setText(QString::fromStdString(texts->readyButton()));
    skip_->setText(QString::fromStdString(texts->skipButton()));
    connect(ready_, &QPushButton::clicked, this, &ZeroDeviceDialog::btnPressed);
    connect(skip_, &QPushButton::clicked, this, [this] { host_.closeTopDialog(); });
    connect(&container_, &ForceDataContainer::last10SamplesUpdated, this,
            &ZeroDeviceDialog::refresh);
    refresh();
}

void ZeroDeviceDialog::refresh() {
    const auto device = devices_ != nullptr ? devices_->connectedDevice() : nullptr;
    // No device takes the plate wording; testing for null first also keeps deviceType from being
    // read through a null pointer.
    const bool plate = device == nullptr || device->deviceType == DeviceType::plate;
    const auto texts = AppLocalizations::of();
    title_->setText(
        QString::fromStdString(plate ? texts->stepOffPlatesTitle() : texts->zeroingNeededTitle()));
    message_->setText(QString::fromStdString(plate ? texts->stepOffPlatesMessage()
                                                   : texts->zeroingNeededMessage()));
    ready_->setEnabled(!container_.last10Samples().empty());
}

// Public, so it can be called while the button is disabled; hence its own check for samples.
void ZeroDeviceDialog::btnPressed() {
    // Whatever the container holds now is taken as zero; the dialog does not judge stability.
    if (container_.last10Samples().empty())
        return;
    // Tare before closing: the close may resume the code that opened the dialog.
    container_.tare();
    host_.closeTopDialog();
}

}  // namespace vg

#include "moc_zero_device_dialog.cpp"
