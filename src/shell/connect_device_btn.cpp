/*
 * Opens the connect dialog on a click and is enabled only while no device is connected. The
 * provider's change signal runs refresh(), which reads the connection state anew each time. The
 * provider and the dialog host are used by reference, so both must outlive the button.
 */
#include "shell/connect_device_btn.h"

#include "device/device_connection_provider.h"
#include "l10n/app_localizations.h"
#include "shell/connect_device_dialog.h"
#include "shell/connect_style.h"
#include "widgets/app_theme.h"
#include "widgets/material_color.h"

namespace vg {

ConnectDeviceBtn::ConnectDeviceBtn(DeviceConnectionProvider& connection, DialogHost& dialogs,
                                   QWidget* parent)
    : QPushButton(parent), connection_(connection) {
    setObjectName(QStringLiteral("ConnectDeviceBtn"));
    setFixedHeight(buttonHeight);
    setCursor(Qt::PointingHandCursor);
    setFont(AppTheme::font(14, 600));
    setText(connect_style::q(AppLocalizations::of()->connectDeviceButton()));
    setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                       " border-radius: 8px; padding: 0 20px; }"
                       "QPushButton:disabled { background: %2; }")
            .arg(connect_style::cssColor(colors::action), connect_style::cssColor(colors::grey)));
    connect(this, &QPushButton::clicked, this, [&dialogs] { showConnectDeviceDialog(dialogs); });
    connect(&connection_, &DeviceConnectionProvider::changed, this, &ConnectDeviceBtn::refresh);
    // The signal reports only later changes, so a button created while a device is already
    // connected needs this call to start disabled.
    refresh();
}

void ConnectDeviceBtn::refresh() {
    setEnabled(!connection_.isConnected());
}

}  // namespace vg

#include "moc_connect_device_btn.cpp"
