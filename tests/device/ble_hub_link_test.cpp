// The Bluetooth link with the wireless hub relaying a dual plate or a groin device, against the
// simulated central on a manual clock. The recordings' command sequences are tested through the
// device connection facade (ble_through_facade_test.cpp).
#include <gtest/gtest.h>

#include "ble_link_rig.h"
#include "core/debug_log.h"
#include "device/ble/ble_gatt.h"
#include "support/run_on_clock.h"
#include "support/running_task.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::BleRig;
using Peripheral = SimulatedBlePeripheral;
using BehindHub = Peripheral::BehindHub;

// Names the characteristic on which the hub answers channel mode commands; the reply test sends
// its packets through it.
const QString kBleHubLinkChannelCommand = ble_gatt::hubChannelCommand;

// A command waiting for the peripheral's answer ends as a lost link when the peripheral goes
// before it answers (as the application closes), rather than waiting for ever.
TEST(BleHubLink, ACommandWaitingForAPeripheralThatGoesEnds) {
    // Declared before the peripheral, which runs on this clock and so must go first.
    test::ManualClock clock;
    auto peripheral = std::make_shared<Peripheral>(clock, Peripheral::hub(BehindHub::dualPlate));
    ASSERT_TRUE(test::runOnClock(clock, peripheral->connectToDevice()).finished);
    // Kept in a local until the end, because the write below is handed only the raw pointer from
    // command.get().
    const auto command = peripheral->characteristic(QString::fromLatin1(ble_gatt::hubCommand));
    ASSERT_TRUE(command);
    // The clock is not moved after this, so the peripheral gets no time to answer and the write
    // stays pending.
    test::RunningTask<void> write(peripheral->writeCharacteristic(
        command.get(), BleBytes{0x01, 0, 0}, BleWriteMode::withResponse));
    ASSERT_FALSE(write.isDone());
    // No time passes between this and the next check, so it is the peripheral's going that ends
    // the write, not a time limit.
    peripheral.reset();
    ASSERT_TRUE(write.isDone());
    EXPECT_TRUE(write.failed());
}

TEST(BleHubLink, ConnectsToTheDualPlateBehindIt) {
    BleRig rig(Peripheral::hub(BehindHub::dualPlate));
    // Set before connecting, because the samples checked at the end of this test arrive during the
    // connect itself.
    rig.peripheral->setLoad(400.0, 300.0);
    DebugLog::Capture log;
    const auto outcome = rig.connect();
    ASSERT_TRUE(outcome.finished);
    ASSERT_FALSE(outcome.failed());
    // A connect that goes wrong still ends without failing its task, as the metadata tests below
    // show. The empty dialog list, not failed(), is therefore what rules out an error here.
    ASSERT_TRUE(rig.dialogs.errorDialogs().isEmpty())
        << rig.dialogs.errorDialogs().join("; ").toStdString();
    EXPECT_TRUE(rig.provider.isConnected());
    // One entry means that connectionChanged() came once, and that the provider already called
    // itself connected at that moment.
    EXPECT_EQ(rig.connectionEvents, std::vector<bool>{true});
    EXPECT_EQ(rig.connectDialog.closes, 1);

    const auto device = rig.provider.connectedDevice();
    ASSERT_TRUE(device);
    // The even bytes of the serial behind the hub make it a plate; it stays behind the hub.
    EXPECT_EQ(device->serialNumber, "PL-240042");
    EXPECT_EQ(device->deviceType, DeviceType::plate);
    EXPECT_EQ(device->productName, "Stadex");
    EXPECT_TRUE(device->isBridge);
    // Only the first three characters of "2.4.1" count.
    EXPECT_EQ(device->firmwareVersion, DeviceFirmwareVersion(2, 4, 0));
    ASSERT_TRUE(device->metaData);
    // The simulated plate answers the metadata request with [1, 4, 2, 1, 1]: the first three bytes
    // give firmware 1.4.2, and the two ones after them give true and CS5530.
    EXPECT_EQ(*device->metaData,
              StadexMetaData(DeviceFirmwareVersion(1, 4, 2), true, ADCType::CS5530));
    EXPECT_EQ(device->bridgeSerialNumber, "BR-2404-0007");
    // A plate's default rate is only recorded, never sent.
    ASSERT_TRUE(device->hasLastSentSampleRate());
    EXPECT_EQ(device->lastSentSampleRate().getCorrespondingRate(),
              AdcSampleRate::SAMPLERATE_960HZ_CS5530);
    // In order: logging on, logging off, the metadata request, logging off again. The whole list
    // is compared, so a sample rate command sent to a plate would make this fail.
    const std::vector<BleBytes> commands{{13, 1, 0}, {13, 0, 0}, {10, 0, 0}, {13, 0, 0}};
    EXPECT_EQ(rig.peripheral->commands(), commands);
    EXPECT_FALSE(rig.peripheral->isStreaming());
    EXPECT_EQ(rig.provider.batteryLevel(), std::nullopt);
    EXPECT_EQ(rig.provider.rssi(), -58);
    // The hub's own serial is read beside the connect rather than as a condition of it. Here the
    // read has already ended, which is why bridgeSerialNumber is filled above.
    EXPECT_FALSE(rig.provider.readingBridgeSerial());
    EXPECT_FALSE(rig.provider.bridgeSerialReadFailed());

    // Every notification switched on: data, commands, hub commands, charging.
    std::vector<QString> switched;
    for (const auto& s : rig.peripheral->notificationSwitches())
        switched.push_back(s.characteristic);
    const std::vector<QString> expected{ble_gatt::hubData, ble_gatt::hubCommand,
                                        ble_gatt::hubChannelCommand, ble_gatt::batteryPowerState};
    EXPECT_EQ(switched, expected);

    // While it proved samples arrive, they came in combined, through the hub's order.
    ASSERT_FALSE(rig.container.last10Samples().empty());
    // Streaming has stopped by now, yet the container still holds what came in between the first
    // logging on and the logging off.
    const ForceSample& sample = rig.container.last10Samples().back();
    EXPECT_NEAR(sample.forceChan1().newtons(), 400.0, 0.5);
    EXPECT_NEAR(sample.forceChan2()->newtons(), 300.0, 0.5);
    // Combined samples carry the two channel forces only, without values for the single load
    // cells.
    EXPECT_FALSE(sample.loadCellValues().has_value());
}

TEST(BleHubLink, GroinDeviceBehindTheHubGetsItsRate) {
    BleRig rig(Peripheral::hub(BehindHub::groin));
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    ASSERT_TRUE(rig.dialogs.errorDialogs().isEmpty());
    const auto device = rig.provider.connectedDevice();
    EXPECT_EQ(device->deviceType, DeviceType::groin);
    EXPECT_EQ(device->productName, "Adlox");
    EXPECT_FALSE(device->metaData);
    // A groin device is asked for no metadata, so logging is never switched off during the
    // connect, and the rate command {1, 10, 0} follows directly. Compare the plate's four commands
    // above.
    const std::vector<BleBytes> commands{{13, 1, 0}, {1, 10, 0}};
    EXPECT_EQ(rig.peripheral->commands(), commands);
}

TEST(BleHubLink, MetadataThatComesLateOrNeverFailsTheConnect) {
    // The first round answers after 1.5 s, which is too late; the second, with an empty optional,
    // never answers. Both must look the same to the user. Each round builds its own rig, so no
    // dialogs or commands carry over.
    for (const std::optional<std::chrono::milliseconds> delay :
         {std::optional(1'500ms), std::optional<std::chrono::milliseconds>()}) {
        BleRig rig(Peripheral::hub(BehindHub::dualPlate));
        rig.peripheral->setMetadataDelay(delay);
        DebugLog::Capture log;
        ASSERT_FALSE(rig.connect().failed());
        EXPECT_EQ(rig.dialogs.errorDialogs(), QStringList{"Failed to read Stadex metadata"});
        EXPECT_TRUE(log.contains("Metadata request timed out"));
        EXPECT_FALSE(rig.provider.isConnected());
        // The device was left not logging: stop, request, stop.
        const std::vector<BleBytes> commands{{13, 1, 0}, {13, 0, 0}, {10, 0, 0}, {13, 0, 0}};
        EXPECT_EQ(rig.peripheral->commands(), commands);
    }
}

TEST(BleHubLink, AReplyAfterTheTimeOutIsIgnored) {
    // The reply comes 1.2 s after the request, while the failed request still closes with its
    // stop commands: it is received and ends the request's listening, nothing more; the next
    // connect's request gets its own reply.
    BleRig rig(Peripheral::hub(BehindHub::dualPlate));
    rig.peripheral->setMetadataDelay(1'200ms);
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    EXPECT_EQ(rig.dialogs.errorDialogs(), QStringList{"Failed to read Stadex metadata"});
    // Shows that the late reply really reached the link; without this the test could pass with a
    // reply that was never delivered.
    EXPECT_TRUE(log.contains("Received command response: [1, 4, 2, 1, 1]"));
    // The same rig is used again on purpose: a listener or reply left over from the failed request
    // would disturb this second connect.
    rig.peripheral->setMetadataDelay(20ms);
    ASSERT_FALSE(rig.connect().failed());
    EXPECT_TRUE(rig.provider.isConnected());
    EXPECT_TRUE(rig.provider.connectedDevice()->metaData);
}

TEST(BleHubLink, NothingBehindTheHub) {
    BleRig rig(Peripheral::hub(BehindHub::none));
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    EXPECT_EQ(rig.dialogs.errorDialogs(), QStringList{"No device connected to bridge"});
    EXPECT_FALSE(rig.provider.isConnected());
    // The change is signalled once even though the link never counted as connected, so listeners
    // must accept a false without a true before it.
    EXPECT_EQ(rig.connectionEvents, std::vector<bool>{false});
}

TEST(BleHubLink, UnreadableOwnSerialIsReportedOnceAndSilencesTheLostLink) {
    BleRig rig(Peripheral::hub(BehindHub::dualPlate));
    // The read of the hub's own serial gets no answer, but the connect must succeed all the same,
    // with the read still open when it returns.
    rig.peripheral->setReadHangs(ble_gatt::serialNumberString, true);
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    EXPECT_TRUE(rig.provider.isConnected());
    EXPECT_TRUE(rig.provider.readingBridgeSerial());
    EXPECT_TRUE(rig.reports.reports.empty());

    // Nothing is reported when the connect returns and one report stands after these six seconds,
    // so the read's time limit runs out within this step.
    rig.clock.advance(6s);
    ASSERT_EQ(rig.reports.reports.size(), 1u);
    const auto& report = rig.reports.reports[0];
    EXPECT_EQ(report.type, "BridgeSerialReadFailedException");
    EXPECT_EQ(report.message,
              "BridgeSerialReadFailedException(BRIDGE-FW-001): Reading the "
              "wireless serial number timed out");
    // Exactly the three entries checked below; a new context entry has to be added here too.
    EXPECT_EQ(report.context.size(), 3u);
    EXPECT_EQ(test::RecordingCrashReports::contextOf(report, "context"),
              "VG Wireless serial number (0x2A24) read failed - likely firmware partition table "
              "bug");
    EXPECT_EQ(test::RecordingCrashReports::contextOf(report, "bridge_adv_name"), "VG BLE");
    EXPECT_EQ(test::RecordingCrashReports::contextOf(report, "bridge_remote_id"),
              "SIM:BR:00:00:00:01");
    EXPECT_EQ(rig.dialogs.errorDialogs(),
              QStringList{"VG Wireless firmware error (BRIDGE-FW-001). This unit likely needs to "
                          "be returned for replacement. Please contact Orvane support and "
                          "reference this code along with the Wireless name: VG BLE."});
    // The failed read changes only the marks and leaves the serial empty; the link to the plate
    // stays up.
    EXPECT_TRUE(rig.provider.bridgeSerialReadFailed());
    EXPECT_FALSE(rig.provider.readingBridgeSerial());
    EXPECT_TRUE(rig.provider.isConnected());
    EXPECT_FALSE(rig.provider.connectedDevice()->bridgeSerialNumber);

    // The hub drops its link: no lost-link notice.
    rig.peripheral->loseLink();
    rig.clock.advance(1s);
    EXPECT_FALSE(rig.provider.isConnected());
    // The one dialog is still the firmware error from before.
    EXPECT_EQ(rig.dialogs.errorDialogs().size(), 1);

    // The next connect clears the mark, so the next lost link is told.
    rig.peripheral->setReadHangs(ble_gatt::serialNumberString, false);
    ASSERT_FALSE(rig.connect().failed());
    EXPECT_FALSE(rig.provider.bridgeSerialReadFailed());
    rig.clock.advance(31s);
    rig.peripheral->loseLink();
    // The list keeps the earlier firmware error, so the new notice is looked for at its end.
    EXPECT_EQ(rig.dialogs.errorDialogs().back(), "Bluetooth connection lost");
    // Still the report of the first connect: the second read was answered, so 31 s later no
    // time-out has added another.
    EXPECT_EQ(rig.reports.reports.size(), 1u);
}

TEST(BleHubLink, ChannelModeWithoutItsCharacteristicOnlyLogs) {
    BleRig rig(Peripheral::hub(BehindHub::dualPlate));
    // Removed before connecting, so this also shows that the connect does not depend on this
    // characteristic.
    rig.peripheral->removeCharacteristic(ble_gatt::hubChannelCommand);
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    ASSERT_TRUE(rig.provider.isConnected());
    // Marks the end of the connect's own writes, so that only those caused by setChannelMode() are
    // counted below.
    const std::size_t from = rig.peripheral->writes().size();
    ASSERT_TRUE(rig.run(rig.provider.setChannelMode(true)).finished);
    EXPECT_TRUE(rig.writesSince(from).empty());
    EXPECT_TRUE(log.contains("ESP32 command characteristic not available"));
}

TEST(BleHubLink, HubCommandRepliesOnlyLog) {
    BleRig rig(Peripheral::hub(BehindHub::dualPlate));
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    // The first byte is the kind of reply, the second tells success, the third names the mode. {2,
    // 1, 0xFF} is individual mode accepted, {2, 0, 3} combined mode refused, {7, 1, 2} an unknown
    // kind, and {2} ends before the bytes that are needed.
    for (const BleBytes& reply :
         {BleBytes{2, 1, 0xFF}, BleBytes{2, 0, 3}, BleBytes{7, 1, 2}, BleBytes{2}}) {
        rig.peripheral->notify(kBleHubLinkChannelCommand, reply);
    }
    // Gives the notifications clock time to be delivered before the log is read.
    rig.clock.advance(1ms);
    EXPECT_TRUE(log.contains("ESP32 channel mode successfully changed to: Individual (8-channel)"));
    EXPECT_TRUE(log.contains("ESP32 channel mode change failed for: Combined (2-channel)"));
    EXPECT_TRUE(log.contains("Unknown ESP32 command response: [0x07, 0x01, 0x02]"));
    EXPECT_TRUE(log.contains("ESP32 command response too short: [2]"));
    EXPECT_TRUE(rig.provider.isConnected());
}

TEST(BleHubLink, UsbStringDescriptorKeepsTheEvenBytes) {
    // Indexes 0, 2, 4 and 6 hold P, L, - and 7, and the zeros between them are dropped. The length
    // is odd, so the last character has no second byte and must still be kept.
    const std::vector<std::uint8_t> bytes{'P', 0, 'L', 0, '-', 0, '7'};
    EXPECT_EQ(BleConnectionProvider::convertUsbStringDescriptorToString(bytes), "PL-7");
    EXPECT_EQ(BleConnectionProvider::convertUsbStringDescriptorToString({}), "");
}

}  // namespace
}  // namespace vg
