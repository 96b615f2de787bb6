// The running Bluetooth link: the 10-s status poll, the charging notifications, lost links and
// their notice, and disconnects; against the simulated central on a manual clock.
#include <gtest/gtest.h>

#include "ble_link_rig.h"
#include "core/debug_log.h"
#include "device/ble/ble_gatt.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::BleRig;
using Peripheral = SimulatedBlePeripheral;
using BehindHub = Peripheral::BehindHub;

// Counts the error dialogs whose whole text is the lost-link notice. The count covers the rig's
// whole life, so expectations within one test grow (1, 2, 3) and don't start over after a
// reconnect.
int lostLinkNotices(const BleRig& rig) {
    return static_cast<int>(rig.dialogs.errorDialogs().count("Bluetooth connection lost"));
}

// The time of the first loss is the fixed point for the later ones. The loss at 10 s is silent and
// must not restart the thirty seconds: otherwise the loss at 31 s, only 21 s after it, would be
// silent too.
TEST(BleLostLink, NoticeAtMostOnceEveryThirtySeconds) {
    BleRig rig(Peripheral::cable());
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    ASSERT_TRUE(rig.provider.connectedDevice());
    rig.container.startLogging(rig.provider.connectedDevice());

    const std::chrono::milliseconds firstLoss = rig.clock.steadyTime();
    rig.peripheral->loseLink();
    // No clock step lies between the loss and these checks, so the provider has to clear its state
    // and end the recording within the loss itself, not at the next poll.
    EXPECT_EQ(lostLinkNotices(rig), 1);
    EXPECT_FALSE(rig.provider.isConnected());
    EXPECT_FALSE(rig.provider.connectedDevice());
    EXPECT_FALSE(rig.provider.peripheral());
    EXPECT_FALSE(rig.provider.rssi());
    EXPECT_FALSE(rig.provider.batteryLevel());
    EXPECT_FALSE(rig.provider.isPolling());
    EXPECT_FALSE(rig.container.isLogging());
    // A lost link is no connection event: the facade sees it through changed().
    EXPECT_EQ(rig.connectionEvents, std::vector<bool>{true});

    // Lost again 10 s after the first: no notice.
    ASSERT_FALSE(rig.connect().failed());
    // Connecting may itself take time on the clock, so the step is worked out from the first loss.
    // A plain 10 s step would land late by however long the connect took.
    rig.clock.advance(firstLoss + 10s - rig.clock.steadyTime());
    rig.peripheral->loseLink();
    EXPECT_FALSE(rig.provider.isConnected());
    EXPECT_EQ(lostLinkNotices(rig), 1);

    // Lost 31 s after the first: a notice.
    ASSERT_FALSE(rig.connect().failed());
    rig.clock.advance(firstLoss + 31s - rig.clock.steadyTime());
    rig.peripheral->loseLink();
    EXPECT_EQ(lostLinkNotices(rig), 2);

    // A disconnect in between forgets when the last notice was due.
    ASSERT_FALSE(rig.connect().failed());
    { QCoro::Task<> ending = rig.provider.disconnect(); }
    // The clock isn't moved on by the test after the notice at 31 s, so a third notice can only
    // come from the disconnect having cleared the limit.
    ASSERT_FALSE(rig.connect().failed());
    rig.peripheral->loseLink();
    EXPECT_EQ(lostLinkNotices(rig), 3);
}

// A requested end differs from a lost link in two ways: it reports a false connection event, and
// it shows no notice. The checks follow the disconnect without a clock step, so it has to finish
// without waiting for a timer.
TEST(BleLostLink, DisconnectEndsEverything) {
    BleRig rig(Peripheral::cable());
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    rig.container.startLogging(rig.provider.connectedDevice());

    { QCoro::Task<> ending = rig.provider.disconnect(); }
    EXPECT_FALSE(rig.container.isLogging());
    EXPECT_FALSE(rig.provider.isConnected());
    EXPECT_FALSE(rig.provider.connectedDevice());
    EXPECT_FALSE(rig.provider.isDisconnecting());
    EXPECT_FALSE(rig.provider.isPolling());
    EXPECT_EQ(rig.connectionEvents, (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.peripheral->connectionState(), BleConnectionState::disconnected);
    // The provider asked for the link's end: no lost-link notice.
    rig.clock.advance(1s);
    // Checked a second later so that a notice raised with a delay would be caught as well.
    EXPECT_EQ(lostLinkNotices(rig), 0);
    // Harmless when nothing is connected.
    { QCoro::Task<> again = rig.provider.disconnect(); }
    // Disconnecting while idle still reports an event, so the list holds true, false and one more.
    EXPECT_EQ(rig.connectionEvents.size(), 3u);
}

// The second connect comes without a disconnect in between, so the provider itself has to drop the
// first subscription. The order matters: off must come before the new on, or the switch-off would
// silence the new link.
TEST(BleLostLink, ConnectingAgainSwitchesTheOldNotificationsOffFirst) {
    BleRig rig(Peripheral::cable());
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    ASSERT_FALSE(rig.connect().failed());
    EXPECT_TRUE(rig.provider.isConnected());
    std::vector<bool> switches;
    for (const auto& s : rig.peripheral->notificationSwitches())
        switches.push_back(s.enabled);
    EXPECT_EQ(switches, (std::vector<bool>{true, false, true}));
    // Each notification reaches the container once.
    const std::size_t before = rig.container.last100Samples().size();
    rig.clock.advance(1s);
    // The cable delivers 20 samples in a second. A subscription left over from the first connect
    // would deliver each one twice and give 40.
    EXPECT_EQ(rig.container.last100Samples().size() - before, 20u);
}

// The serial number's read count stands in for the device check: on a cable it must stay where the
// connect left it through all the polls.
TEST(BleStatusPolling, CableGetsSignalAndBatteryEveryTenSecondsAndNoDeviceCheck) {
    BleRig rig(Peripheral::cable());
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    ASSERT_EQ(rig.provider.rssi(), -58);
    ASSERT_EQ(rig.provider.batteryLevel(), 87);
    const int serialReads = rig.peripheral->readCount(ble_gatt::serialNumberString);

    rig.peripheral->setRssi(-71);
    rig.peripheral->setBatteryValue({55});
    // One millisecond short of the interval, the values from the connect still stand; the next
    // millisecond brings the poll. This pins the interval to exactly 10 s, counted from the end of
    // the connect.
    rig.clock.advance(9'999ms);
    EXPECT_EQ(rig.provider.rssi(), -58);
    rig.clock.advance(1ms);
    EXPECT_EQ(rig.provider.rssi(), -71);
    EXPECT_EQ(rig.provider.batteryLevel(), 55);

    // An empty battery value changes nothing.
    rig.peripheral->setBatteryValue({});
    rig.clock.advance(10s);
    EXPECT_EQ(rig.provider.batteryLevel(), 55);

    // Three more polls, enough to show that a cable never gains a charging state and that no later
    // poll reads the serial number.
    rig.clock.advance(30s);
    EXPECT_FALSE(rig.provider.isCharging().has_value());
    EXPECT_EQ(rig.peripheral->readCount(ble_gatt::serialNumberString), serialReads);
    EXPECT_TRUE(rig.provider.isConnected());
}

// A central that can only repeat the advertised strength (QtBluetooth before 6.5) is not
// asked again: the connection's value stays, and the rest of the poll goes on.
TEST(BleStatusPolling, ASignalThatCannotBeMeasuredIsNotPolled) {
    BleRig rig(Peripheral::cable());
    rig.peripheral->setReadsLiveRssi(false);
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    ASSERT_EQ(rig.provider.rssi(), -58);
    // Counted after the connect, so reads made while connecting don't matter and only the poll
    // could raise it.
    const int reads = rig.peripheral->rssiReads();

    rig.peripheral->setRssi(-71);
    rig.peripheral->setBatteryValue({55});
    rig.clock.advance(10s);
    EXPECT_EQ(rig.provider.rssi(), -58);
    EXPECT_EQ(rig.peripheral->rssiReads(), reads);
    // The new battery value proves that the poll did run, so the unchanged signal isn't just a
    // poll that never came.
    EXPECT_EQ(rig.provider.batteryLevel(), 55);
}

// The charging state has no value until the first poll reads it, which is distinct from a known
// false. After that, notifications change it between polls.
TEST(BleStatusPolling, HubChargingStateFromReadsAndNotifications) {
    BleRig rig(Peripheral::hub(BehindHub::dualPlate));
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    EXPECT_FALSE(rig.provider.isCharging().has_value());

    rig.clock.advance(10s);
    EXPECT_EQ(rig.provider.isCharging(), false);
    EXPECT_EQ(rig.provider.batteryLevel(), 87);

    const QString charging = ble_gatt::batteryPowerState;
    struct Step {
        BleBytes value;
        bool expected;
    };
    // Of the values tried, 1 means charging while 0 and 2 mean not charging. The empty value
    // follows a 1 on purpose: it must leave true standing, and after a false an ignored value
    // would look the same as one read as false.
    for (const Step& step :
         {Step{{1}, true}, Step{{2}, false}, Step{{1}, true}, Step{{}, true}, Step{{0}, false}}) {
        rig.peripheral->notify(charging, step.value);
        rig.clock.advance(1ms);
        EXPECT_EQ(rig.provider.isCharging(), step.expected) << int(step.value.size());
    }
    rig.peripheral->setCharging(true);
    // Only a few milliseconds have passed since the poll at 10 s, so the change can't have come
    // from a read; it has to arrive as a notification.
    rig.clock.advance(1ms);
    EXPECT_EQ(rig.provider.isCharging(), true);
}

// The poll reads the serial number behind the hub again. A new serial number swaps the connected
// device in place, and an empty one means nothing is attached and ends the connection.
TEST(BleStatusPolling, HubDeviceCheckFollowsTheDeviceBehindAndEndsWhenItIsGone) {
    BleRig rig(Peripheral::hub(BehindHub::dualPlate));
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    ASSERT_EQ(rig.provider.connectedDevice()->deviceType, DeviceType::plate);

    rig.peripheral->setBehindSerial("GR-240007");
    rig.clock.advance(10s);
    EXPECT_EQ(rig.provider.connectedDevice()->deviceType, DeviceType::groin);
    EXPECT_EQ(rig.provider.connectedDevice()->productName, "Adlox");
    EXPECT_EQ(rig.provider.connectedDevice()->serialNumber, "GR-240007");

    rig.peripheral->setBehindSerial("");
    rig.clock.advance(10s);
    EXPECT_FALSE(rig.provider.isConnected());
    EXPECT_FALSE(rig.provider.isPolling());
    // Compares the whole list, so it also shows that this end raises no lost-link notice.
    EXPECT_EQ(rig.dialogs.errorDialogs(), QStringList{"No device connected to bridge"});
    // The swap from plate to groin device added no event: the only ones are the connect and the
    // final disconnect.
    EXPECT_EQ(rig.connectionEvents, (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.peripheral->connectionState(), BleConnectionState::disconnected);

    // Once per connection: the poll ended with it.
    rig.clock.advance(60s);
    EXPECT_EQ(rig.dialogs.errorDialogs().size(), 1);
}

// The failures are set after the connect, so the values it read are there to be kept. The serial
// number stays readable, because an unsuccessful device check is a different case from these.
TEST(BleStatusPolling, ReadFailuresOnlyLog) {
    BleRig rig(Peripheral::hub(BehindHub::dualPlate));
    DebugLog::Capture log;
    ASSERT_FALSE(rig.connect().failed());
    rig.peripheral->setReadFails(ble_gatt::batteryLevel, "GATT read error");
    rig.peripheral->setReadFails(ble_gatt::batteryPowerState, "GATT read error");
    rig.peripheral->setRssiAnswers(false);
    // The poll starts at 10 s, which leaves the unanswered signal read another 10 s to time out
    // and be logged.
    rig.clock.advance(20s);
    EXPECT_TRUE(log.contains("Error reading RSSI: Timed out reading RSSI"));
    EXPECT_TRUE(log.contains("Error reading battery level: GATT read error"));
    EXPECT_TRUE(log.contains("Error reading charging status: GATT read error"));
    EXPECT_TRUE(rig.provider.isConnected());
    EXPECT_EQ(rig.provider.rssi(), -58);
    EXPECT_TRUE(rig.dialogs.errorDialogs().isEmpty());
}

}  // namespace
}  // namespace vg
