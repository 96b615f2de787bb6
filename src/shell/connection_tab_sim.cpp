/*
 * Builds the simulated-device tab and keeps it in step with the connection and with the tab's own
 * choice. A pick in the drop-down goes into the picker, and the change signal of the picker or of
 * the connection runs refresh, which settles the choice, switches between the drop-down and the
 * connected device's name, and hands labels and button state to the inherited helpers.
 * connectChosen later reads the choice back from the picker, so the widgets themselves hold no
 * selection that matters for connecting.
 */
#include "shell/connection_tab_sim.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "device/device_connection_provider.h"
#include "l10n/app_localizations.h"
#include "shell/connect_device_dropdown.h"
#include "shell/connect_later_btn.h"
#include "shell/connect_style.h"
#include "shell/connect_tab_choice.h"

namespace vg {

namespace {

using connect_style::q;

// The choice rule, the labels and the index from the drop-down all read this one list, so a
// position means the same device in each of them.
const std::vector<AvailableSimulatedDevice>& simTabDevices() {
    return SimulatedDeviceProvider::availableDevices();
}

}  // namespace

ConnectionTabSim::ConnectionTabSim(DeviceConnectionProvider& connection, DialogHost& dialogs,
                                   Clock& clock, QWidget* parent)
    : ConnectionListTab(connection, dialogs, clock, parent) {
    setObjectName(QStringLiteral("ConnectionTabSim"));
    const auto texts = AppLocalizations::of();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    description_ = connect_style::label(QStringLiteral("simulatedDevicesDescription"),
                                        connect_style::bodyPixels, connect_style::grey);
    description_->setText(q(texts->simulatedDevicesDescription()));
    description_->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(description_);

    dropdown_ = new ConnectDeviceDropdown(QStringLiteral("SimDevicePickerDropdown"), 18, 18, this);
    layout->addWidget(dropdown_);

    connectedBlock_ = new QWidget(this);
    connectedBlock_->setObjectName(QStringLiteral("isConnectedText"));
    auto* block = new QVBoxLayout(connectedBlock_);
    block->setContentsMargins(0, 20, 0, 20);
    block->setSpacing(8);
    connectedName_ = connect_style::label(QStringLiteral("sim_connected_name"),
                                          connect_style::titlePixels, connect_style::white, 600);
    connectedCaption_ =
        connect_style::label(QStringLiteral("sim_connected_caption"), connect_style::smallPixels,
                             connect_style::dimmedWhite);
    connectedCaption_->setText(q(texts->simulatedDevice()));
    block->addWidget(connectedName_);
    block->addWidget(connectedCaption_);
    layout->addWidget(connectedBlock_);

    addConnectButtons(layout, 10);
    connectLater_->setObjectName(QStringLiteral("connectLaterBtn"));

    // An index outside the list is ignored: with one device, 0 is taken, while -1 or 1 leaves the
    // choice as it was.
    connect(dropdown_, &ConnectDeviceDropdown::chosen, this, [this](int index) {
        const auto& devices = simTabDevices();
        if (index >= 0 && static_cast<std::size_t>(index) < devices.size())
            picker_.setChosenSimDevice(devices[static_cast<std::size_t>(index)]);
    });
    connect(&connection_, &DeviceConnectionProvider::changed, this, &ConnectionTabSim::refresh);
    connect(&picker_, &ConnectionPickerProvider::changed, this, &ConnectionTabSim::refresh);
    // The first refresh waits until the widgets it touches exist. Without it, the drop-down and
    // the connected block would both stay visible until the next change.
    refresh();
}

// The false keeps the picker from notifying. refresh listens to the picker and calls this method,
// so a notification from here would lead straight back into refresh.
void ConnectionTabSim::applyChoice() {
    picker_.setChosenSimDevice(connectTabChoice(picker_.chosenSimDevice(), simTabDevices()), false);
}

void ConnectionTabSim::refresh() {
    const bool connected = connection_.isConnected();
    const auto& devices = simTabDevices();
    // Must come before the labels are made, because the current entry is worked out from the
    // choice settled here.
    applyChoice();

    description_->setVisible(!connected);
    // The drop-down and the name block both hang on this one pointer, so exactly one of them is
    // shown, and the name is read from a device that exists.
    const auto device = connection_.connectedDevice();
    dropdown_->setVisible(device == nullptr);
    connectedBlock_->setVisible(device != nullptr);
    if (device != nullptr)
        connectedName_->setText(q(device->productName));
    const auto [labels, current] = connectTabLabels<AvailableSimulatedDevice>(
        devices, picker_.chosenSimDevice(),
        [](const AvailableSimulatedDevice& entry) { return q(entry.name()); });
    showEntries(labels, current);
    refreshConnectBtn(!devices.empty());
}

void ConnectionTabSim::connectChosen() {
    const auto chosen = picker_.chosenSimDevice();
    // Without a choice the press ends here, before anything is dereferenced or run.
    if (!chosen)
        return;
    runConnectCall(dialogs_, "ConnectionTabSim",
                   [this, &chosen] { connection_.connectToSimDevice(*chosen); });
}

}  // namespace vg

#include "moc_connection_tab_sim.cpp"
