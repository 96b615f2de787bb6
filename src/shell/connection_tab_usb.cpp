/*
 * Runs the USB tab, from searching for ports to connecting the chosen one. The search button
 * starts a detached scan and takes nothing back from it; ports, scanning flag and connected device
 * are read from the connection each time refresh runs. refresh follows the change signals of the
 * connection and of the picker, and settles the choice before it draws the list. A press on the
 * connect button is logged, then handed to the base class, for which connectChosen supplies the
 * USB part.
 */
#include "shell/connection_tab_usb.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "core/debug_log.h"
#include "device/device_connection_provider.h"
#include "l10n/app_localizations.h"
#include "platform/run_detached.h"
#include "shell/connect_action_button.h"
#include "shell/connect_device_dropdown.h"
#include "shell/connect_device_info.h"
#include "shell/connect_style.h"
#include "shell/connect_tab_choice.h"
#include "widgets/material_color.h"

namespace vg {

namespace {

using connect_style::q;

// Shared by the detached scan and the connect call, so both go under the same component name.
const char* const kUsbTabComponent = "ConnectionTabUsb";

}  // namespace

ConnectionTabUsb::ConnectionTabUsb(DeviceConnectionProvider& connection, DialogHost& dialogs,
                                   Clock& clock, QWidget* parent)
    : ConnectionListTab(connection, dialogs, clock, parent) {
    setObjectName(QStringLiteral("ConnectionTabUsb"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    deviceInfo_ = new ConnectDeviceInfo(ConnectDeviceInfo::Extent::usb, this);
    layout->addWidget(deviceInfo_);

    searchRow_ = new QWidget(this);
    searchRow_->setObjectName(QStringLiteral("usb_search_row"));
    auto* row = new QHBoxLayout(searchRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    scanBtn_ = new ConnectActionButton(QStringLiteral("scanBtn"), 46, clock_, {20, 2}, searchRow_);
    scanBtn_->setFill(connect_style::blue);
    scanBtn_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    scanBtn_->setMinimumWidth(96);
    dropdown_ =
        new ConnectDeviceDropdown(QStringLiteral("UsbDevicePickerDropdown"), 18, 18, searchRow_);
    row->addWidget(scanBtn_, 0, Qt::AlignVCenter);
    row->addWidget(dropdown_, 1);
    layout->addWidget(searchRow_);

    connectedName_ = connect_style::label(QStringLiteral("usb_connected_name"),
                                          connect_style::titlePixels, connect_style::white, 600);
    connectedName_->setContentsMargins(0, 16, 0, 16);
    layout->addWidget(connectedName_);

    addConnectButtons(layout, 20);

    // The click returns without waiting for the scan. What it finds reaches the tab through the
    // provider's port list, which refresh rereads.
    connect(scanBtn_, &QPushButton::clicked, this, [this] {
        runDetached(connection_.scanForUsbPorts(), kUsbTabComponent, "scanForUsbPorts");
    });
    connect(dropdown_, &ConnectDeviceDropdown::chosen, this, [this](int index) {
        // The list is read afresh at the moment of the pick, since a scan may have changed it.
        // With two ports, 0 and 1 are accepted, while -1 or 2 changes nothing.
        const auto& ports = connection_.usbProvider().availablePorts();
        if (index >= 0 && static_cast<std::size_t>(index) < ports.size())
            picker_.setChosenUsbPort(ports[static_cast<std::size_t>(index)]);
    });
    connect(&connection_, &DeviceConnectionProvider::changed, this, &ConnectionTabUsb::refresh);
    connect(&picker_, &ConnectionPickerProvider::changed, this, &ConnectionTabUsb::refresh);
    refresh();
}

// Stores the settled choice silently (the false), because refresh is itself a listener of the
// picker and would otherwise be entered again from within.
void ConnectionTabUsb::applyChoice() {
    picker_.setChosenUsbPort(
        connectTabChoice(picker_.chosenUsbPort(), connection_.usbProvider().availablePorts()),
        false);
}

void ConnectionTabUsb::refresh() {
    const auto texts = AppLocalizations::of();
    const bool connected = connection_.isConnected();
    const UsbProvider& usb = connection_.usbProvider();
    const auto& ports = usb.availablePorts();
    // Settled first, so that the current entry computed further down belongs to the ports as they
    // are now listed.
    applyChoice();

    deviceInfo_->refresh(connection_);
    // The row holds both the search button and the drop-down, so this one call hides the two
    // together.
    searchRow_->setVisible(!connected);
    scanBtn_->setLabel(q(texts->searchButton()));
    scanBtn_->setBusy(usb.isScanning());
    // Searching is also blocked while a connection is being made, though the busy look is kept for
    // the scan alone. Blocking it during a scan keeps a second click from starting another.
    scanBtn_->setEnabled(!connection_.isConnecting() && !usb.isScanning());

    // The drop-down gives way to the connected device's name.
    const auto device = connection_.connectedDevice();
    connectedName_->setVisible(device != nullptr);
    if (device != nullptr)
        connectedName_->setText(q(device->productName));
    // Each port reads as its device family's product name.
    const auto [labels, current] = connectTabLabels<AvailableUsbDevice>(
        ports, picker_.chosenUsbPort(),
        [](const AvailableUsbDevice& entry) { return q(entry.productName()); });
    showEntries(labels, current);
    // While connected the button serves to disconnect and needs no port, so an empty list must not
    // count against it. Unconnected, at least one port has to be listed.
    refreshConnectBtn(connected || !ports.empty());
}

void ConnectionTabUsb::connectBtnClicked() {
    DebugLog::write("_usbPageBtnClicked()");
    ConnectionListTab::connectBtnClicked();
}

// Supplies the connecting half of the button press; with no port chosen it returns before any call
// is run.
void ConnectionTabUsb::connectChosen() {
    const auto chosen = picker_.chosenUsbPort();
    if (!chosen)
        return;
    runConnectCall(dialogs_, kUsbTabComponent,
                   [this, &chosen] { connection_.connectToUsb(*chosen); });
}

}  // namespace vg

#include "moc_connection_tab_usb.cpp"
