// The Bluetooth link with the cable device, against the simulated central on a manual clock.
#include <gtest/gtest.h>

#include "ble_link_rig.h"
#include "core/debug_log.h"
#include "device/ble/ble_gatt.h"
#include "device/ble/device_from_ble_device.h"
#include "device/force_conversions.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::BleRig;
using Peripheral = SimulatedBlePeripheral;

// Connects the Bluetooth provider to a simulated peripheral and checks the provider's state, the
// bytes and times of its writes, and its error dialogs. The rig joins peripheral, provider,
// dialogs and manual clock, so delays can be checked to the millisecond without real waiting.
// Faults are set on the peripheral before connecting. A connect that fails still ends its task
// without an exception, so tests read the failure from the dialogs and isConnected(), not from
// failed(). The last test uses no link and maps advertised names to device descriptions.
const QString kCableData = Peripheral::cableDataCharacteristic;
const QString kCableCommand = Peripheral::cableCommandCharacteristic;

TEST(BleCableLink, ConnectsAndStreams) {
    BleRig rig(Peripheral::cable());
    // Set before connecting, so that the samples checked at the end already carry this load.
    rig.peripheral->setLoad(250.0);
    DebugLog::Capture log;  // keeps the test output short

    const auto outcome = rig.connect();
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.failed()) << outcome.errorText();

    EXPECT_TRUE(rig.provider.isConnected());
    EXPECT_FALSE(rig.provider.isConnecting());
    EXPECT_EQ(rig.connectionEvents, std::vector<bool>{true});
    EXPECT_EQ(rig.connectDialog.closes, 1);
    EXPECT_TRUE(rig.dialogs.errorDialogs().isEmpty());

    const auto device = rig.provider.connectedDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->deviceType, DeviceType::cable);
    EXPECT_EQ(device->productName, "Tenvo");
    EXPECT_EQ(device->serialNumber, "CABLE-2401-0042");
    EXPECT_FALSE(device->isBridge);
    // The cable's firmware characteristic holds its major version as one byte: 7.
    EXPECT_EQ(device->firmwareVersion, DeviceFirmwareVersion(7, 0, 0));
    EXPECT_EQ(rig.provider.rssi(), -58);
    EXPECT_EQ(rig.provider.batteryLevel(), 87);
    EXPECT_FALSE(rig.provider.isCharging().has_value());
    EXPECT_TRUE(rig.provider.isPolling());

    // Start logging to prove samples flow, then the default rate: 20 Hz on its ADS1220.
    const std::vector<BleBytes> expected{{13, 1, 0}, {1, 0, 0}};
    EXPECT_EQ(rig.peripheral->commands(), expected);
    for (const auto& write : rig.peripheral->writes())
        EXPECT_EQ(write.mode, BleWriteMode::withResponse);
    // Guards the read below: a device that has been sent no rate has none to return.
    ASSERT_TRUE(device->hasLastSentSampleRate());
    EXPECT_EQ(device->lastSentSampleRate().getCorrespondingRate(),
              AdcSampleRate::SAMPLERATE_20HZ_ADS1220);
    // Only the data characteristic's notifications are switched on.
    ASSERT_EQ(rig.peripheral->notificationSwitches().size(), 1u);
    EXPECT_EQ(rig.peripheral->notificationSwitches()[0].characteristic, kCableData);

    // The cable keeps streaming: one line per notification, at 20 Hz.
    const std::size_t before = rig.container.last100Samples().size();
    // Connecting has already delivered samples, so the check takes the difference over this second
    // and not the total.
    rig.clock.advance(1s);
    EXPECT_EQ(rig.container.last100Samples().size() - before, 20u);
    // The tolerance is four raw converter counts, each worth rawAdcToNewton(cable, 1), since a
    // load sent as whole counts does not come back as exactly 250 N.
    EXPECT_NEAR(rig.container.last10Samples().back().forceChan1().newtons(), 250.0,
                4 * ForceConversions::rawAdcToNewton(DeviceType::cable, 1));
}

TEST(BleCableLink, WaitsForTheFirstPacketAfterStarting) {
    BleRig rig(Peripheral::cable());
    DebugLog::Capture log;
    // Only shows that no exception escaped. The asserts on writes and switches below keep an
    // aborted connect from being indexed into.
    ASSERT_FALSE(rig.connect().failed());
    const auto& writes = rig.peripheral->writes();
    const auto& switches = rig.peripheral->notificationSwitches();
    ASSERT_FALSE(writes.empty());
    ASSERT_FALSE(switches.empty());
    // 200 ms after the notifications are on, the start command.
    EXPECT_EQ(writes[0].value, (BleBytes{13, 1, 0}));
    EXPECT_EQ(writes[0].at - switches.back().at, 200ms);
}

TEST(BleCableLink, NotificationsThatFailOnceAreRetriedAfterHalfASecond) {
    BleRig rig(Peripheral::cable());
    // Fails the first switch only, so the second attempt succeeds and the connect carries on.
    rig.peripheral->failNotificationSwitches(kCableData, 1);
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    EXPECT_TRUE(rig.provider.isConnected());
    const auto& switches = rig.peripheral->notificationSwitches();
    ASSERT_EQ(switches.size(), 2u);
    // Both attempts are recorded, the failed one included, so their times give the pause between
    // them.
    EXPECT_EQ(switches[1].at - switches[0].at, 500ms);
    EXPECT_TRUE(log.contains("Failed to enable cable data notifications, retrying: "));
}

TEST(BleCableLink, NotificationsThatFailTwiceFailTheConnect) {
    BleRig rig(Peripheral::cable());
    // Two failures use up the first attempt and its one retry.
    rig.peripheral->failNotificationSwitches(kCableData, 2);
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    EXPECT_FALSE(rig.provider.isConnected());
    // A single false event: the provider never reported a connection that it then had to take
    // back.
    EXPECT_EQ(rig.connectionEvents, std::vector<bool>{false});
    EXPECT_EQ(rig.dialogs.errorDialogs(),
              QStringList{"Failed to enable cable data notifications: Writing the notification "
                          "descriptor failed (GATT error 0x85)"});
    // The link itself was up when the notifications failed, so the failing connect has to take it
    // down and forget both the device and the peripheral.
    EXPECT_EQ(rig.peripheral->connectionState(), BleConnectionState::disconnected);
    EXPECT_FALSE(rig.provider.connectedDevice());
    EXPECT_FALSE(rig.provider.peripheral());
}

TEST(BleCableLink, NoFirstPacketFailsAfterTenAndAHalfSeconds) {
    BleRig rig(Peripheral::cable());
    rig.peripheral->setStreamsOnStart(false);
    // With dialogs closing at once the connect would finish together with its error, and the state
    // while the dialog is open could not be seen.
    rig.dialogs.setCloseMessageDialogsAtOnce(false);
    DebugLog::Capture log;

    // A QCoro task runs at once up to its first suspension. It is not awaited here, so the loop
    // below can move the clock in small steps and watch it.
    QCoro::Task<> connecting = rig.provider.connect(rig.peripheral);
    // Minus one means that no write has been seen yet; the loop fills in the time of the first
    // write once.
    std::chrono::milliseconds startCommandAt{-1};
    // Steps of 1 ms make the measured time exact to the millisecond. The 30 s bound turns a dialog
    // that never opens into a failed assert instead of an endless loop.
    while (rig.dialogs.openDialogs().isEmpty() && rig.clock.steadyTime() < 30s) {
        rig.clock.advance(1ms);
        if (startCommandAt < 0ms && !rig.peripheral->writes().empty())
            startCommandAt = rig.peripheral->writes().front().at;
    }
    ASSERT_EQ(rig.dialogs.errorDialogs(), QStringList{"Failed to fetch 1st data packet - timeout"});
    EXPECT_EQ(rig.clock.steadyTime() - startCommandAt, 10'500ms);
    // The connect is not over while its error dialog is open.
    EXPECT_TRUE(rig.provider.isConnecting());
    EXPECT_EQ(rig.connectionEvents, std::vector<bool>{false});
    EXPECT_EQ(rig.peripheral->connectionState(), BleConnectionState::disconnected);
    // More time alone must not end the connect: it waits for the user, not for a timer.
    rig.clock.advance(5s);
    EXPECT_TRUE(rig.provider.isConnecting());

    rig.dialogs.closeTopDialog();
    EXPECT_FALSE(rig.provider.isConnecting());
    // Only a successful connect closes the connect dialog, so it stays open here for another try.
    EXPECT_EQ(rig.connectDialog.closes, 0);
}

TEST(BleCableLink, WithoutCommandServiceNothingIsWritten) {
    BleRig rig(Peripheral::cable());
    // The whole service is removed, not one characteristic. The cable can then be sent no start
    // command, and with streaming on start switched off no packet arrives by itself.
    rig.peripheral->removeCharacteristic(ble_gatt::cableCommandService);
    rig.peripheral->setStreamsOnStart(false);
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    EXPECT_TRUE(rig.peripheral->writes().empty());
    // The missing service raises no error of its own; the connect goes on and ends at the wait for
    // the first packet.
    EXPECT_EQ(rig.dialogs.errorDialogs(), QStringList{"Failed to fetch 1st data packet - timeout"});
}

TEST(BleCableLink, MissingCharacteristicsFailTheConnect) {
    struct Case {
        Peripheral::Profile profile;
        QString removed;
        QString text;
    };
    // The removed entry is either a whole service or a single characteristic. Both end in the text
    // for the characteristic looked up: removing hubService, for example, reports the missing data
    // characteristic.
    const std::vector<Case> cases = {
        {Peripheral::cable(), ble_gatt::cableDataService, "No data characteristic found"},
        {Peripheral::cable(), ble_gatt::serialNumberString, "No device info characteristic found"},
        {Peripheral::cable(), ble_gatt::batteryLevel, "No battery characteristic found"},
        {Peripheral::hub(), ble_gatt::hubService, "No data characteristic found"},
        {Peripheral::hub(), ble_gatt::hubCommand, "No cmd characteristic found"},
        {Peripheral::hub(), ble_gatt::hubDeviceSerial, "No serial number characteristic found"},
        {Peripheral::hub(), ble_gatt::deviceInformationService,
         "No device info characteristic found"},
        {Peripheral::hub(), ble_gatt::batteryService, "No battery characteristic found"},
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps the dialog list down to the one error of that case.
        BleRig rig(c.profile);
        rig.peripheral->removeCharacteristic(c.removed);
        DebugLog::Capture log;
        ASSERT_FALSE(rig.connect().failed());
        EXPECT_EQ(rig.dialogs.errorDialogs(), QStringList{c.text}) << c.removed.toStdString();
        EXPECT_FALSE(rig.provider.isConnected());
        // A failure part way through must leave none of the three state flags set, or the provider
        // would look busy afterwards.
        EXPECT_FALSE(rig.provider.isDiscovering());
        EXPECT_FALSE(rig.provider.isConnecting());
    }
}

TEST(BleCableLink, OptionalCharacteristicsMayBeMissing) {
    BleRig rig(Peripheral::cable());
    rig.peripheral->removeCharacteristic(ble_gatt::firmwareRevisionString);
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    EXPECT_TRUE(rig.provider.isConnected());
    // An unread version stays invalid instead of taking some default, so callers can tell that it
    // is not known.
    EXPECT_TRUE(rig.provider.connectedDevice()->firmwareVersion.isInvalid());
}

TEST(BleCableLink, SignalStrengthNotReadWithinFiveSecondsFailsTheConnect) {
    BleRig rig(Peripheral::cable());
    // The read is never answered, so only the provider's own limit can end the connect.
    rig.peripheral->setRssiAnswers(false);
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    EXPECT_EQ(rig.dialogs.errorDialogs(), QStringList{"Timed out reading RSSI"});
    EXPECT_FALSE(rig.provider.isConnected());
}

TEST(BleCableLink, SampleRateCommandsGoToTheDevice) {
    BleRig rig(Peripheral::cable());
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    // Connecting has already written the start command and the default rate, so later writes are
    // counted from here.
    const std::size_t from = rig.peripheral->writes().size();
    // One base rate names a frequency for each converter; the second argument picks the ADS1220
    // one, nominally 1000 Hz.
    const SampleRate rate(BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::ADS1220);
    const auto sent = rig.run(rig.provider.sendSamplerateToDevice(rate));
    ASSERT_TRUE(sent.finished);
    const auto writes = rig.writesSince(from);
    ASSERT_EQ(writes.size(), 1u);
    // The same command as the default rate {1, 0, 0} sent on connecting, with 6 instead of 0 as
    // the rate.
    EXPECT_EQ(writes[0].value, (BleBytes{1, 6, 0}));
    EXPECT_EQ(rig.provider.connectedDevice()->lastSentSampleRate(), rate);
    // The simulated cable streams a little below the nominal 1000 Hz at this setting, so the check
    // uses the actual figure.
    EXPECT_DOUBLE_EQ(rig.peripheral->samplesPerSecond(), 988.4);
}

TEST(BleDeviceModel, TheAdvertisedNameDecidesTheKind) {
    struct Case {
        const char* advertised;
        DeviceType type;
        const char* product;
        bool isBridge;
    };
    // Matching is case sensitive, so "tenvo" is unknown, and text after the name is allowed:
    // "Harnex 2" gives product "Harnex". "Stadex Wireless" is a plate while "VG Wireless" is a
    // hub, and "My Bridge" shows that the hub word need not come first.
    const std::vector<Case> cases = {
        {"Tenvo", DeviceType::cable, "Tenvo", false},
        // The kind checks come before the hub check.
        {"Tenvo Hub", DeviceType::cable, "Tenvo", false},
        {"Stadex Wireless", DeviceType::plate, "Stadex", false},
        {"Adlox", DeviceType::groin, "Adlox", false},
        {"Harnex 2", DeviceType::nordic, "Harnex", false},
        {"VG BLE", DeviceType::notOurDevice, "", true},
        {"VG Wireless", DeviceType::notOurDevice, "", true},
        {"My Bridge", DeviceType::notOurDevice, "", true},
        {"tenvo", DeviceType::notOurDevice, "", false},
        {"", DeviceType::notOurDevice, "", false},
    };
    for (const Case& c : cases) {
        // The two names have separate uses: the platform's name becomes the serial number, and the
        // advertised one decides type, product and hub flag.
        const Device device = deviceFromBleDevice("platform name", c.advertised);
        EXPECT_EQ(device.deviceType, c.type) << c.advertised;
        EXPECT_EQ(device.productName, c.product) << c.advertised;
        EXPECT_EQ(device.isBridge, c.isBridge) << c.advertised;
        EXPECT_EQ(device.serialNumber, "platform name");
        EXPECT_TRUE(device.firmwareVersion.isInvalid());
        EXPECT_FALSE(device.hasLastSentSampleRate());
        EXPECT_FALSE(device.isSimulated);
    }
}

}  // namespace
}  // namespace vg
