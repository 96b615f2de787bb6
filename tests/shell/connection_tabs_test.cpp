// The USB and simulated-device tabs of the connect dialog over the device link rig: the
// lists, the choice rule, the buttons' conditions and the connected details.
#include <QPointer>
#include <QPushButton>
#include <cmath>
#include <functional>

#include "connect_dialog_fixture.h"
#include "device/device_connection_provider.h"
#include "shell/connect_action_button.h"
#include "shell/connect_device_dropdown.h"
#include "shell/connect_device_info.h"
#include "shell/connect_later_btn.h"
#include "shell/connection_tab_sim.h"
#include "shell/connection_tab_usb.h"
#include "support/task_result.h"
#include "widgets/circular_progress.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::ConnectDialogTest;
using test::SimulatedDevicePeer;

// Every port gets the same vendor and product id, so the tests tell ports apart by name, serial
// and description alone. Leaving out the serial gives a port that reports none.
SerialPortInfo connectTestPort(std::string name, std::optional<std::string> serial,
                               std::optional<std::string> description = std::nullopt) {
    SerialPortInfo info;
    info.name = std::move(name);
    info.usbVendorId = 0x0403;
    info.usbProductId = 0x6015;
    info.usbSerial = std::move(serial);
    info.description = std::move(description);
    return info;
}

class UsbTabTest : public ConnectDialogTest {
  protected:
    // Null when another tab is current. It is looked up on each call, so a test that calls it
    // again after connecting or disconnecting gets the tab shown at that moment.
    ConnectionTabUsb* usb() const { return tab<ConnectionTabUsb>(); }

    // Presses Search and waits until the search has ended.
    void search() {
        // Needs the dialog open on the USB tab with no connection, since the button is hidden once
        // a device is connected.
        QTest::mouseClick(usb()->scanBtn(), Qt::LeftButton);
        settle();
        // The search runs in real time, so this waits with the event loop and not by moving the
        // rig's clock. A failed ASSERT here leaves only this helper: the calling test goes on and
        // reports its own failures.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !rig_.facade->usbProvider().isScanning(); }, 30'000));
        settle();
    }

    // Starts a Bluetooth scan (nothing in range) and waits until it runs.
    void startBluetoothScan() {
        // The scan goes on after this helper returns, until the test stops it.
        auto started = rig_.start(rig_.facade->bleScanner().startScan());
        ASSERT_TRUE(runUntil([&] { return rig_.facade->bleScanner().isScanning(); }, 1s));
    }
};

// Covers three searches in one opening: one that finds nothing, one that finds two ports, and one
// after the user has picked the second. Each search must replace the list and reset the choice.
TEST_F(UsbTabTest, ASearchListsThePortsAndChoosesTheFirstFoundEachTime) {
    open();
    ASSERT_NE(usb(), nullptr);
    EXPECT_EQ(usb()->scanBtn()->height(), 46);
    EXPECT_EQ(usb()->scanBtn()->text(), "Search");
    EXPECT_EQ(usb()->connectBtn()->height(), 40);
    EXPECT_EQ(usb()->connectBtn()->text(), "Connect");
    EXPECT_EQ(usb()->connectLaterBtn()->text(), "Connect later");
    EXPECT_TRUE(usb()->connectLaterBtn()->font().underline());
    EXPECT_EQ(usb()->dropdown()->floatingLabel()->text(), "Device");

    // Nothing found: the empty-list hint, nothing to connect.
    search();
    // With an empty list the index is -1, which means that nothing is chosen, and that alone keeps
    // Connect disabled.
    EXPECT_EQ(usb()->dropdown()->count(), 0);
    EXPECT_EQ(usb()->dropdown()->currentIndex(), -1);
    EXPECT_EQ(usb()->dropdown()->hint(), "No devices found");
    EXPECT_FALSE(usb()->connectBtn()->isEnabled());

    // The first port gives only a serial and is listed as "Stadex"; the second gives only a
    // description and is listed as "Tenvo". Both are added with the dialog open and appear with
    // the next search.
    rig_.ports.addPort(connectTestPort("/dev/ttyUSB0", "PL-R010124-0001"));
    rig_.ports.addPort(connectTestPort("/dev/ttyUSB1", std::nullopt, "Tenvo"));
    // Pressed directly and not through search(), which would return only after the busy state
    // checked next is over.
    QTest::mouseClick(usb()->scanBtn(), Qt::LeftButton);
    // While searching: the ring in place of the label, the button disabled.
    EXPECT_TRUE(usb()->scanBtn()->isBusy());
    EXPECT_FALSE(usb()->scanBtn()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig_.facade->usbProvider().isScanning(); }, 30'000));
    settle();
    EXPECT_FALSE(usb()->scanBtn()->isBusy());
    ASSERT_EQ(usb()->dropdown()->count(), 2);
    EXPECT_EQ(usb()->dropdown()->plainText(0), "Stadex");
    EXPECT_EQ(usb()->dropdown()->plainText(1), "Tenvo");
    EXPECT_EQ(usb()->dropdown()->currentIndex(), 0);
    EXPECT_EQ(usb()->picker().chosenUsbPort()->portName(), "/dev/ttyUSB0");
    EXPECT_TRUE(usb()->connectBtn()->isEnabled());
    screenshot("connect_dialog_usb_ports");

    // The user's choice holds until the next search, which starts again from the first port.
    emit usb()->dropdown()->comboBox()->activated(1);
    settle();
    EXPECT_EQ(usb()->picker().chosenUsbPort()->portName(), "/dev/ttyUSB1");
    // A port without a serial carries "?" in its place. The connected details must not show this
    // mark, which the test of connected devices checks.
    EXPECT_EQ(usb()->picker().chosenUsbPort()->serialNumber(), "?");
    EXPECT_EQ(usb()->dropdown()->currentIndex(), 1);
    search();
    EXPECT_EQ(usb()->picker().chosenUsbPort()->portName(), "/dev/ttyUSB0");
    EXPECT_EQ(usb()->dropdown()->currentIndex(), 0);
}

// The search and the check before the scan make sure that a device is chosen and Connect is
// enabled. The change afterwards can then only come from the scan.
TEST_F(UsbTabTest, ARunningBluetoothScanDisablesConnect) {
    rig_.ports.addPort(connectTestPort("/dev/ttyUSB0", "PL-R010124-0001"));
    open();
    search();
    ASSERT_TRUE(usb()->connectBtn()->isEnabled());
    startBluetoothScan();
    EXPECT_FALSE(usb()->connectBtn()->isEnabled());
    auto stopped = rig_.start(rig_.facade->bleScanner().stopScan());
    ASSERT_TRUE(runUntil([&] { return !rig_.facade->bleScanner().isScanning(); }, 1s));
    // The choice made before the scan is still there, so the button comes back without a new
    // search.
    EXPECT_TRUE(usb()->connectBtn()->isEnabled());
}

// A device of ours on a simulated port, connected through the tab.
struct UsbConnectCase {
    const char* name;
    // What the simulated device answers with. It is separate from `port`, which is what the
    // system's list says before any connection.
    SimulatedDevicePeer::Profile profile;
    SerialPortInfo port;
    const char* productName;
    const char* serialLine;
    // The firmware line, none when it must be hidden.
    std::optional<const char*> firmwareLine;
};

// Takes each device through search, connection, recording and disconnection. The cases share one
// rig, so each has to leave it without a dialog, a link or a port.
TEST_F(UsbTabTest, AConnectedDeviceShowsItsDetailsAndARecordingDisablesDisconnect) {
    const UsbConnectCase cases[] = {
        {"plate", SimulatedDevicePeer::plate(ADCType::CS5530, true),
         connectTestPort("/dev/ttyUSB0", "PL-R010124-0001"), "Stadex", "Serial: PL-R010124-0001",
         "FW: 1.4.2"},
        // The port reports no USB serial: the device has none to show, not the "?" holding its
        // place.
        {"cable without USB serial", SimulatedDevicePeer::cable(),
         connectTestPort("/dev/ttyUSB3", std::nullopt, "Tenvo"), "Tenvo", "Serial: Unknown",
         "FW: 5.0.0"},
    };
    for (const UsbConnectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each case, running on the rig's clock so that its answers arrive as
        // runUntil() moves the time.
        auto peer = std::make_shared<SimulatedDevicePeer>(rig_.clock, c.profile);
        rig_.ports.addPort(c.port, peer);
        open();
        search();
        // Exactly one entry, because the port of the case before was removed at the end of its
        // round. With two, the automatic choice of the first could connect the wrong device.
        ASSERT_EQ(usb()->dropdown()->count(), 1);
        QTest::mouseClick(usb()->connectBtn(), Qt::LeftButton);
        settle();
        // The click alone does not finish the connection: it is still in progress here, and only
        // the clock moved by runUntil() completes it.
        EXPECT_TRUE(rig_.facade->isConnecting());
        EXPECT_TRUE(usb()->connectBtn()->isBusy());
        EXPECT_FALSE(usb()->scanBtn()->isEnabled());
        ASSERT_TRUE(runUntil([&] { return !rig_.facade->isConnecting(); }));
        // On a failure the texts of the error dialogs are printed, which tell why the link was
        // refused.
        ASSERT_TRUE(rig_.facade->isConnected())
            << rig_.dialogs.errorDialogs().join("; ").toStdString();

        // Only the USB tab, with the details, "Disconnect" and "Close".
        EXPECT_FALSE(shown(box()->tabBar()));
        // Fetched again after connecting and used only while the link is up. After the
        // disconnection the test asks for the tab once more.
        ConnectionTabUsb* connected = usb();
        ASSERT_NE(connected, nullptr);
        EXPECT_FALSE(shown(connected->scanBtn()));
        EXPECT_TRUE(shown(connected->deviceInfo()));
        EXPECT_EQ(text(connected->deviceInfo()->nameLabel()), c.productName);
        EXPECT_EQ(text(connected->deviceInfo()->serialLabel()), c.serialLine);
        EXPECT_EQ(shown(connected->deviceInfo()->firmwareLabel()), c.firmwareLine.has_value());
        if (c.firmwareLine) {
            EXPECT_EQ(text(connected->deviceInfo()->firmwareLabel()), *c.firmwareLine);
        }
        EXPECT_EQ(text(connected->connectedName()), c.productName);
        EXPECT_EQ(connected->connectBtn()->text(), "Disconnect");
        EXPECT_TRUE(connected->connectBtn()->isEnabled());
        // While connected the link reads "Close", and after the disconnection it reads "Connect
        // later" again. The Bluetooth tab keeps "Connect later" in both states.
        EXPECT_EQ(connected->connectLaterBtn()->text(), "Close");
        if (std::string(c.name) == "plate")
            screenshot("connect_dialog_usb_connected");

        startRecording();
        EXPECT_FALSE(usb()->connectBtn()->isEnabled());
        stopRecording();
        // Stopping the recording must enable the button again. This is an ASSERT because a click
        // on a disabled button would do nothing and the wait below would only run out.
        ASSERT_TRUE(usb()->connectBtn()->isEnabled());
        QTest::mouseClick(usb()->connectBtn(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return !rig_.facade->isConnected(); }, 2s));
        // The tabs come back, on USB.
        EXPECT_TRUE(shown(box()->tabBar()));
        ASSERT_NE(usb(), nullptr);
        EXPECT_EQ(usb()->connectLaterBtn()->text(), "Connect later");
        host_->closeAllDialogs();
        settle();
        // Takes the port off the list, so that the next case finds its own device alone.
        rig_.ports.removePort(c.port.name);
    }
}

class SimTabTest : public ConnectDialogTest {
  protected:
    ConnectionTabSim* sim() const { return tab<ConnectionTabSim>(); }
};

// No search is needed here: the four devices are listed and the first is chosen as soon as the tab
// is shown.
TEST_F(SimTabTest, FourDevicesStadexChosenAndTheDialogClosesOneSecondAfterConnect) {
    open();
    selectTab(ConnectionBox::simTab);
    ASSERT_NE(sim(), nullptr);
    EXPECT_EQ(text(sim()->description()),
              "With simulated devices you can use pre-recorded data to demonstrate the "
              "software.");
    ASSERT_EQ(sim()->dropdown()->count(), 4);
    const QStringList names{"Stadex", "Stadex (single plate)", "Adlox", "Tenvo"};
    // The order matters as well as the names, because the first entry is the one chosen by default
    // and other tests pick by row.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sim()->dropdown()->plainText(i), names[i]);
    EXPECT_EQ(sim()->dropdown()->currentIndex(), 0);
    EXPECT_TRUE(sim()->connectBtn()->isEnabled());
    EXPECT_EQ(sim()->connectLaterBtn()->text(), "Connect later");
    screenshot("connect_dialog_sim");

    // A Bluetooth scan disables connecting until it stops.
    auto scan = rig_.start(rig_.facade->bleScanner().startScan());
    // Starting is not immediate, so the test waits until the scanner reports the scan before it
    // looks at the button.
    ASSERT_TRUE(runUntil([&] { return rig_.facade->bleScanner().isScanning(); }, 1s));
    EXPECT_FALSE(sim()->connectBtn()->isEnabled());
    auto stop = rig_.start(rig_.facade->bleScanner().stopScan());
    ASSERT_TRUE(runUntil([&] { return !rig_.facade->bleScanner().isScanning(); }, 1s));
    EXPECT_TRUE(sim()->connectBtn()->isEnabled());

    QTest::mouseClick(sim()->connectBtn(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(sim()->connectBtn()->isBusy());
    EXPECT_FALSE(sim()->connectBtn()->isEnabled());
    screenshot("connect_dialog_sim_connecting");
    // Checks both sides of the limit: at 999 ms the dialog is still open, and one more
    // millisecond, 1,000 ms after the click, closes it with the device connected.
    rig_.advance(999ms);
    settle();
    EXPECT_EQ(host_->openDialogs().size(), 1);
    rig_.advance(1ms);
    settle();
    EXPECT_TRUE(host_->openDialogs().isEmpty());
    EXPECT_TRUE(rig_.facade->isConnected());
    EXPECT_EQ(rig_.facade->connectedDevice()->productName, "Stadex");
}

// While a button waits (a USB search, a connection) its ring turns on the clock; idle, the
// ring is hidden and stopped. The USB and simulated tabs share the connect button.
TEST_F(SimTabTest, TheWaitingButtonsRingTurnsOnlyWhileBusy) {
    open();
    // One button to test. `press` brings up its tab, clicks it and returns it, and `idleAgain`
    // tells when its work has ended. The lambdas look up the widgets when they are called, as the
    // simulated tab is not yet selected when the table is built.
    struct Case {
        const char* what;
        std::function<ConnectActionButton*()> press;
        QSize ringSize;
        qreal stroke;
        std::function<bool()> idleAgain;
    };
    // The order counts. The dialog opens on the USB tab, so its search comes first. The simulated
    // connection closes the dialog when it succeeds, so no case could follow it.
    const Case cases[] = {
        {"USB search",
         [&] {
             auto* usb = tab<ConnectionTabUsb>();
             QTest::mouseClick(usb->scanBtn(), Qt::LeftButton);
             return usb->scanBtn();
         },
         QSize(20, 20), 2.0, [&] { return !rig_.facade->usbProvider().isScanning(); }},
        {"simulated connect",
         [&] {
             selectTab(ConnectionBox::simTab);
             QTest::mouseClick(sim()->connectBtn(), Qt::LeftButton);
             return sim()->connectBtn();
         },
         QSize(22, 22), 2.4, [&] { return !rig_.facade->isConnecting(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectActionButton* button = c.press();
        // A QPointer turns null when its widget is deleted. The ring of the connect button can go
        // together with the dialog, and the check after the wait relies on noticing that.
        QPointer<CircularProgress> ring = button->ring();
        ASSERT_TRUE(button->isBusy());
        EXPECT_TRUE(shown(ring));
        EXPECT_TRUE(ring->isTurning());
        EXPECT_EQ(ring->size(), c.ringSize);
        EXPECT_DOUBLE_EQ(ring->stroke(), c.stroke);
        EXPECT_EQ(ring->color(), QColor(Qt::white));
        // Two frames 100 ms apart, with no event handled between them.
        const QImage first = button->grab().toImage();
        const qreal before = ring->angle();
        // Moves the clock alone, so a change in the angle shows that it is worked out from the
        // time and not from timer events.
        rig_.clock.advance(100ms);
        ASSERT_TRUE(button->isBusy());
        // 36 degrees in 100 ms is one full turn in a second. Adding 360 and taking the remainder
        // handles the passage through zero: from 350 to 26 degrees gives -324 + 360 = 36, and from
        // 10 to 46 gives 396, which also leaves 36.
        EXPECT_NEAR(std::fmod(ring->angle() - before + 360.0, 360.0), 36.0, 0.01);
        // The angle alone could change without being drawn, so the two pictures are compared too.
        EXPECT_NE(button->grab().toImage(), first);
        saveScreenshot(button->grab(), QStringLiteral("connect_dialog_ring_") +
                                           (c.ringSize.width() == 20 ? QStringLiteral("search")
                                                                     : QStringLiteral("connect")));
        // The USB search ends in real time, while the simulated connection ends on the manual
        // clock. Calling step() inside a real-time wait serves both cases.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                step();
                return c.idleAgain();
            },
            30'000));
        settle();
        // After the USB search the ring still exists and must be hidden and stopped. If it was
        // deleted with the dialog there is nothing left to check.
        if (ring) {
            EXPECT_FALSE(shown(ring));
            EXPECT_FALSE(ring->isTurning());
        }
    }
}

// Connects in one opening and inspects the result in a second, so the details must come from the
// connection itself and not from what the first dialog remembered.
TEST_F(SimTabTest, ReopenedWhileConnectedItShowsTheDeviceAndARecordingDisablesDisconnect) {
    open();
    selectTab(ConnectionBox::simTab);
    // Picks the second device, so the name shown later cannot be mistaken for the default choice.
    emit sim()->dropdown()->comboBox()->activated(1);
    settle();
    EXPECT_EQ(sim()->picker().chosenSimDevice()->name(), "Stadex (single plate)");
    QTest::mouseClick(sim()->connectBtn(), Qt::LeftButton);
    // The full second after which a simulated connection closes its dialog; the assertion below
    // makes sure that the next opening is a new one.
    rig_.advance(1s);
    settle();
    ASSERT_TRUE(host_->openDialogs().isEmpty());

    open();
    EXPECT_FALSE(shown(box()->tabBar()));
    // No tab was selected after reopening: the kind of the connected device alone brings up the
    // simulated tab.
    ASSERT_NE(sim(), nullptr);
    EXPECT_FALSE(shown(sim()->description()));
    EXPECT_FALSE(shown(sim()->dropdown()));
    EXPECT_EQ(text(sim()->connectedName()), "Stadex (single plate)");
    EXPECT_EQ(text(sim()->connectedCaption()), "Simulated device");
    EXPECT_EQ(sim()->connectedCaption()->font().pixelSize(), 12);
    EXPECT_EQ(sim()->connectBtn()->text(), "Disconnect");
    EXPECT_EQ(sim()->connectLaterBtn()->text(), "Close");
    EXPECT_TRUE(sim()->connectBtn()->isEnabled());
    screenshot("connect_dialog_sim_connected");

    startRecording();
    EXPECT_FALSE(sim()->connectBtn()->isEnabled());
    stopRecording();
    QTest::mouseClick(sim()->connectBtn(), Qt::LeftButton);
    // The disconnection needs the clock to move; one millisecond is enough.
    rig_.advance(1ms);
    settle();
    EXPECT_FALSE(rig_.facade->isConnected());
    // The tabs return on the tab this opening's bar last held.
    EXPECT_TRUE(shown(box()->tabBar()));
    // The simulated tab was selected in the first opening only. In this one the bar was never
    // used, so it still stands on USB, where a new dialog starts.
    EXPECT_NE(tab<ConnectionTabUsb>(), nullptr);
    // With the connection gone, the link on the returned USB tab must still close the dialog.
    QTest::mouseClick(tab<ConnectionTabUsb>()->connectLaterBtn(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(host_->openDialogs().isEmpty());
}

}  // namespace
}  // namespace vg
