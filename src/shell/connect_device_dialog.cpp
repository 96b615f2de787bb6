/*
 * Builds the connect dialog's panel, registers it with the window's dialog host and closes exactly
 * the instance opened last. The registration gives the host a lambda that calls build(), which
 * empties both device lists, creates the view and keeps it in route_. Opening runs as a detached
 * coroutine, so the caller returns at once. Closing goes through route_, a QPointer that turns
 * null by itself when the view is destroyed; holdsRoute_ still tells that an opening took place.
 */
#include "shell/connect_device_dialog.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/debug_log.h"
#include "device/device_connection_provider.h"
#include "platform/run_detached.h"
#include "shell/connection_box.h"
#include "widgets/material_color.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

const char* const kConnectDialogComponent = "ConnectDeviceDialog";

// Opens the dialog and waits for it to close; nobody waits for this.
QCoro::Task<> runConnectDialog(DialogHost& dialogs) {
    QString name = QString::fromLatin1(ConnectDeviceDialog::dialogName);
    QVariantMap noArguments;
    co_await dialogs.openDialog(std::move(name), std::move(noArguments));
}

}  // namespace

ConnectDeviceDialogView::ConnectDeviceDialogView(DeviceConnectionProvider& connection,
                                                 DialogHost& dialogs, Clock& clock, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("connect_device_dialog"));
    setFixedWidth(dialogWidth);
    setAttribute(Qt::WA_StyledBackground, true);
    // The selector names this object because labels are QFrames too: a bare QFrame rule would give
    // the children the panel's background and rounded corners.
    setStyleSheet(QStringLiteral("QFrame#connect_device_dialog { background: %1;"
                                 " border-radius: 16px; }")
                      .arg(QColor::fromRgba(colors::panel).name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    box_ = new ConnectionBox(connection, dialogs, clock, this);
    layout->addWidget(box_);
}

ConnectDeviceDialog::ConnectDeviceDialog(ViewDialogHost& dialogs,
                                         DeviceConnectionProvider& connection, Clock& clock)
    : dialogs_(dialogs), connection_(connection), clock_(clock) {
    dialogs_.registerDialog(QString::fromLatin1(dialogName),
                            {[this](const QVariantMap&) { return build(); }, true, entrance});
}

QWidget* ConnectDeviceDialog::build() {
    // Every opening starts with empty lists: the user searches in the tab.
    connection_.clearAvailableUsbPorts();
    connection_.clearBleScanResults();
    auto* view = new ConnectDeviceDialogView(connection_, dialogs_, clock_);
    route_ = view;
    holdsRoute_ = true;
    return view;
}

void ConnectDeviceDialog::showConnectDeviceDialog() {
    vg::showConnectDeviceDialog(dialogs_);
}

void ConnectDeviceDialog::closeConnectDeviceDialog() {
    // Nothing was opened, or it was already closed here: that is no event worth logging, unlike a
    // view that vanished by itself.
    if (!holdsRoute_)
        return;
    // The reference is forgotten before the host is asked to close, so a second close arriving
    // meanwhile returns at the check above.
    const QPointer<ConnectDeviceDialogView> route = route_;
    route_ = nullptr;
    holdsRoute_ = false;
    if (route.isNull() || !dialogs_.closeDialogShowing(route.data()))
        DebugLog::write(kConnectDialogComponent, "The connect dialog is no longer open");
}

void showConnectDeviceDialog(DialogHost& dialogs) {
    runDetached(runConnectDialog(dialogs), kConnectDialogComponent, "openDialog");
}

}  // namespace vg

#include "moc_connect_device_dialog.cpp"
