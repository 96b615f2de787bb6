/*
 * Holds the button logic shared by the tabs that list devices. A derived tab creates the drop-down
 * itself and calls addConnectButtons before refreshConnectBtn, since these pointers start as null.
 */
#include "shell/connection_list_tab.h"

#include <QVBoxLayout>

#include "device/device_connection_provider.h"
#include "l10n/app_localizations.h"
#include "shell/connect_action_button.h"
#include "shell/connect_device_dropdown.h"
#include "shell/connect_later_btn.h"
#include "shell/connect_style.h"

namespace vg {

ConnectionListTab::ConnectionListTab(DeviceConnectionProvider& connection, DialogHost& dialogs,
                                     Clock& clock, QWidget* parent)
    : QWidget(parent), connection_(connection), dialogs_(dialogs), clock_(clock) {}

// The connection is checked at the press, so one button serves both directions whatever its label
// last said.
void ConnectionListTab::connectBtnClicked() {
    if (connection_.isConnected()) {
        connection_.disconnect();
        return;
    }
    connectChosen();
}

void ConnectionListTab::addConnectButtons(QVBoxLayout* layout, int gap) {
    connectBtn_ = new ConnectActionButton(QStringLiteral("connectBtn"), 40, clock_,
                                          ConnectActionButton::scaledRing(0.6), this);
    layout->addWidget(connectBtn_);
    layout->addWidget(connect_style::gap(gap));
    connectLater_ = new ConnectLaterBtn(connection_, dialogs_,
                                        ConnectLaterBtn::Wording::followConnection, this);
    layout->addWidget(connectLater_, 0, Qt::AlignHCenter);
    // The slot is virtual, so an override in a derived tab receives the click.
    connect(connectBtn_, &QPushButton::clicked, this, &ConnectionListTab::connectBtnClicked);
}

void ConnectionListTab::showEntries(const QStringList& labels, int current) {
    const auto texts = AppLocalizations::of();
    dropdown_->setEntries(
        labels, current,
        connect_style::q(labels.empty() ? texts->noDevicesFound() : texts->selectDevice()));
}

// The limits hold for disconnecting too: while connected the caller must still pass true for the
// button to work, and during a recording it stays disabled. With a target but a scan running, it
// is disabled as well.
void ConnectionListTab::refreshConnectBtn(bool hasTarget) {
    const auto texts = AppLocalizations::of();
    const bool connecting = connection_.isConnecting();
    connectBtn_->setLabel(connect_style::q(connection_.isConnected() ? texts->disconnectButton()
                                                                     : texts->connectButton()));
    connectBtn_->setBusy(connecting);
    connectBtn_->setEnabled(hasTarget && !connection_.bleScanner().isScanning() && !connecting &&
                            !connection_.isLogging());
}

}  // namespace vg

#include "moc_connection_list_tab.cpp"
