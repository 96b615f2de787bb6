// The QtBluetooth central: the parts that need no adapter, and a scan on this machine, which
// has none.
#include "device/ble/qt_ble_central.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLowEnergyCharacteristic>

#include "core/debug_log.h"
#include "device/ble/ble_scanner.h"
#include "device/ble/ble_uuid.h"
#include "device/ble/qt_ble_mapping.h"
#include "support/manual_clock.h"
#include "support/recording_crash_reports.h"
#include "support/recording_dialog_host.h"
#include "support/run_on_clock.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// A UUID on the Bluetooth base shrinks to its four significant digits in lower case, whether it
// comes with braces, a 0x prefix or leading zeros. A UUID on another base stays whole and only
// loses its capitals.
TEST(BleUuid, SixteenBitUuidsByTheirShortForm) {
    struct Case {
        const char* text;
        const char* shortForm;
    };
    for (const Case& c : {
             Case{"{0000180A-0000-1000-8000-00805F9B34FB}", "180a"},
             Case{"0000180a-0000-1000-8000-00805f9b34fb", "180a"},
             Case{"2A24", "2a24"},
             Case{"0x2902", "2902"},
             Case{"00002a19", "2a19"},
             Case{"9EADB0D7-2EDB-4679-88B5-82BDBF09E9E2", "9eadb0d7-2edb-4679-88b5-82bdbf09e9e2"},
             // Another base keeps all its digits.
             Case{"0000180a-0000-1000-8000-00805f9b34fc", "0000180a-0000-1000-8000-00805f9b34fc"},
         }) {
        EXPECT_EQ(BleUuid::shortForm(c.text), c.shortForm) << c.text;
    }
    // Braces, case and the written-out base make no difference to a match; the digits do.
    EXPECT_TRUE(BleUuid::matches("{00002A26-0000-1000-8000-00805F9B34FB}", "2a26"));
    EXPECT_FALSE(BleUuid::matches("2a26", "2a24"));
    // Qt expands the 16-bit value to a full UUID, so this also covers the way back to the short
    // form.
    EXPECT_EQ(QtBleMapping::uuidText(QBluetoothUuid(quint16(0x2a1a))), "2a1a");
    EXPECT_EQ(QtBleMapping::uuidText(
                  QBluetoothUuid(QStringLiteral("{70684184-2B59-9DB3-314C-8D1A31287B92}"))),
              "70684184-2b59-9db3-314c-8d1a31287b92");
}

// The descriptor value is two bytes, low byte first: bit 0 asks for notifications, bit 1 for
// indications. Either one counts as notifying, and an empty value counts as not notifying. The
// explicit length 2 is needed because the literals contain zero bytes, at which QByteArray would
// otherwise stop.
TEST(QtBleMapping, NotificationDescriptorValues) {
    EXPECT_EQ(QtBleMapping::notificationConfiguration(true), QByteArray("\x01\x00", 2));
    EXPECT_EQ(QtBleMapping::notificationConfiguration(false), QByteArray("\x00\x00", 2));
    EXPECT_TRUE(QtBleMapping::isNotifying(QByteArray("\x01\x00", 2)));
    EXPECT_TRUE(QtBleMapping::isNotifying(QByteArray("\x02\x00", 2)));
    EXPECT_FALSE(QtBleMapping::isNotifying(QByteArray("\x00\x00", 2)));
    EXPECT_FALSE(QtBleMapping::isNotifying(QByteArray()));
}

TEST(QtBleMapping, WriteModesAndStates) {
    EXPECT_EQ(QtBleMapping::writeMode(BleWriteMode::withResponse),
              QLowEnergyService::WriteWithResponse);
    EXPECT_EQ(QtBleMapping::writeMode(BleWriteMode::withoutResponse),
              QLowEnergyService::WriteWithoutResponse);

    using C = QLowEnergyController;
    // Service discovery runs over an established link, so its states count as connected. A link
    // still being set up or already closing does not.
    for (auto state : {C::ConnectedState, C::DiscoveringState, C::DiscoveredState})
        EXPECT_EQ(QtBleMapping::connectionState(state), BleConnectionState::connected);
    for (auto state : {C::UnconnectedState, C::ConnectingState, C::ClosingState})
        EXPECT_EQ(QtBleMapping::connectionState(state), BleConnectionState::disconnected);

    using L = QBluetoothLocalDevice;
    // The first argument outweighs the host mode: without an adapter even a connectable mode reads
    // as unavailable.
    EXPECT_EQ(QtBleMapping::adapterState(false, L::HostConnectable), BleAdapterState::unavailable);
    EXPECT_EQ(QtBleMapping::adapterState(true, L::HostPoweredOff), BleAdapterState::off);
    EXPECT_EQ(QtBleMapping::adapterState(true, L::HostConnectable), BleAdapterState::on);
    EXPECT_EQ(QtBleMapping::adapterState(true, L::HostDiscoverable), BleAdapterState::on);
}

TEST(QtBleMapping, AdvertisementValues) {
    QBluetoothDeviceInfo info(QBluetoothAddress(QStringLiteral("AA:BB:CC:DD:EE:FF")),
                              QStringLiteral("VG BLE"), 0);
    // Qt 6.4 cannot read a connected peripheral's strength: the advertised one, when known.
    EXPECT_EQ(QtBleMapping::advertisedRssi(info), std::nullopt);
    // Until a strength is set the result is empty rather than a number that could pass for a
    // measurement.
    info.setRssi(-63);
    EXPECT_EQ(QtBleMapping::advertisedRssi(info), -63);

    // One byte of value 3 and nine characters make the 10 bytes. The escape ends before "P", which
    // is no hexadecimal digit.
    info.setManufacturerData(0xFFFF, QByteArray("\x03PL-240042", 10));
    const auto data = QtBleMapping::manufacturerData(info);
    // Stops the test here if the key is missing, as at() would throw below.
    ASSERT_EQ(data.count(0xFFFF), 1u);
    EXPECT_EQ(data.at(0xFFFF).size(), 10u);
    EXPECT_EQ(data.at(0xFFFF)[0], 3);

    // The zero must not cut the array short, and 255 must survive the signed char that QByteArray
    // stores.
    const BleBytes bytes{0, 13, 255};
    EXPECT_EQ(QtBleMapping::bytes(QtBleMapping::byteArray(bytes)), bytes);
}

// The peripheral is built from the scan's device info alone and never connected, so readRssi() has
// just the advertised -70 to answer with.
TEST(QtBlePeripheral, ReportsTheAdvertisedStrength) {
    QBluetoothDeviceInfo info(QBluetoothAddress(QStringLiteral("AA:BB:CC:DD:EE:FF")),
                              QStringLiteral("Tenvo"), 0);
    info.setRssi(-70);
    test::ManualClock clock;
    QtBlePeripheral peripheral(clock, info);
    EXPECT_EQ(peripheral.remoteId(), "AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(peripheral.platformName(), "Tenvo");
    EXPECT_EQ(peripheral.advertisedName(), "Tenvo");
    EXPECT_EQ(peripheral.connectionState(), BleConnectionState::disconnected);
    const auto rssi = test::runOnClock(clock, peripheral.readRssi(5s));
    ASSERT_TRUE(rssi.finished);
    EXPECT_EQ(rssi.value, std::optional<int>(-70));
    // Only Qt 6.5 and later read the strength of a connected link.
    EXPECT_EQ(peripheral.readsLiveRssi(), QT_VERSION >= QT_VERSION_CHECK(6, 5, 0));
}

TEST(QtBleCentral, ScanWithoutAnAdapterFailsWithAnExplanation) {
    DebugLog::Capture log;
    test::ManualClock clock;
    QtBleCentral central(clock);
    test::RecordingDialogHost dialogs;
    test::RecordingCrashReports reports;
    BleScanner scanner(central, dialogs, reports, clock);

    const auto outcome = test::runOnClock(clock, scanner.startScan(), {}, 20s);
    ASSERT_TRUE(outcome.finished);
    ASSERT_TRUE(outcome.failed());
    // Either text is accepted, since a machine without an adapter may show it as missing support
    // or as a wait that runs out.
    EXPECT_TRUE(outcome.errorText() == BleScanner::notSupportedText ||
                outcome.errorText() == BleScanner::adapterTimeoutText)
        << outcome.errorText();
    // The failure is both thrown to the caller and kept on the scanner, which must be idle again
    // with no results.
    EXPECT_EQ(scanner.scanError(), outcome.errorText());
    EXPECT_FALSE(scanner.isScanning());
    EXPECT_TRUE(scanner.scanResults().empty());
    // Delivers events still queued while the central and the scanner exist; both are destroyed at
    // the end of the test.
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace vg
