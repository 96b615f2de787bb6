/*
 * Tests the poll loop of an open USB link: how ticks become reads, how the bytes read become
 * samples in the force data container, and when errors end the link. The fixture joins a manual
 * clock, hand-driven ticks, a list of ports and a simulated plate. Advancing the clock makes the
 * plate send, a tick queues a read to this thread, and delivering posted events carries it out. A
 * test therefore builds the port first, then the manager, and starts polling before it ticks.
 * Disconnects are counted through the callback handed to the manager.
 */
#include "device/usb_polling_manager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>
#include <cerrno>

#include "core/debug_log.h"
#include "device/device_commands.h"
#include "manual_tick_worker.h"
#include "support/manual_clock.h"
#include "support/simulated_serial_port.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::SimulatedDevicePeer;

constexpr const char* kUsbPollingManagerPortName = "/dev/ttyUSB0";

// A port whose every read fails with the error a test gives it, as a port does whose device
// or driver has gone wrong.
class FailingPort final : public SerialPort {
  public:
    explicit FailingPort(SerialPortError error) : error_(std::move(error)) {}

    const std::string& name() const override { return name_; }
    bool isOpen() const override { return true; }
    void open() override {}
    void close() override {}
    void configure(const SerialPortConfig&) override {}
    // Writes report full success, so a test with this port sees failures from reading alone.
    std::size_t blockingWrite(std::span<const std::uint8_t> bytes,
                              std::chrono::milliseconds) override {
        return bytes.size();
    }
    std::size_t nonblockingWrite(std::span<const std::uint8_t> bytes) override {
        return bytes.size();
    }
    std::vector<std::uint8_t> blockingRead(std::size_t, std::chrono::milliseconds) override {
        // Throwing a member throws a copy of it, so the same error can be raised again on the next
        // read.
        throw error_;
    }
    std::vector<std::uint8_t> nonblockingRead(std::size_t) override { throw error_; }
    // The poll loop asks for the waiting bytes first, so counting here counts its attempts to
    // read, although none gets as far as a byte.
    std::size_t inputWaiting() override {
        ++reads_;
        throw error_;
    }

    int reads() const { return reads_; }

  private:
    std::string name_ = kUsbPollingManagerPortName;
    SerialPortError error_;
    int reads_ = 0;
};

SerialPortInfo listed(const std::string& name) {
    SerialPortInfo info;
    info.name = name;
    return info;
}

// The rate set here matches the rate command streamingPlate() sends, so the manager's device and
// the simulated one agree on 960 Hz.
std::shared_ptr<Device> plate() {
    auto device = std::make_shared<Device>();
    device->deviceType = DeviceType::plate;
    device->serialNumber = "PL-R010124-0001";
    device->metaData = StadexMetaData({1, 4, 2}, false, ADCType::CS5530);
    device->setLastSentSampleRate({BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530});
    return device;
}

class UsbPollingManagerTest : public testing::Test {
  protected:
    // The port is listed from the start. A test that wants it gone from the system has to remove
    // it.
    UsbPollingManagerTest() { ports.addPort(listed(kUsbPollingManagerPortName)); }

    // A streaming plate at 960 Hz behind an open port.
    std::shared_ptr<SerialPort> streamingPlate() {
        // The peer stays in the fixture so that tests can ask it for waiting bytes and sent lines,
        // or spoil its output, after the port has gone to the manager.
        peer = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
        auto port = std::make_shared<test::SimulatedSerialPort>(kUsbPollingManagerPortName, peer);
        port->open();
        port->nonblockingWrite(DeviceCommands::startLogging());
        // The three bytes of the 960 Hz rate command, sent after the start command.
        port->nonblockingWrite(std::array<std::uint8_t, 3>{1, 10, 0});
        return port;
    }

    void makeManager(std::shared_ptr<SerialPort> port) {
        // The new manager is built before the assignment destroys the one it replaces, which
        // matters to tests that call this in a loop.
        manager = std::make_unique<UsbPollingManager>(
            container, std::move(port), plate(), [this] { ++disconnects; }, ticks.factory(),
            &ports);
    }

    // One poll: 10 ms of device time, then a tick handled on this thread.
    void poll(int times = 1) {
        for (int i = 0; i < times; ++i) {
            // The clock goes first: the plate's bytes for these 10 ms must be waiting when the
            // tick is handled. With times = 0 nothing happens at all.
            clock.advance(10ms);
            ticks.tick();
            QCoreApplication::sendPostedEvents();
        }
    }

    std::size_t samples() const { return container.last100Samples().size(); }

    test::ManualClock clock;
    test::ManualTicks ticks;
    test::SimulatedSerialPortEnumerator ports;
    ForceDataContainer container{clock};
    std::shared_ptr<SimulatedDevicePeer> peer;
    // Declared after the clock, ticks, ports and container, so it is destroyed before the objects
    // it refers to.
    std::unique_ptr<UsbPollingManager> manager;
    int disconnects = 0;
};

TEST_F(UsbPollingManagerTest, EachTickReadsWhatWaitsAndParsesIt) {
    makeManager(streamingPlate());
    manager->startPolling();
    EXPECT_TRUE(manager->isPolling());
    EXPECT_EQ(ticks.running(), 1u);
    poll(10);
    // 100 ms at 960 Hz: 96 lines, the first of which has no line feed before it.
    EXPECT_NEAR(static_cast<double>(samples()), 95.0, 1.0);
    EXPECT_EQ(peer->waiting(), 0u);
    EXPECT_EQ(disconnects, 0);

    manager->stopPolling();
    EXPECT_EQ(ticks.running(), 0u);
    // A partial line kept over a stop would be glued to the first bytes of the next start.
    EXPECT_TRUE(manager->buffer().empty());
}

TEST_F(UsbPollingManagerTest, TheSamplesOfATickNotifyOnce) {
    makeManager(streamingPlate());
    QSignalSpy updated(&container, &ForceDataContainer::last10SamplesUpdated);
    manager->startPolling();
    poll(10);
    // One more round of the event queue, so that a notification still waiting after the last tick
    // is counted as well.
    QCoreApplication::sendPostedEvents();
    // About ten samples a tick, one event a tick.
    EXPECT_NEAR(static_cast<double>(samples()), 95.0, 1.0);
    EXPECT_EQ(updated.count(), 10);
}

// Counts the queued calls an object receives.
class QueuedCalls : public QObject {
  public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MetaCall)
            ++count;
        // False lets the event go on to its object; true would swallow the read this filter is
        // meant to count.
        return false;
    }
};

TEST_F(UsbPollingManagerTest, TicksThatPileUpWhileTheThreadIsBusyBecomeOneRead) {
    makeManager(streamingPlate());
    QSignalSpy updated(&container, &ForceDataContainer::last10SamplesUpdated);
    QueuedCalls calls;
    manager->installEventFilter(&calls);
    manager->startPolling();
    // Five ticks without handling events in between stand for a busy thread: 50 ms of data, 48
    // lines, pile up in the port.
    for (int i = 0; i < 5; ++i) {
        clock.advance(10ms);
        ticks.tick();
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    // 50 ms at 960 Hz in one read, one delivery; the next tick reads again.
    EXPECT_NEAR(static_cast<double>(samples()), 47.0, 1.0);
    EXPECT_EQ(peer->waiting(), 0u);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(calls.count, 1) << "one wake-up of the thread for the five ticks";
    poll();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(updated.count(), 2);
    EXPECT_EQ(calls.count, 2);
    EXPECT_NEAR(static_cast<double>(samples()), 57.0, 1.0);
}

TEST_F(UsbPollingManagerTest, StopDropsTicksStillQueuedAndResumeStartsAfresh) {
    makeManager(streamingPlate());
    manager->startPolling();
    clock.advance(20ms);
    ticks.tick();
    // The tick is already queued here. It must have no effect once polling has stopped, so the 20
    // ms of bytes stay in the port.
    manager->stopPolling();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(samples(), 0u);
    EXPECT_GT(peer->waiting(), 0u);

    manager->startPolling();
    EXPECT_EQ(ticks.started(), 2u);
    poll();
    // Everything that waited in the port is read on the first tick of the new worker.
    EXPECT_NEAR(static_cast<double>(samples()), 27.0, 1.0);
}

TEST_F(UsbPollingManagerTest, OneBadLineLosesOneSampleAndTheStreamGoesOn) {
    makeManager(streamingPlate());
    manager->startPolling();
    // These polls get past the first line, which yields no sample, so that from here on lines and
    // samples can be compared one to one.
    poll(5);
    container.startLogging(manager->device());
    const std::size_t linesBefore = peer->linesSent();
    peer->spoilNextLine(SimulatedDevicePeer::LineFault::notANumber);
    DebugLog::Capture log;
    poll(5);
    EXPECT_TRUE(log.contains("Error parsing data: Invalid number"));
    EXPECT_EQ(manager->droppedLines(), 1u);
    // The chunks after it parsed cleanly.
    EXPECT_EQ(manager->failedPollCount(), 0);
    // Every line but the spoiled one became a sample (each read ends on a complete line).
    const std::size_t lines = peer->linesSent() - linesBefore;
    EXPECT_EQ(container.loggedSamples().size(), lines - 1);
    EXPECT_EQ(disconnects, 0);
}

TEST_F(UsbPollingManagerTest, AStreamThatStaysBadEndsTheLink) {
    peer = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
    auto port = std::make_shared<test::SimulatedSerialPort>(kUsbPollingManagerPortName, peer);
    port->open();
    makeManager(port);
    manager->startPolling();

    // Lines of a plate's length whose numbers are unreadable, one per read.
    const std::string bad = std::string(45, '#') + "\r\n";
    const std::vector<std::uint8_t> badLine(bad.begin(), bad.end());
    // A lone line feed first, because a line without one before it is not parsed; the first bad
    // line would otherwise not count as a failure.
    peer->injectGarbage(std::vector<std::uint8_t>{'\n'});
    DebugLog::Capture log;
    // With a limit of n, n + 1 bad chunks in a row leave the link up and the next one ends it. A
    // read error of unknown kind ends it one poll sooner, at n + 1.
    for (int chunk = 1; chunk <= UsbPollingManager::maxFailedPolls + 1; ++chunk) {
        peer->injectGarbage(badLine);
        poll();
        ASSERT_EQ(manager->failedPollCount(), chunk);
    }
    EXPECT_EQ(disconnects, 0);
    EXPECT_FALSE(log.contains("Empty poll timeout"));

    peer->injectGarbage(badLine);
    poll();
    EXPECT_TRUE(log.contains("Empty poll timeout"));
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(manager->isPolling());
    EXPECT_EQ(ticks.running(), 0u);
}

TEST_F(UsbPollingManagerTest, ReadErrorsOfAVanishedDeviceEndTheLink) {
    using Kind = SerialPortError::Kind;
    struct Case {
        const char* what;
        SerialPortError error;
        bool listed;
        int readsUntilDisconnect;
    };
    // Linux reports a pulled USB serial adapter as an I/O error (no "device disconnected" in
    // the system's text); the port layer sorts it by its error code.
    const std::vector<Case> cases = {
        {"unplugged (EIO)",
         SerialPortError(Kind::deviceDisconnected, "Reading failed: Input/output error (5)", EIO),
         true, 1},
        {"gone (ENODEV)", SerialPortError(Kind::deviceDisconnected, "Reading failed: (19)", ENODEV),
         true, 1},
        {"taken (EBUSY)", SerialPortError(Kind::accessDenied, "Reading failed: busy (16)", EBUSY),
         true, 1},
        {"unknown failure, port gone", SerialPortError(Kind::other, "Reading failed"), false, 1},
        {"unknown failure, port listed", SerialPortError(Kind::other, "Reading failed"), true,
         UsbPollingManager::maxFailedPolls + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        disconnects = 0;
        // Removed before it is perhaps added again, as the fixture or the case before may have
        // left the port in the list.
        ports.removePort(kUsbPollingManagerPortName);
        if (c.listed)
            ports.addPort(listed(kUsbPollingManagerPortName));
        auto port = std::make_shared<FailingPort>(c.error);
        makeManager(port);
        manager->startPolling();
        DebugLog::Capture log;
        // For the cases that end at the first read this is poll(0), which does nothing, so the
        // check below shows the state before any read.
        poll(c.readsUntilDisconnect - 1);
        EXPECT_EQ(disconnects, 0);
        poll();
        EXPECT_EQ(disconnects, 1);
        EXPECT_TRUE(log.contains(std::string("Error reading from port: ") + c.error.what()));
        EXPECT_FALSE(manager->isPolling());
        poll(3);
        // The three polls after the disconnect must not touch the port again, so the count stays
        // where the link ended.
        EXPECT_EQ(port->reads(), c.readsUntilDisconnect);
    }
}

}  // namespace
}  // namespace vg
