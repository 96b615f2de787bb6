/*
 * Builds its whole notice once, in the constructor: the kind of the connected device is read there
 * and worked into a title and a message, stacked above an OK button. Nothing here listens for
 * later changes, so a device connected or lost while the dialog is open leaves the wording as it
 * was.
 */
#include "widgets/use_usb_for_firmware_update_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "device/connected_device_source.h"
#include "l10n/app_localizations.h"
#include "widgets/material_color.h"
#include "widgets/ok_button.h"

namespace vg {

namespace {

constexpr int kTextWidth = 280;

// Makes a label without a parent; the layout it is added to later hands it to the content widget,
// which then owns it. Plain text shows device names and translations literally and keeps the
// message's line breaks, which rich text would fold into spaces.
QLabel* text(const QString& objectName, int pixelSize, bool bold) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFixedWidth(kTextWidth);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
                             .arg(QColor::fromRgba(colors::lightText).name())
                             .arg(pixelSize)
                             .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal")));
    return label;
}

}  // namespace

UseUsbForFirmwareUpdateDialog::UseUsbForFirmwareUpdateDialog(DialogHost& host,
                                                             const ConnectedDeviceSource* devices,
                                                             QWidget* parent)
    : AlertDialogFrame(parent) {
    setObjectName(QStringLiteral("use_usb_for_firmware_update_dialog"));
    const auto device = devices != nullptr ? devices->connectedDevice() : nullptr;
    // A null source and a source without a device both end as "?", so the title and description
    // still get a kind to name.
    const std::string kind = device ? displayName(device->deviceType) : "?";
    const auto texts = AppLocalizations::of();

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    title_ = text(QStringLiteral("use_usb_title"), 18, true);
    title_->setText(QString::fromStdString(texts->firmwareUpdateRequiredTitle(kind)));
    message_ = text(QStringLiteral("use_usb_message"), 14, false);
    message_->setText(QString::fromStdString(texts->firmwareUpdateRequiredDescription(kind)) +
                      QStringLiteral("\n\n") +
                      QString::fromStdString(texts->useUsbForFirmwareUpdateDescription()));
    layout->addWidget(title_);
    layout->addWidget(message_);
    setContent(content);

    auto* ok = new OkButton(host, true);
    ok->setText(QString::fromStdString(texts->okButton()));
    ok->setObjectName(QStringLiteral("okButton"));
    addAction(ok);
}

}  // namespace vg

#include "moc_use_usb_for_firmware_update_dialog.cpp"
