/*
 * Keeps a flat button in step with the connected device, the organisation and the language. The
 * change signals of all three lead to one refresh, which reads the providers afresh and rewrites
 * the text, its colour and which children are visible, so no connection state is stored here. A
 * click takes a path of its own and opens the connect dialog in a detached coroutine.
 */
#include "shell/connected_device_status.h"

#include <QHBoxLayout>
#include <QLabel>

#include "account/organisation_provider.h"
#include "device/device_connection_provider.h"
#include "device/known_serial_number.h"
#include "l10n/localization_scope.h"
#include "platform/dialog_host.h"
#include "platform/run_detached.h"
#include "shell/battery_status_icon.h"
#include "shell/rssi_indicator.h"
#include "shell/shell_texts.h"
#include "widgets/material_icons.h"
#include "widgets/typeface.h"

namespace vg {

ConnectedDeviceStatus::ConnectedDeviceStatus(DeviceConnectionProvider& devices,
                                             OrganisationProvider& organisation,
                                             DialogHost& dialogs, Clock& clock, QWidget* parent)
    : QPushButton(parent),
      devices_(devices),
      organisation_(organisation),
      dialogs_(dialogs),
      text_(new QLabel),
      gear_(new QLabel),
      battery_(new BatteryStatusIcon(devices, clock)),
      rssi_(new RssiIndicator) {
    setObjectName(QStringLiteral("connected_device_status"));
    text_->setObjectName(QStringLiteral("device_status_text"));
    gear_->setObjectName(QStringLiteral("device_status_gear"));
    text_->setFont(Typeface::font(12));
    // The children let the mouse through, so the button itself is the widget under the cursor
    // wherever a press or hover lands on it.
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    gear_->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("settings"), 16, QColor::fromRgba(notConnectedColor)));
    gear_->setAttribute(Qt::WA_TransparentForMouseEvents);
    battery_->setAttribute(Qt::WA_TransparentForMouseEvents);
    rssi_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    row->addWidget(text_);
    row->addWidget(gear_);
    row->addWidget(battery_);
    row->addWidget(rssi_);
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    setStyleSheet(QStringLiteral(
        "QPushButton#connected_device_status { background: transparent; border: none;"
        " border-radius: 18px; min-height: 36px; }"
        "QPushButton#connected_device_status:hover { background: rgba(255,255,255,0.08); }"));
    connect(this, &QPushButton::clicked, this, &ConnectedDeviceStatus::showConnectDeviceDialog);
    connect(&devices_, &DeviceConnectionProvider::changed, this, &ConnectedDeviceStatus::refresh);
    connect(&organisation_, &OrganisationProvider::changed, this, &ConnectedDeviceStatus::refresh);
    connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
            &ConnectedDeviceStatus::refresh);
    // The signals report later changes only; this call sets the first state.
    refresh();
}

// With product name "X" and serial "12", an administrator reads "X (12)" and others read "X".
// Connected without a device object gives an empty text.
QString ConnectedDeviceStatus::statusText() const {
    if (!devices_.isConnected())
        return shellText(shellTexts()->deviceNotConnected());
    const std::shared_ptr<const Device> device = devices_.connectedDevice();
    QString text = device ? QString::fromStdString(device->productName) : QString();
    // A device without a serial (an unprogrammed bridge) shows no "(?)".
    const std::optional<std::string> serial = device ? knownSerialNumber(*device) : std::nullopt;
    if (organisation_.isAdmin() && serial)
        text += QStringLiteral(" (") + QString::fromStdString(*serial) + QStringLiteral(")");
    return text;
}

void ConnectedDeviceStatus::refresh() {
    const bool connected = devices_.isConnected();
    text_->setText(statusText());
    text_->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(QColor::fromRgba(connected ? connectedColor : notConnectedColor).name()));
    gear_->setVisible(!connected);
    if (!connected) {
        battery_->hide();
    } else {
        battery_->setVisible(devices_.batteryLevel().has_value());
    }
    const std::optional<int> rssi = devices_.rssi();
    rssi_->setVisible(connected && rssi.has_value());
    if (rssi)
        rssi_->setRssi(*rssi);
    // A box layout gives hidden children no room, so the width is measured after the visibility
    // changes above. It has to be set by hand because QPushButton takes its size hint from its own
    // text and icon, not from a layout inside it.
    const int width = layout()->sizeHint().width();
    setMinimumWidth(width);
    updateGeometry();
}

void ConnectedDeviceStatus::showConnectDeviceDialog() {
    // The dialog host is a parameter rather than a capture. The lambda object is gone after this
    // statement while its coroutine may still be suspended, and parameters live in the coroutine
    // frame.
    runDetached(
        [](DialogHost& dialogs) -> QCoro::Task<> {
            QString name = QString::fromLatin1(connectDialogName);
            QVariantMap noArguments;
            co_await dialogs.openDialog(std::move(name), std::move(noArguments));
        }(dialogs_),
        "ConnectedDeviceStatus", "connect dialog");
}

}  // namespace vg

#include "moc_connected_device_status.cpp"
