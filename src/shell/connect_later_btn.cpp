/*
 * A link button that closes the top dialog and words itself by the connection state. The text is
 * computed in refresh(), which runs once at construction and then on each change the connection
 * reports.
 */
#include "shell/connect_later_btn.h"

#include "device/device_connection_provider.h"
#include "l10n/app_localizations.h"
#include "platform/dialog_host.h"
#include "shell/connect_style.h"

namespace vg {

ConnectLaterBtn::ConnectLaterBtn(DeviceConnectionProvider& connection, DialogHost& dialogs,
                                 Wording wording, QWidget* parent)
    : QPushButton(parent), connection_(connection), wording_(wording) {
    setObjectName(QStringLiteral("ConnectLaterBtn"));
    connect_style::styleLink(*this);
    // The lambda keeps a reference to the host, so the host must outlive the button.
    connect(this, &QPushButton::clicked, this, [&dialogs] { dialogs.closeTopDialog(); });
    connect(&connection_, &DeviceConnectionProvider::changed, this, &ConnectLaterBtn::refresh);
    // The signal reports later changes only; without this call the button would start without a
    // text.
    refresh();
}

void ConnectLaterBtn::refresh() {
    const auto texts = AppLocalizations::of();
    const bool close = wording_ == Wording::followConnection && connection_.isConnected();
    setText(connect_style::q(close ? texts->closeButton() : texts->connectLaterButton()));
}

}  // namespace vg

#include "moc_connect_later_btn.cpp"
