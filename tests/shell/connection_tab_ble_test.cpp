// The Bluetooth tab of the connect dialog over the scanner on the simulated central and the
// recording Bluetooth link: the body by adapter state, the list with the system's paired
// devices, the hints, the notes and the connected details.
#include <QPushButton>

#include "connect_dialog_fixture.h"
#include "device/ble/simulated_ble_peripheral.h"
#include "device/device_connection_provider.h"
#include "shell/connect_action_button.h"
#include "shell/connect_device_dropdown.h"
#include "shell/connect_device_info.h"
#include "shell/connect_later_btn.h"
#include "shell/connect_style.h"
#include "shell/connection_tab_ble.h"
#include "widgets/constrained_tooltip.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::ConnectDialogTest;

class BleTabTest : public ConnectDialogTest {
  protected:
    // The tab is looked up on each call and not stored, because the dialog is closed and reopened
    // within tests.
    ConnectionTabBle* ble() const { return tab<ConnectionTabBle>(); }
    // Null when the Bluetooth tab is not there or shows one of the message bodies instead of the
    // search. Tests use the null to check that the normal body has gone.
    BleNormalInterface* normal() const { return ble() ? ble()->normalInterface() : nullptr; }
    BleScanner& scanner() { return rig_.facade->bleScanner(); }

    // Opens the dialog first, since the tab can only be selected in an open one. It is called
    // again after each close, and the adapter state set before it decides which body appears.
    void openOnBle() {
        open();
        selectTab(ConnectionBox::bleTab);
    }
    // Needs the normal body, as normal() is dereferenced without a check. The one button both
    // starts and stops: a press during a scan ends it.
    void pressScan() {
        QTest::mouseClick(normal()->startScanBtn(), Qt::LeftButton);
        settle();
    }

    // A hub relaying a plate, a cable advertising without our data, and a second cable the
    // system paired that advertises only after 300 ms.
    std::shared_ptr<SimulatedBlePeripheral> addDevicesInRange() {
        // The manufacturer data carries the plate's serial, which the list later shows as "Stadex
        // (PL-240042)". The cable below is added without such data and is listed by its plain
        // name.
        rig_.central->addPeripheral(
            std::make_shared<SimulatedBlePeripheral>(rig_.clock, SimulatedBlePeripheral::hub()),
            SimulatedBleCentral::hubManufacturerData(3, "PL-240042"));
        rig_.central->addPeripheral(
            std::make_shared<SimulatedBlePeripheral>(rig_.clock, SimulatedBlePeripheral::cable()));
        // Starts from the ordinary cable's profile, then takes its own id and name. Without a
        // different id the two cables could not be told apart as two devices.
        SimulatedBlePeripheral::Profile paired = SimulatedBlePeripheral::cable();
        paired.remoteId = QStringLiteral("SIM:CA:00:00:00:02");
        paired.platformName = QStringLiteral("Tenvo 0042");
        auto pairedCable = std::make_shared<SimulatedBlePeripheral>(rig_.clock, paired);
        rig_.central->addPeripheral(pairedCable, {}, true);
        // Handed back so that a test can check that the chosen list entry refers to this very
        // peripheral.
        return pairedCable;
    }

    // Connects the recording Bluetooth link with the device.
    void connectBluetooth(Device device, std::optional<int> battery,
                          std::optional<bool> charging = std::nullopt) {
        // The battery state is set before the link comes up, so the connected details can show it
        // as soon as they appear.
        rig_.ble->setBattery(battery, charging);
        rig_.connectBluetooth(std::move(device));
        settle();
    }
};

// Walks one open dialog through the adapter states. Every state but `on` must replace the normal
// body with a message, and going back to `on` must build a new normal body rather than bring back
// the old one.
TEST_F(BleTabTest, TheBodyFollowsTheAdapterState) {
    openOnBle();
    ASSERT_NE(ble(), nullptr);
    ASSERT_EQ(ble()->body(), ConnectionTabBle::Body::normal);
    BleNormalInterface* first = normal();
    // A null screenshot name means that no picture is taken. The `unknown` state has none because
    // it shows the same message as `off`.
    const struct {
        BleAdapterState state;
        ConnectionTabBle::Body body;
        const char* title;
        const char* text;
        const char* screenshot;
    } cases[] = {
        {BleAdapterState::off, ConnectionTabBle::Body::disabled, "Bluetooth disabled",
         "Please turn on Bluetooth on your device to connect", "connect_dialog_ble_disabled"},
        {BleAdapterState::unauthorized, ConnectionTabBle::Body::unauthorized,
         "Bluetooth permission required",
         "Go to Settings → Privacy & Security → Bluetooth and enable access for Vigrant",
         "connect_dialog_ble_unauthorized"},
        // No adapter at all: nothing to turn on.
        {BleAdapterState::unavailable, ConnectionTabBle::Body::unsupported,
         "Bluetooth not supported",
         "This computer has no Bluetooth adapter. Connect your device via USB, or add a "
         "Bluetooth adapter.",
         "connect_dialog_ble_unsupported"},
        {BleAdapterState::unknown, ConnectionTabBle::Body::disabled, "Bluetooth disabled",
         "Please turn on Bluetooth on your device to connect", nullptr},
    };
    // The states follow each other without reopening the dialog, so each round also checks the
    // change from the message before it. The last round, for example, goes from "not supported"
    // back to "disabled".
    for (const auto& c : cases) {
        SCOPED_TRACE(name(c.state));
        rig_.central->setAdapterState(c.state);
        settle();
        EXPECT_EQ(ble()->body(), c.body);
        EXPECT_EQ(normal(), nullptr);
        auto* title = ble()->bodyWidget()->findChild<QLabel*>("ble_message_title");
        EXPECT_EQ(text(title), c.title);
        // The permission text contains arrows outside ASCII, so the expected bytes are decoded
        // explicitly as UTF-8.
        EXPECT_EQ(text(ble()->bodyWidget()->findChild<QLabel*>("ble_message_text")),
                  QString::fromUtf8(c.text));
        auto* link = ble()->bodyWidget()->findChild<ConnectLaterBtn*>();
        // Each message keeps the link for leaving the dialog, so a user without usable Bluetooth
        // is not held there.
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->text(), "Connect later");
        if (c.screenshot != nullptr)
            screenshot(c.screenshot);
    }
    rig_.central->setAdapterState(BleAdapterState::on);
    settle();
    EXPECT_EQ(ble()->body(), ConnectionTabBle::Body::normal);
    ASSERT_NE(normal(), nullptr);
    EXPECT_NE(normal(), first);
}

// The computer without an adapter in the long and the tall script: every word of the message
// in view, each line within the block.
TEST_F(BleTabTest, TheNotSupportedMessageFitsInGermanAndThai) {
    for (const char* language : {"de", "th"}) {
        SCOPED_TRACE(language);
        // The language is loaded and the adapter state set while no dialog is open, so the tab is
        // built with both already in place.
        scope_.load(Locale(language));
        rig_.central->setAdapterState(BleAdapterState::unavailable);
        openOnBle();
        ASSERT_EQ(ble()->body(), ConnectionTabBle::Body::unsupported);
        for (const char* name : {"ble_message_title", "ble_message_text"}) {
            auto* label = ble()->bodyWidget()->findChild<QLabel*>(name);
            ASSERT_NE(label, nullptr);
            EXPECT_NE(text(label), "");
            // heightForWidth() is the height the wrapped text needs at the label's present width.
            // A lower label would cut off the last lines.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
            const QFontMetrics metrics(label->font());
            // The label can be tall enough and still lose text at the side, when a piece that does
            // not wrap is wider than the label. Each piece between spaces is therefore measured on
            // its own. Thai writes words without spaces, so a piece there can be a whole phrase,
            // which makes the check stricter.
            for (const QString& word : text(label).split(QLatin1Char(' ')))
                EXPECT_LE(metrics.horizontalAdvance(word), label->contentsRect().width())
                    << name << " " << word.toStdString();
        }
        screenshot(QStringLiteral("connect_dialog_ble_unsupported_") + QLatin1String(language));
        // Closing here makes the next language start with a newly built dialog.
        host_->closeAllDialogs();
        settle();
    }
    scope_.load(Locale("en"));
}

// The hint goes from "Press search..." to "Select Device" during the scan and to "No devices
// found" after it. The last one must survive closing and reopening the dialog, so the fact that a
// scan has run cannot be kept in the tab's own widgets.
TEST_F(BleTabTest, TheHintAsksForASearchOnlyBeforeTheFirstScanOfTheRun) {
    openOnBle();
    EXPECT_EQ(normal()->dropdown()->hint(), "Press search...");
    EXPECT_EQ(normal()->connectLaterBtn()->text(), "Connect later");
    EXPECT_FALSE(normal()->connectBtn()->isEnabled());
    screenshot("connect_dialog_ble_start");
    pressScan();
    ASSERT_TRUE(runUntil([&] { return scanner().isScanning(); }, 1s));
    EXPECT_EQ(normal()->dropdown()->hint(), "Select Device");
    // Nothing presses the button again: the scan has to end by itself within the 20 s allowed
    // here.
    ASSERT_TRUE(runUntil([&] { return !scanner().isScanning(); }, 20s));
    EXPECT_EQ(normal()->dropdown()->hint(), "No devices found");
    host_->closeTopDialog();
    settle();
    openOnBle();
    EXPECT_EQ(normal()->dropdown()->hint(), "No devices found");
}

// Follows one scan from its first moment, when only the paired cable is known, to the full list of
// three, then checks how a recording and a second press affect the buttons.
TEST_F(BleTabTest, AScanListsHubCableAndPairedDevicesWithTheirLabels) {
    auto pairedCable = addDevicesInRange();
    openOnBle();
    EXPECT_FALSE(shown(normal()->stadexWirelessNote()));
    EXPECT_FALSE(shown(normal()->systemDevicesInfo()));
    pressScan();
    // Stops at the first moment of the scan, before any advertisement has arrived. The checks up
    // to the empty scanner list depend on that.
    ASSERT_TRUE(runUntil([&] { return scanner().isScanning(); }, 1s));
    // While scanning: "Stop" in red.
    EXPECT_EQ(normal()->startScanBtn()->text(), "Stop");
    EXPECT_EQ(normal()->startScanBtn()->fill(), connect_style::red);
    // The paired cable is known before it advertises: listed once, as the system names it.
    ASSERT_EQ(normal()->dropdown()->count(), 1);
    EXPECT_EQ(normal()->dropdown()->plainText(0), "Tenvo 0042 [Paired]");
    EXPECT_TRUE(shown(normal()->systemDevicesInfo()));
    // Nobody has picked an entry yet: the first device listed was chosen by itself.
    EXPECT_EQ(normal()->picker().chosenBleDevice()->peripheral, pairedCable);
    // The made-up entry is the tab's own: the scanner's list holds only what was advertised.
    EXPECT_TRUE(scanner().scanResults().empty());

    // Long enough for the paired cable, which starts advertising at 300 ms. Its advertisement must
    // merge with the entry already listed, giving three rows and not four.
    run(350ms);
    ASSERT_EQ(normal()->dropdown()->count(), 3);
    EXPECT_EQ(normal()->dropdown()->plainText(0), "Stadex (PL-240042)");
    // The rich text sets the serial in grey after the product name, while plainText() gives the
    // same label without markup.
    EXPECT_TRUE(normal()->dropdown()->richText(0).contains(
        "<span style=\"color: #9e9e9e;\"> (PL-240042)</span>"));
    EXPECT_EQ(normal()->dropdown()->plainText(1), "Tenvo");
    EXPECT_EQ(normal()->dropdown()->plainText(2), "Tenvo 0042 [Paired]");
    EXPECT_TRUE(normal()->dropdown()->richText(2).contains("#4caf50"));
    // The choice stays with its device while it is listed.
    EXPECT_EQ(normal()->dropdown()->currentIndex(), 2);
    EXPECT_TRUE(shown(normal()->stadexWirelessNote()));
    EXPECT_TRUE(normal()->connectBtn()->isEnabled());
    // The scanner now holds the paired cable as well, because it has really advertised.
    EXPECT_EQ(scanner().scanResults().size(), 3u);
    screenshot("connect_dialog_ble_scan");

    // A recording disables connecting.
    startRecording();
    EXPECT_FALSE(normal()->connectBtn()->isEnabled());
    stopRecording();
    EXPECT_TRUE(normal()->connectBtn()->isEnabled());

    // The second press stops the scan. The short limit of 1 s tells this apart from a scan that
    // runs out by itself.
    pressScan();
    ASSERT_TRUE(runUntil([&] { return !scanner().isScanning(); }, 1s));
    EXPECT_EQ(normal()->startScanBtn()->text(), "Search");
    EXPECT_EQ(normal()->startScanBtn()->fill(), connect_style::blue);
}

// The tooltip's options can be read at once, but the two notes are only shown with devices in the
// list, so the scan runs before their texts are checked.
TEST_F(BleTabTest, TheTroubleshootingHelpAndTheFixedNotes) {
    addDevicesInRange();
    openOnBle();
    ConstrainedTooltip* tip = normal()->troubleshootingTooltip();
    EXPECT_EQ(tip->options().maxWidth, 350);
    EXPECT_EQ(tip->options().waitDuration, 300ms);
    EXPECT_TRUE(tip->options().preferBelow);
    pressScan();
    run(350ms);
    EXPECT_EQ(
        text(normal()->systemDevicesInfo()->findChild<QLabel*>("windows_system_devices_text")),
        "Windows auto-paired devices shown as [Paired]");
    auto* plate = normal()->stadexWirelessNote()->findChild<QLabel*>("stadex_wireless_text");
    ASSERT_NE(plate, nullptr);
    // text() returns the label's markup, with the word RIGHT in a span of its own. The sentence is
    // therefore checked in two pieces instead of as one string.
    EXPECT_TRUE(plate->text().startsWith("Keep Bluetooth box on "));
    EXPECT_TRUE(plate->text().contains(">RIGHT</span> plate"));
}

TEST_F(BleTabTest, ScanErrorsShowInRed) {
    // Set before the press, so that the very first attempt to start the scan fails.
    rig_.central->setStartScanFailure("Scan refused by the system");
    openOnBle();
    pressScan();
    run(10ms);
    ASSERT_TRUE(shown(normal()->errorDisplay()));
    EXPECT_TRUE(text(normal()->errorDisplay()).contains("Scan refused by the system"));
    EXPECT_TRUE(normal()->errorDisplay()->styleSheet().contains("#f44336"));
    EXPECT_EQ(normal()->errorDisplay()->font().pixelSize(), 12);
    screenshot("connect_dialog_ble_error");
}

// Builds the device a link would report. The metadata decides the kind: with it the device is a
// plate named "Stadex", without it a cable named "Tenvo". A bridge serial marks it as connected
// through a bridge.
Device connectBleDevice(std::string serial, std::optional<std::string> bridge,
                        DeviceFirmwareVersion firmware, std::optional<StadexMetaData> meta) {
    Device device;
    device.deviceType = meta ? DeviceType::plate : DeviceType::cable;
    device.productName = meta ? "Stadex" : "Tenvo";
    device.serialNumber = std::move(serial);
    device.bridgeSerialNumber = std::move(bridge);
    // Reading `bridge` after the move is well defined: moving from an optional empties its content
    // but leaves it engaged, so has_value() still tells whether a serial was passed.
    device.isBridge = bridge.has_value();
    device.firmwareVersion = firmware;
    device.metaData = meta;
    return device;
}

// Each case opens the dialog, connects one device, compares the detail lines and disconnects
// again, so that the next case starts from the tabs.
TEST_F(BleTabTest, TheConnectedDetailsShowSerialsFirmwareAndBattery) {
    // The values sit on the edges of the rules. A battery at 19 % is red and at 20 % is not, and
    // while charging the word replaces the 55 %. The plate shows 1.4.2 from its metadata and not
    // the 2.4.1 passed as firmware version, while the cable shows its own 7.0.0. An empty optional
    // means that the line must be hidden.
    const struct {
        const char* name;
        Device device;
        std::optional<int> battery;
        std::optional<bool> charging;
        const char* serialLine;
        std::optional<const char*> bridgeLine;
        std::optional<const char*> firmwareLine;
        std::optional<const char*> batteryLine;
        QRgb batteryColor;
    } cases[] = {
        {"plate behind the hub, low battery",
         connectBleDevice("PL-240042", "BR-2404-0007", DeviceFirmwareVersion(2, 4, 1),
                          StadexMetaData({1, 4, 2}, true, ADCType::CS5530)),
         19, false, "Serial: PL-240042", "Bridge Serial: BR-2404-0007", "FW: 1.4.2", "Battery: 19%",
         connect_style::red},
        {"cable at 20 %",
         connectBleDevice("CABLE-2401-0042", std::nullopt, DeviceFirmwareVersion(7, 0, 0),
                          std::nullopt),
         20, false, "Serial: CABLE-2401-0042", std::nullopt, "FW: 7.0.0", "Battery: 20%",
         connect_style::dimmedWhite},
        {"charging, no firmware yet, no serial",
         connectBleDevice("", std::nullopt, DeviceFirmwareVersion::createInvalidVersion(),
                          std::nullopt),
         55, true, "Serial: Unknown", std::nullopt, std::nullopt, "Battery: Charging",
         connect_style::dimmedWhite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openOnBle();
        connectBluetooth(c.device, c.battery, c.charging);
        ASSERT_TRUE(rig_.facade->isConnected());
        EXPECT_FALSE(shown(box()->tabBar()));
        ASSERT_NE(normal(), nullptr);
        const ConnectDeviceInfo* info = normal()->deviceInfo();
        EXPECT_TRUE(shown(info));
        EXPECT_EQ(text(info->serialLabel()), c.serialLine);
        EXPECT_EQ(shown(info->bridgeSerialLabel()), c.bridgeLine.has_value());
        if (c.bridgeLine) {
            EXPECT_EQ(text(info->bridgeSerialLabel()), *c.bridgeLine);
        }
        EXPECT_EQ(shown(info->firmwareLabel()), c.firmwareLine.has_value());
        if (c.firmwareLine) {
            EXPECT_EQ(text(info->firmwareLabel()), *c.firmwareLine);
        }
        // Dereferenced without a check, unlike the lines above, so every case has to give a
        // battery line.
        EXPECT_EQ(text(info->batteryLabel()), *c.batteryLine);
        EXPECT_TRUE(
            info->batteryLabel()->styleSheet().contains(connect_style::cssColor(c.batteryColor)));
        // The divider has no column in the table: it must appear and disappear together with the
        // firmware line.
        EXPECT_EQ(shown(info->divider()), c.firmwareLine.has_value());
        EXPECT_FALSE(shown(normal()->startScanBtn()));
        EXPECT_FALSE(shown(normal()->troubleshootingBtn()));
        EXPECT_EQ(normal()->connectLaterBtn()->text(), "Connect later");
        if (std::string(c.name).starts_with("plate"))
            screenshot("connect_dialog_ble_connected");

        // Disconnecting stays possible during a recording.
        startRecording();
        // This differs from the USB and simulated tabs, where a recording disables the same
        // button. The click below confirms that the link really ends while the recording runs.
        EXPECT_EQ(normal()->connectBtn()->text(), "Disconnect");
        EXPECT_TRUE(normal()->connectBtn()->isEnabled());
        QTest::mouseClick(normal()->connectBtn(), Qt::LeftButton);
        // The link's end needs the clock to move, so the click alone is not enough before
        // isConnected() is checked.
        rig_.advance(1ms);
        settle();
        EXPECT_FALSE(rig_.facade->isConnected());
        EXPECT_TRUE(shown(box()->tabBar()));
        // The recording and the dialog are both ended here, as the next case would otherwise open
        // with the recording still running.
        stopRecording();
        host_->closeAllDialogs();
        settle();
    }
}

}  // namespace
}  // namespace vg
