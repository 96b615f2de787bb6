/*
 * Checks the command sequences that UsbDeviceCommunicator sends to plates and to the smaller
 * devices, with their waits, replies and failures. A test attaches a simulated device to a
 * simulated port, runs an operation to its end on the manual clock and compares the commands the
 * peer has recorded with the expected ones. Waits are measured in simulated time, from the peer's
 * time stamps or from the outcome, so they can be compared exactly. Attaching again replaces peer
 * and port but keeps the clock, which is why times are taken as differences.
 */
#include "device/usb_device_communicator.h"

#include <gtest/gtest.h>

#include "core/debug_log.h"
#include "core/errors.h"
#include "device/device_commands.h"
#include "device/device_errors.h"
#include "support/run_on_clock.h"
#include "support/simulated_serial_port.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::SimulatedDevicePeer;

// Commands are three bytes long. Start and stop share the first byte and differ in the second, so
// a comparison must look at more than the first byte.
constexpr DeviceCommand kUsbDeviceCommunicatorStart{13, 1, 0};
constexpr DeviceCommand kUsbDeviceCommunicatorStop{13, 0, 0};
constexpr DeviceCommand kUsbDeviceCommunicatorRequest{10, 0, 0};
constexpr DeviceCommand kGains{12, 0, 0};

std::shared_ptr<Device> deviceWithSerial(DeviceType type, std::string serial) {
    auto device = std::make_shared<Device>();
    device->deviceType = type;
    device->serialNumber = std::move(serial);
    return device;
}

class UsbDeviceCommunicatorTest : public testing::Test {
  protected:
    // A device on an open, configured port.
    void attach(SimulatedDevicePeer::Profile profile) {
        // A new peer begins with an empty command list, so a loop over cases can attach once per
        // case and compare whole lists. The port is opened before it is configured.
        peer = std::make_shared<SimulatedDevicePeer>(clock, std::move(profile));
        port = std::make_shared<test::SimulatedSerialPort>("/dev/ttyUSB0", peer);
        port->open();
        port->configure(SerialPortConfig::deviceLink());
    }

    template <typename T>
    auto run(QCoro::Task<T> task) {
        // The outcome carries either the value or the error, so a failing operation is examined
        // like any other result and throws nothing into the test.
        return test::runOnClock(clock, std::move(task));
    }

    // Milliseconds between the two commands at these positions of the received list.
    std::int64_t msBetween(std::size_t first, std::size_t second) const {
        // at() throws when the list is too short, so a missing command fails the test instead of
        // reading past the end.
        return peer->commands().at(second).atMs - peer->commands().at(first).atMs;
    }

    test::ManualClock clock;
    UsbDeviceCommunicator communicator{clock};
    std::shared_ptr<SimulatedDevicePeer> peer;
    std::shared_ptr<test::SimulatedSerialPort> port;
};

// --- plates ---

TEST_F(UsbDeviceCommunicatorTest, PlateMetadata) {
    struct Case {
        ADCType adc;
        bool secondPlate;
    };
    for (const Case c : {Case{ADCType::CS5530, true}, Case{ADCType::ADS1220, false}}) {
        attach(SimulatedDevicePeer::plate(c.adc, c.secondPlate));
        DebugLog::Capture log;
        const auto outcome = run(communicator.fetchPlateMetaData(port));
        ASSERT_TRUE(outcome.finished);
        ASSERT_FALSE(outcome.failed()) << outcome.errorText();
        // The reply has five bytes: three for the version, then one for the second plate and one
        // for the chip. The expected value holds them in that order.
        EXPECT_EQ(*outcome.value, StadexMetaData({1, 4, 2}, c.secondPlate, c.adc));
        EXPECT_TRUE(log.contains("Fetched metadata: StadexMetaData: 1.4.2"));

        // Start twice at the end: once after the reply, once closing the sequence.
        EXPECT_EQ(
            peer->commandBytes(),
            (std::vector<DeviceCommand>{kUsbDeviceCommunicatorStart, kUsbDeviceCommunicatorStop,
                                        kUsbDeviceCommunicatorRequest, kUsbDeviceCommunicatorStart,
                                        kUsbDeviceCommunicatorStart}));
        // The first start makes the plate send, so that the stop 300 ms later follows data known
        // to flow. Positions 3 and 4 are the two closing starts, 200 ms apart.
        EXPECT_EQ(msBetween(0, 1), 300);
        EXPECT_EQ(msBetween(3, 4), 200);
        EXPECT_TRUE(peer->isLogging());
    }
}

TEST_F(UsbDeviceCommunicatorTest, PlateStreamDoesNotReachTheMetadataRead) {
    // Lines still arriving after the stop are drained before the request.
    attach(SimulatedDevicePeer::plate(ADCType::CS5530, true));
    // If these late lines were still in the buffer, the read of the five-byte reply would take
    // stream text for metadata.
    peer->setLinesAfterStop(3);
    DebugLog::Capture log;
    const auto outcome = run(communicator.fetchPlateMetaData(port));
    ASSERT_FALSE(outcome.failed()) << outcome.errorText();
    EXPECT_TRUE(outcome.value->anotherConnected);
    EXPECT_TRUE(log.contains("discardWholeSerialBuffer bytesAvailable: "));
}

TEST_F(UsbDeviceCommunicatorTest, PlateFailures) {
    struct Case {
        const char* why;
        // An empty reply and no reply at all differ: with an empty one the device streams and only
        // the metadata request goes unanswered, while a silent device sends no data after the
        // start either.
        std::optional<std::vector<std::uint8_t>> reply;  // none: the device is silent
        const char* error;
        // The list shows how far the sequence got. A reply of the wrong length is followed by two
        // starts, a missing one or an unknown chip by one. A silent device gets neither stop nor
        // request, because the wait for its first data fails before them.
        std::vector<DeviceCommand> commands;
        std::chrono::milliseconds atMost;
    };
    const std::vector<Case> cases = {
        // A short reply fails at once instead of waiting out the 500 ms.
        {"short reply",
         std::vector<std::uint8_t>{1, 4, 2, 1},
         "Invalid metadata response",
         {kUsbDeviceCommunicatorStart, kUsbDeviceCommunicatorStop, kUsbDeviceCommunicatorRequest,
          kUsbDeviceCommunicatorStart, kUsbDeviceCommunicatorStart},
         1'100ms},
        {"long reply",
         std::vector<std::uint8_t>{1, 4, 2, 1, 1, 0},
         "Invalid metadata response",
         {kUsbDeviceCommunicatorStart, kUsbDeviceCommunicatorStop, kUsbDeviceCommunicatorRequest,
          kUsbDeviceCommunicatorStart, kUsbDeviceCommunicatorStart},
         1'100ms},
        {"no reply",
         std::vector<std::uint8_t>{},
         "Failed to fetch metadata",
         {kUsbDeviceCommunicatorStart, kUsbDeviceCommunicatorStop, kUsbDeviceCommunicatorRequest,
          kUsbDeviceCommunicatorStart},
         1'400ms},
        {"unknown chip",
         std::vector<std::uint8_t>{1, 4, 2, 0, 9},
         "Invalid metadata bytes",
         {kUsbDeviceCommunicatorStart, kUsbDeviceCommunicatorStop, kUsbDeviceCommunicatorRequest,
          kUsbDeviceCommunicatorStart},
         1'100ms},
        {"no data after start",
         std::nullopt,
         "Failed to fetch 1st data packet",
         {kUsbDeviceCommunicatorStart, kUsbDeviceCommunicatorStart},
         11'100ms},
    };
    for (const Case& c : cases) {
        attach(SimulatedDevicePeer::plate());
        if (c.reply)
            peer->setReply(DeviceCommands::CMD_REQUEST_METADATA, *c.reply);
        else
            peer->setSilent(true);
        const auto outcome = run(communicator.fetchPlateMetaData(port));
        ASSERT_TRUE(outcome.finished) << c.why;
        EXPECT_EQ(outcome.errorText(), c.error) << c.why;
        EXPECT_EQ(peer->commandBytes(), c.commands) << c.why;
        // For the silent device the waits add up to 300 + 10500 + 200 = 11000 ms, which leaves 100
        // ms to spare; the other bounds are far below that.
        EXPECT_LE(outcome.took, c.atMost) << c.why;
    }
}

TEST_F(UsbDeviceCommunicatorTest, MetadataTimingsOfTheFailures) {
    attach(SimulatedDevicePeer::plate());
    peer->setSilent(true);
    auto outcome = run(communicator.fetchPlateMetaData(port));
    // 300 ms after the start, then 10.5 s for the first data, then 200 ms before the start.
    EXPECT_GE(outcome.took, 300ms + 10'500ms + 200ms);

    attach(SimulatedDevicePeer::plate());
    peer->setReply(DeviceCommands::CMD_REQUEST_METADATA, {1, 4, 2, 1});
    DebugLog::Capture log;
    outcome = run(communicator.fetchPlateMetaData(port));
    EXPECT_TRUE(log.contains("Invalid metadata response l=4"));
    // Position 2 is the request and position 3 the start after it. Less than 500 ms between them
    // shows that four bytes end the wait early instead of letting it run out.
    const std::int64_t answeredAfter = msBetween(2, 3);
    EXPECT_LT(answeredAfter, 500);
}

// --- cable, groin and nordic devices ---

TEST_F(UsbDeviceCommunicatorTest, SetUpSequencesSendTheirCommandsInOrder) {
    // An early nordic device: a serial without "-" means an ADS1220.
    auto earlyNordic = SimulatedDevicePeer::nordic();
    earlyNordic.adcType = ADCType::ADS1220;
    struct Case {
        SimulatedDevicePeer::Profile profile;
        const char* serial;
        std::vector<std::uint8_t> bytes;
        int firmware;
        SampleRate rate;
    };
    // The cable sequence begins with stop, while the other two begin with start and wait for data
    // before they stop. After the request comes the rate command, whose second byte depends on the
    // chip: for the same base rate the CS5530 gets 10 and the ADS1220 gets 6.
    const std::vector<Case> cases = {
        {SimulatedDevicePeer::cable(),
         "CABLE-R6B1-0125-0001",
         {13, 0, 0, 10, 0, 0, 1, 2, 0, 13, 1, 0},
         5,
         SampleRate(BaseRate::ADS1220_50HZ_CS5530_60HZ, ADCType::ADS1220)},
        {SimulatedDevicePeer::groin(),
         "GR-R010125-0001",
         {13, 1, 0, 13, 0, 0, 10, 0, 0, 1, 10, 0, 13, 1, 0},
         3,
         SampleRate(BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530)},
        {earlyNordic,
         "NORDIC05",
         {13, 1, 0, 13, 0, 0, 10, 0, 0, 1, 6, 0, 13, 1, 0},
         4,
         SampleRate(BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::ADS1220)},
    };
    for (const Case& c : cases) {
        attach(c.profile);
        const auto device = deviceWithSerial(c.profile.type, c.serial);
        const auto outcome =
            run(c.profile.type == DeviceType::cable ? communicator.setUpTenvo(port, device)
                                                    : communicator.setUpHarnexAdlox(port, device));
        ASSERT_FALSE(outcome.failed()) << c.serial << ": " << outcome.errorText();
        EXPECT_EQ(*outcome.value, c.firmware) << c.serial;
        EXPECT_EQ(peer->received(), c.bytes) << c.serial;
        ASSERT_TRUE(device->hasLastSentSampleRate()) << c.serial;
        EXPECT_EQ(device->lastSentSampleRate(), c.rate) << c.serial;
        EXPECT_TRUE(peer->isLogging()) << c.serial;
        // The record on the device and the rate the peer really runs at must agree; otherwise the
        // rate code sent would not mean what the application believes.
        EXPECT_DOUBLE_EQ(peer->samplesPerSecond(), c.rate.actualFs()) << c.serial;
    }
}

TEST_F(UsbDeviceCommunicatorTest, SetUpTimings) {
    attach(SimulatedDevicePeer::cable());
    auto outcome =
        run(communicator.setUpTenvo(port, deviceWithSerial(DeviceType::cable, "CABLE1")));
    ASSERT_FALSE(outcome.failed());
    EXPECT_EQ(msBetween(0, 1), 1000);  // stop, 1 s, request
    EXPECT_EQ(msBetween(1, 2), 500);   // request, 500 ms, rate
    EXPECT_EQ(msBetween(2, 3), 200);   // rate, 200 ms, start

    attach(SimulatedDevicePeer::groin());
    outcome = run(communicator.setUpHarnexAdlox(port, deviceWithSerial(DeviceType::groin, "GR-1")));
    ASSERT_FALSE(outcome.failed());
    EXPECT_EQ(msBetween(0, 1), 300);  // start, 300 ms (data already there), stop
    // A lower bound only, since the drain between stop and request adds time that depends on what
    // is still arriving.
    EXPECT_GE(msBetween(1, 2), 300);  // stop, 300 ms, drain, request
    EXPECT_EQ(msBetween(2, 3), 500);
    EXPECT_EQ(msBetween(3, 4), 200);
}

TEST_F(UsbDeviceCommunicatorTest, FirmwareByteReplies) {
    struct Case {
        std::vector<std::uint8_t> reply;
        int firmware;
    };
    // These cases fit one rule: the last byte that is neither 13 nor 10 is the firmware, and
    // without such a byte it is 0. So {5, 13, 10} gives 5, {3, 7} gives 7 and {13, 10} gives 0.
    const std::vector<Case> cases = {{{5, 13, 10}, 5}, {{3, 7}, 7}, {{13, 10}, 0},
                                     {{}, 0},          {{9}, 9},    {{13, 10, 13}, 0}};
    for (const Case& c : cases) {
        for (DeviceType type : {DeviceType::cable, DeviceType::groin}) {
            attach(type == DeviceType::cable ? SimulatedDevicePeer::cable()
                                             : SimulatedDevicePeer::groin());
            peer->setReply(DeviceCommands::CMD_REQUEST_METADATA, c.reply);
            const auto device = deviceWithSerial(type, "X");
            const auto outcome =
                run(type == DeviceType::cable ? communicator.setUpTenvo(port, device)
                                              : communicator.setUpHarnexAdlox(port, device));
            ASSERT_FALSE(outcome.failed()) << outcome.errorText();
            EXPECT_EQ(*outcome.value, c.firmware) << toString(type) << " " << c.reply.size();
        }
    }
}

TEST_F(UsbDeviceCommunicatorTest, SetUpFailuresStillEndWithStart) {
    // A groin device that never sends.
    attach(SimulatedDevicePeer::groin());
    peer->setSilent(true);
    const auto groin = deviceWithSerial(DeviceType::groin, "GR-1");
    auto outcome = run(communicator.setUpHarnexAdlox(port, groin));
    EXPECT_EQ(outcome.errorText(), "Failed to fetch 1st data packet");
    // Two starts and nothing between them: the set-up gives up before stop, request and rate. As
    // no rate was sent, none may be recorded on the device.
    EXPECT_EQ(peer->commandBytes(), (std::vector<DeviceCommand>{kUsbDeviceCommunicatorStart,
                                                                kUsbDeviceCommunicatorStart}));
    EXPECT_FALSE(groin->hasLastSentSampleRate());

    // A cable device that keeps streaming through the stop: the drain gives up.
    attach(SimulatedDevicePeer::cable());
    // At this rate a new line comes about every millisecond, so the line never falls quiet and the
    // drain runs into its time limit. The closing start must still be sent after that failure.
    peer->receive(DeviceCommand{1, 6, 0});  // 988.4 samples per second
    peer->receive(kUsbDeviceCommunicatorStart);
    peer->setIgnoresStop(true);
    DebugLog::Capture quiet;
    outcome = run(communicator.setUpTenvo(port, deviceWithSerial(DeviceType::cable, "CABLE1")));
    EXPECT_TRUE(outcome.failedWith<TimeoutError>());
    EXPECT_EQ(outcome.errorText(), "Failed to discard whole serial buffer");
    EXPECT_EQ(peer->commandBytes().back(), kUsbDeviceCommunicatorStart);
}

TEST_F(UsbDeviceCommunicatorTest, AnUnpluggedDeviceFailsTheSetUp) {
    attach(SimulatedDevicePeer::groin());
    // The limit is set before the set-up begins, so the device fails while the sequence is running
    // and the port's own error has to reach the caller.
    peer->unplugAfter(100);  // mid-stream, after the first lines
    const auto outcome =
        run(communicator.setUpHarnexAdlox(port, deviceWithSerial(DeviceType::groin, "GR-1")));
    ASSERT_TRUE(outcome.failedWith<SerialPortError>());
    EXPECT_NE(outcome.errorText().find("device disconnected"), std::string::npos);
}

// --- the calibration tools' operations ---

TEST_F(UsbDeviceCommunicatorTest, SimpleCommandsAndTheirWaits) {
    struct Case {
        // A function rather than a task, because attach() replaces the port for each case. The
        // lambdas read the port when they are called; tasks made in the table would have been
        // given the port before any device was attached.
        std::function<QCoro::Task<>()> operation;
        DeviceCommand bytes;
        std::chrono::milliseconds wait;
    };
    // The gain 4660 is 0x1234 and goes out high byte first, as 0x12 and 0x34. Channels count from
    // 0 and the first byte is 5 plus the channel, so channel 2 gives 7.
    const std::vector<Case> cases = {
        {[&] { return communicator.startDeviceLogging(port); }, kUsbDeviceCommunicatorStart, 200ms},
        {[&] { return communicator.stopDeviceLogging(port); }, kUsbDeviceCommunicatorStop, 300ms},
        {[&] { return communicator.setSampleRateIdle(port); }, {1, 1, 0}, 50ms},
        {[&] { return communicator.setAdcGain(port, 2, 4660); }, {7, 0x12, 0x34}, 50ms},
    };
    for (const Case& c : cases) {
        attach(SimulatedDevicePeer::plate());
        const auto outcome = run(c.operation());
        ASSERT_FALSE(outcome.failed()) << outcome.errorText();
        EXPECT_EQ(peer->commandBytes(), std::vector<DeviceCommand>{c.bytes});
        EXPECT_EQ(outcome.took, c.wait);
    }
    EXPECT_EQ(peer->gains()[2], 4660);
}

TEST_F(UsbDeviceCommunicatorTest, SetAdcGainWithABadChannelWritesNothing) {
    attach(SimulatedDevicePeer::plate());
    // A plate has channels 0 to 3, so 4 is the first bad one. The check comes before any write, so
    // the device hears nothing.
    const auto outcome = run(communicator.setAdcGain(port, 4, 100));
    EXPECT_TRUE(outcome.failedWith<ArgumentError>());
    EXPECT_EQ(outcome.errorText(), "Invalid channel: 4");
    EXPECT_TRUE(peer->received().empty());
}

TEST_F(UsbDeviceCommunicatorTest, AdcGains) {
    auto profile = SimulatedDevicePeer::plate();
    profile.gains = {4660, 256, 65535, 0};  // on the line: 0x34 0x12 0 1 0xFF 0xFF 0 0
    attach(profile);
    // The plate is already streaming, so the request has to stop it first. This start is the first
    // entry in the command list compared below.
    peer->receive(kUsbDeviceCommunicatorStart);
    DebugLog::Capture log;
    auto outcome = run(communicator.requestAllAdcGains(port));
    ASSERT_FALSE(outcome.failed());
    // The reply holds two bytes per channel, low byte first, the reverse of the order in which a
    // gain is written: 0x34 0x12 is 0x1234, or 4660.
    EXPECT_EQ(*outcome.value, (std::optional<std::vector<int>>{{4660, 256, 65535, 0}}));
    EXPECT_EQ(peer->commandBytes(),
              (std::vector<DeviceCommand>{kUsbDeviceCommunicatorStart, kUsbDeviceCommunicatorStop,
                                          kGains, kUsbDeviceCommunicatorStart}));
    EXPECT_TRUE(log.contains("Sending gain request command: [12, 0, 0] (hex: 0c 00 00)"));
    EXPECT_TRUE(log.contains("Raw hex: 34 12 00 01 ff ff 00 00"));
    EXPECT_TRUE(log.contains("Parsed gains: [4660, 256, 65535, 0]"));

    attach(SimulatedDevicePeer::cable());  // one channel, two bytes
    outcome = run(communicator.requestAllAdcGains(port));
    EXPECT_EQ(*outcome.value, (std::optional<std::vector<int>>{{32768}}));
}

TEST_F(UsbDeviceCommunicatorTest, AdcGainsWithoutAWellFormedReplyGiveNone) {
    // Six bytes, none and one byte: neither the eight of a plate nor the two of a single channel.
    // Such a reply gives an empty result and not an error, and the device is started again all the
    // same.
    for (const auto& reply : std::vector<std::vector<std::uint8_t>>{{1, 2, 3, 4, 5, 6}, {}, {7}}) {
        attach(SimulatedDevicePeer::plate());
        peer->setReply(DeviceCommands::CMD_GET_ALL_ADC_GAINS, reply);
        DebugLog::Capture log;
        const auto outcome = run(communicator.requestAllAdcGains(port));
        ASSERT_FALSE(outcome.failed());
        EXPECT_EQ(*outcome.value, std::nullopt);
        EXPECT_TRUE(log.contains(
            "No gain response received (bytes available: " + std::to_string(reply.size()) + ")"));
        EXPECT_EQ(peer->commandBytes().back(), kUsbDeviceCommunicatorStart);
    }

    // The device is gone: logged, none, no failure.
    attach(SimulatedDevicePeer::plate());
    peer->unplug();
    DebugLog::Capture log;
    const auto outcome = run(communicator.requestAllAdcGains(port));
    ASSERT_FALSE(outcome.failed());
    EXPECT_EQ(*outcome.value, std::nullopt);
    EXPECT_TRUE(log.contains("Error requesting gains: "));
}

// --- draining ---

TEST_F(UsbDeviceCommunicatorTest, DrainReadsUntilTheLineIsQuiet) {
    attach(SimulatedDevicePeer::plate());
    peer->receive(DeviceCommand{1, 10, 0});  // 960 per second
    peer->receive(kUsbDeviceCommunicatorStart);
    clock.advance(100ms);
    // 20 lines at 960 per second take 20.8 ms, so the drain meets data that is still arriving
    // after its first read.
    peer->setLinesAfterStop(20);  // about 21 ms more
    peer->receive(kUsbDeviceCommunicatorStop);
    DebugLog::Capture log;
    const auto outcome = run(UsbDeviceCommunicator::discardWholeSerialBuffer(port, clock));
    ASSERT_FALSE(outcome.failed()) << outcome.errorText();
    EXPECT_EQ(port->inputWaiting(), 0u);
    // The drain must outlast the late lines by at least 16 ms of quiet before it ends. The upper
    // bound shows that it does not wait for its time limit.
    EXPECT_GE(outcome.took, 20ms + 16ms);
    EXPECT_LT(outcome.took, 60ms);
    EXPECT_TRUE(log.contains("discardWholeSerialBuffer bytesAvailable: "));
}

TEST_F(UsbDeviceCommunicatorTest, DrainOfADeviceThatNeverStopsGivesUpAfterThreeSeconds) {
    attach(SimulatedDevicePeer::plate());
    peer->receive(DeviceCommand{1, 10, 0});  // 960 per second
    peer->receive(kUsbDeviceCommunicatorStart);
    clock.advance(20ms);
    DebugLog::Capture quiet;
    const auto outcome = run(UsbDeviceCommunicator::discardWholeSerialBuffer(port, clock));
    EXPECT_TRUE(outcome.failedWith<TimeoutError>());
    EXPECT_EQ(outcome.errorText(), "Failed to discard whole serial buffer");
    // The limit is checked between reads, so the drain ends a little after 3 s and not exactly at
    // it; the upper bound allows 100 ms for that.
    EXPECT_GT(outcome.took, 3000ms);
    EXPECT_LT(outcome.took, 3100ms);
}

}  // namespace
}  // namespace vg
