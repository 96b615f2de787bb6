// The connect dialog: its three tabs (USB after a search that finds nothing, Bluetooth with the
// simulated hub and cable in range, the simulated devices), connecting "Stadex", and the dialog
// opened again on the connected device.
#include <QLabel>
#include <QTest>

#include "app/app_root.h"
#include "app/service_registry.h"
#include "device/device_connection_provider.h"
#include "shell/connect_action_button.h"
#include "shell/connect_device_dialog.h"
#include "shell/connect_device_dropdown.h"
#include "shell/connect_later_btn.h"
#include "shell/connected_device_status.h"
#include "shell/connection_box.h"
#include "shell/connection_tab_ble.h"
#include "shell/connection_tab_sim.h"
#include "shell/connection_tab_usb.h"
#include "shell/ov_app_bar.h"
#include "shell/recording_page.h"
#include "tour_context.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

namespace {

DeviceConnectionProvider& connectFacade(TourContext& context) {
    return context.app->registry().get<DeviceConnectionProvider>();
}

// Null when no dialog is open or another kind of dialog is on top. The steps look the box up
// afresh through this function, so a closed dialog shows as null rather than as a stale pointer.
ConnectionBox* connectBox(TourContext& context) {
    auto* view = qobject_cast<ConnectDeviceDialogView*>(context.app->dialogHost().topDialog());
    return view != nullptr ? view->box() : nullptr;
}

// Null when the dialog is closed and also when a tab of another type is current. The steps rely on
// this to test which tab is showing, not just to reach it.
template <typename Tab>
Tab* connectTab(TourContext& context) {
    ConnectionBox* box = connectBox(context);
    return box != nullptr ? qobject_cast<Tab*>(box->currentTab()) : nullptr;
}

// Throws when the dialog is not open. Events are processed after the click so that whatever it
// posted is handled before the caller asks for the current tab.
void selectConnectTab(TourContext& context, int index) {
    ConnectionBox* box = connectBox(context);
    if (box == nullptr)
        throw std::runtime_error("the connect dialog is not open");
    QTest::mouseClick(box->tabButton(index), Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Collects the plain texts in list order, so that the checks can compare names and order in one go
// and put the whole list into their message.
QStringList connectEntries(const ConnectDeviceDropdown& dropdown) {
    QStringList entries;
    for (int i = 0; i < dropdown.count(); ++i)
        entries << dropdown.plainText(i);
    return entries;
}

void connectTourOpenUsbAndSearch(TourContext& context) {
    // The road of the user: the device status in the app bar.
    RecordingPage* page = context.app->root()->recordingPage();
    if (page == nullptr)
        throw std::runtime_error("no recording page");
    QTest::mouseClick(page->appBar()->deviceStatus(), Qt::LeftButton);
    // The result of this wait is not tested: if the dialog never opens, connectTab() returns null
    // and the throw below reports it.
    Tour::waitUntil([&] { return connectBox(context) != nullptr; });
    auto* usb = connectTab<ConnectionTabUsb>(context);
    if (usb == nullptr)
        throw std::runtime_error("the dialog did not open on the USB tab");
    QTest::mouseClick(usb->scanBtn(), Qt::LeftButton);
    // A search that runs too long is not reported here either; the check of this step starts by
    // asking whether it is still scanning.
    Tour::waitUntil([&] { return !connectFacade(context).usbProvider().isScanning(); });
}

// The order of the tests matters for the message. An empty list and the hint are a search result
// only once the search has ended, so the scanning state comes first; the first failing test
// supplies the text, and an empty string means the step passed.
QString connectTourCheckUsbFoundNothing(TourContext& context) {
    auto* usb = connectTab<ConnectionTabUsb>(context);
    if (usb == nullptr)
        return QStringLiteral("no USB tab");
    if (connectFacade(context).usbProvider().isScanning())
        return QStringLiteral("the search did not end");
    if (usb->dropdown()->count() != 0)
        return QStringLiteral("ports listed: ") + connectEntries(*usb->dropdown()).join(", ");
    if (usb->dropdown()->hint() != QLatin1String("No devices found"))
        return QStringLiteral("hint: ") + usb->dropdown()->hint();
    if (usb->connectBtn()->isEnabled())
        return QStringLiteral("connect is enabled without a port");
    if (connectFacade(context).isConnected())
        return QStringLiteral("a device is connected");
    return {};
}

// Leaves the scan running on purpose: the check expects it to be active, and the simulated-devices
// step stops it.
void connectTourScanBluetooth(TourContext& context) {
    selectConnectTab(context, ConnectionBox::bleTab);
    auto* ble = connectTab<ConnectionTabBle>(context);
    if (ble == nullptr || ble->normalInterface() == nullptr)
        throw std::runtime_error("no Bluetooth tab with the adapter on");
    QTest::mouseClick(ble->normalInterface()->startScanBtn(), Qt::LeftButton);
    // Waits for the number of entries only. Their names and order are compared in the check, which
    // then reports what was listed if the wait ran out.
    Tour::waitUntil([&] { return ble->normalInterface()->dropdown()->count() == 2; });
}

QString connectTourCheckBluetoothListed(TourContext& context) {
    auto* ble = connectTab<ConnectionTabBle>(context);
    BleNormalInterface* body = ble != nullptr ? ble->normalInterface() : nullptr;
    if (body == nullptr)
        return QStringLiteral("no Bluetooth tab");
    const QStringList entries = connectEntries(*body->dropdown());
    // Compared as a whole list, so an additional device or a different order fails too.
    const QStringList wanted{"Tenvo", "Stadex (PL-240042)"};
    if (entries != wanted)
        return QStringLiteral("listed: ") + entries.join(", ");
    if (body->dropdown()->currentIndex() != 0)
        return QStringLiteral("the first device is not chosen");
    // The running scan and the "Stop" label on its button are tested as a pair, because the next
    // step clicks that same button to end the scan.
    if (!connectFacade(context).bleScanner().isScanning())
        return QStringLiteral("the scan is not running");
    if (body->startScanBtn()->text() != QLatin1String("Stop"))
        return QStringLiteral("scan button: ") + body->startScanBtn()->text();
    // isVisibleTo() asks whether the note would show along with its tab body, so the answer does
    // not depend on the windows above it being shown.
    if (!body->stadexWirelessNote()->isVisibleTo(body))
        return QStringLiteral("no note on the plate's Bluetooth box");
    if (connectFacade(context).isConnected())
        return QStringLiteral("a device is connected");
    return {};
}

void connectTourShowSimulatedDevices(TourContext& context) {
    // The scan stops first; the simulated tab cannot connect while it runs.
    auto* ble = connectTab<ConnectionTabBle>(context);
    // The button both starts and stops the scan. Without the isScanning() test, a click on an idle
    // tab would start a new scan and the wait below would be for the wrong thing.
    if (ble != nullptr && ble->normalInterface() != nullptr &&
        connectFacade(context).bleScanner().isScanning()) {
        QTest::mouseClick(ble->normalInterface()->startScanBtn(), Qt::LeftButton);
        Tour::waitUntil([&] { return !connectFacade(context).bleScanner().isScanning(); });
    }
    selectConnectTab(context, ConnectionBox::simTab);
}

QString connectTourCheckSimulatedDevices(TourContext& context) {
    auto* sim = connectTab<ConnectionTabSim>(context);
    if (sim == nullptr)
        return QStringLiteral("no simulated tab");
    const QStringList entries = connectEntries(*sim->dropdown());
    // The order counts here as well: index 0 has to be "Stadex", since the following step presses
    // connect without choosing an entry itself.
    if (entries != QStringList{"Stadex", "Stadex (single plate)", "Adlox", "Tenvo"})
        return QStringLiteral("listed: ") + entries.join(", ");
    if (sim->dropdown()->currentIndex() != 0)
        return QStringLiteral("\"Stadex\" is not chosen");
    if (!sim->connectBtn()->isEnabled())
        return QStringLiteral("connect is disabled");
    return {};
}

void connectTourConnectStadex(TourContext& context) {
    auto* sim = connectTab<ConnectionTabSim>(context);
    if (sim == nullptr)
        throw std::runtime_error("no simulated tab");
    QTest::mouseClick(sim->connectBtn(), Qt::LeftButton);
    // Tested straight after the click, before any waiting: the click itself has to put the button
    // and the provider into their progress states. Waiting first could let the connection finish
    // and miss them.
    if (!sim->connectBtn()->isBusy() || !connectFacade(context).isConnecting())
        throw std::runtime_error("connect shows no progress");
    // Both conditions are needed, because the device can be connected while the dialog is still
    // open. A timeout is left for the check to report.
    Tour::waitUntil([&] {
        return connectFacade(context).isConnected() &&
               context.app->dialogHost().openDialogs().isEmpty();
    });
}

QString connectTourCheckStadexConnected(TourContext& context) {
    DeviceConnectionProvider& facade = connectFacade(context);
    if (!facade.isConnected() || facade.connectedDevice() == nullptr)
        return QStringLiteral("not connected");
    // A device named "Stadex" that is not simulated fails too; the message then reads "connected
    // to Stadex".
    if (facade.connectedDevice()->productName != "Stadex" || !facade.connectedDevice()->isSimulated)
        return QStringLiteral("connected to ") +
               QString::fromStdString(facade.connectedDevice()->productName);
    if (!context.app->dialogHost().openDialogs().isEmpty())
        return QStringLiteral("still open: ") + context.app->dialogHost().openDialogs().join(", ");
    return {};
}

// Once connected, the tab reuses its two buttons: connect reads "Disconnect" and connect-later
// reads "Close". The tab bar has to be hidden, so the other tabs cannot be reached from here.
QString connectTourCheckReopenedOnConnectedDevice(TourContext& context) {
    ConnectionBox* box = connectBox(context);
    auto* sim = connectTab<ConnectionTabSim>(context);
    if (box == nullptr || sim == nullptr)
        return QStringLiteral("the dialog does not show the simulated tab");
    if (box->tabBar()->isVisibleTo(box))
        return QStringLiteral("the tab bar shows while connected");
    if (sim->connectedName()->text() != QLatin1String("Stadex") ||
        sim->connectedCaption()->text() != QLatin1String("Simulated device"))
        return QStringLiteral("shows ") + sim->connectedName()->text();
    if (sim->connectBtn()->text() != QLatin1String("Disconnect") ||
        sim->connectLaterBtn()->text() != QLatin1String("Close"))
        return QStringLiteral("buttons: ") + sim->connectBtn()->text() + ", " +
               sim->connectLaterBtn()->text();
    return {};
}

void connectTourCloseAndDisconnect(TourContext& context) {
    // This button reads "Close" while a device is connected. If the tab is not showing, the click
    // is left out but the device is still disconnected.
    if (auto* sim = connectTab<ConnectionTabSim>(context))
        QTest::mouseClick(sim->connectLaterBtn(), Qt::LeftButton);
    connectFacade(context).disconnect();
    Tour::waitUntil([&] { return !connectFacade(context).isConnected(); });
}

}  // namespace

// The steps build on each other and must keep this order. The first opens the dialog that the next
// three work in, connecting closes it, and the fifth opens it again on the connected device. The
// last one leaves no dialog and no connection behind.
std::vector<TourStep> connectSteps() {
    return {
        {"connect-dialog-usb-search", connectTourOpenUsbAndSearch, connectTourCheckUsbFoundNothing},
        {"connect-dialog-bluetooth", connectTourScanBluetooth, connectTourCheckBluetoothListed},
        {"connect-dialog-simulated", connectTourShowSimulatedDevices,
         connectTourCheckSimulatedDevices},
        {"connect-simulated-stadex", connectTourConnectStadex, connectTourCheckStadexConnected},
        {"connect-dialog-connected",
         [](TourContext& context) {
             // Opened by a direct call this time; the way through the app bar is covered by the
             // first step.
             showConnectDeviceDialog(context.app->dialogHost());
             QCoreApplication::processEvents();
         },
         connectTourCheckReopenedOnConnectedDevice},
        {"connect-dialog-closed", connectTourCloseAndDisconnect,
         [](TourContext& context) {
             if (!context.app->dialogHost().openDialogs().isEmpty())
                 return QStringLiteral("still open: ") +
                        context.app->dialogHost().openDialogs().join(", ");
             return connectFacade(context).isConnected() ? QStringLiteral("still connected")
                                                         : QString();
         }},
    };
}

}  // namespace vg::tour
