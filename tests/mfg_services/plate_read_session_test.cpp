// The serial line reader and the plate read connections of the reference-plate calibration,
// against the simulated plate on a clock driven by hand: line assembly across reads, the
// sample-line rules, the smoothing, capture windows and the idle-rate switch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/errors.h"
#include "mfg_services/serial_port_line_reader.h"
#include "mfg_services/stadex_read_write_session.h"
#include "platform/failure.h"
#include "support/qt_application.h"
#include "support/run_on_clock.h"
#include "support/simulated_serial_port.h"
#include "support/tracked_serial_ports.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::SimulatedDevicePeer;

constexpr const char* kPlatePort = "/dev/ttyUSB0";

std::vector<std::uint8_t> plateBytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// One simulated plate behind one port, with the plate, the readers and the sessions on the same
// hand-driven clock. Text given to arrive() waits at the port until the clock moves and a poll
// reads it; a reader then emits lines, and a session turns them into frames. Members are declared
// in the order they need each other: the peer takes the clock, and ports takes the simulated
// enumerator.
class PlateReadSessionTest : public testing::Test {
  protected:
    PlateReadSessionTest() {
        test::qtApplication();
        peer->setNoiseCounts(0);
        simulated.addPort({kPlatePort, "Stadex", 0x10C4, 0xEA60, "Stadex", "PL-R010124-0001"},
                          peer);
    }

    // Bytes that appear on the line now (the plate is not logging, so nothing else arrives).
    void arrive(const std::string& text) { peer->injectGarbage(plateBytesOf(text)); }

    // Frames published from now on.
    std::vector<std::array<double, 4>>& recordFrames(StadexReadSession& session) {
        // The session is also the context object, so the connection ends with it and one session
        // after another can append to the same frames.
        QObject::connect(&session, &StadexReadSession::frameReceived, &session,
                         [this](const StadexAdcFrame& f) { frames.push_back(f.values); });
        return frames;
    }

    test::ManualClock clock;
    std::shared_ptr<SimulatedDevicePeer> peer =
        std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
    test::SimulatedSerialPortEnumerator simulated;
    test::TrackedSerialPorts ports{simulated};
    std::vector<std::array<double, 4>> frames;
};

// Follows one line from two separate reads to a frame. The smoothing starts at zero and moves half
// of the way to each new value: 10 gives 5, and a second 10 gives 5 + (10 - 5) / 2 = 7.5.
TEST_F(PlateReadSessionTest, ALineSplitAcrossReadsIsJoinedAndSmoothedIntoFrames) {
    StadexReadSession session(kPlatePort, ports, clock);
    session.open();
    session.startStreaming();
    std::vector<std::string> lines;
    // The reader's own lines, beside the session's frames.
    QObject::connect(session.findChild<SerialPortLineReader*>(),
                     &SerialPortLineReader::lineReceived,
                     [&](const std::string& line) { lines.push_back(line); });
    recordFrames(session);

    // The cut goes through the number 20: without a line feed the reader keeps what it has and
    // publishes nothing.
    arrive("1000 10 2");
    clock.advance(10ms);
    EXPECT_TRUE(lines.empty());
    arrive("0 30 40\r\n");
    clock.advance(10ms);
    EXPECT_EQ(ports.reads().size(), 2u);
    EXPECT_EQ(lines, std::vector<std::string>{"1000 10 20 30 40"});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (std::array<double, 4>{5, 10, 15, 20}));
    EXPECT_TRUE(session.hasData());

    arrive("1000 10 20 30 40\r\n");
    clock.advance(10ms);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], (std::array<double, 4>{7.5, 15, 22.5, 30}));
    EXPECT_EQ(session.latestFilteredAdc(), frames[1]);
}

// A line splits at single spaces and needs five fields, or nine for two plates. Fields count from
// 0, and 1 to 4 must be numbers because they become the frame's four channels.
TEST_F(PlateReadSessionTest, OnlyLinesOfOneOrTwoPlatesWithNumbersInFieldsOneToFourCount) {
    struct Case {
        std::string line;
        bool counts;
    };
    // Count and contents are separate conditions: four, six and ten fields fail by their count,
    // while "1000  20 30 40" has the right five and fails on its empty field 1. A shortened last
    // number, as in "30 4", still counts, since nothing in the line tells that a digit is gone.
    const Case cases[] = {
        {"1000 10 20 30 40", true},
        {"1000 10 20 30 40 x y z w", true},  // fields 5 to 8 are not read
        {"1000 10 20 30", false},
        {"1000 10 20 30 40 50", false},
        {"1000 10 20 30 40 1 2 3 4 5", false},
        {"1000 10  20 30 40", false},  // two spaces: an empty field, six fields
        {"1000 10 20 30 4", true},
        {"1000 10 x 30 40", false},
        {"1000  20 30 40", false},  // five fields, one empty
    };
    // A new session for each case starts with hasData() false and the smoothing at zero, so a line
    // accepted before cannot make a refused one look accepted.
    for (const Case& c : cases) {
        StadexReadSession session(kPlatePort, ports, clock);
        session.open();
        session.startStreaming();
        frames.clear();
        recordFrames(session);
        arrive(c.line + "\r\n");
        clock.advance(10ms);
        EXPECT_EQ(frames.size(), c.counts ? 1u : 0u) << c.line;
        EXPECT_EQ(session.hasData(), c.counts) << c.line;
        if (!c.counts) {
            EXPECT_EQ(session.latestFilteredAdc(), (std::array<double, 4>{})) << c.line;
        }
        session.close();
    }
}

// Five line feeds arrive and one line comes out: lines of nothing but white space are dropped, and
// the spaces around "7 8" are trimmed.
TEST_F(PlateReadSessionTest, EmptyAndBlankLinesPublishNothing) {
    SerialPortLineReader reader(kPlatePort, ports, clock);
    reader.open();
    reader.startPolling();
    std::vector<std::string> lines;
    QObject::connect(&reader, &SerialPortLineReader::lineReceived,
                     [&](const std::string& line) { lines.push_back(line); });
    arrive("\n   \n\r\n\t \r\n  7 8  \r\n");
    clock.advance(10ms);
    EXPECT_EQ(lines, std::vector<std::string>{"7 8"});
}

// Sixty lines of 47 characters make 2820 bytes, read in one poll as 1024 + 1024 + 772. The cuts
// fall inside lines, since 1024 is not a multiple of 47, and still all 60 become frames.
TEST_F(PlateReadSessionTest, AllWaitingBytesAreReadInOneTickAtMost1024APiece) {
    StadexReadSession session(kPlatePort, ports, clock);
    session.open();
    session.startStreaming();
    recordFrames(session);
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "000001000 +0000010 +0000020 +0000030 +0000040\r\n";
    arrive(text);
    clock.advance(10ms);
    ASSERT_EQ(text.size(), 2820u);
    EXPECT_EQ(ports.reads(), (std::vector<std::size_t>{1024, 1024, 772}));
    EXPECT_EQ(frames.size(), 60u);
}

// The pieces add up to 3000, 6000 and 9000 characters, so the second one passes the limit of 4096.
// From there the reader discards up to the next line feed, and it logs the loss once for the whole
// line.
TEST_F(PlateReadSessionTest, TextWithoutLineFeedsIsBoundedAndDroppedToTheNextLineEnd) {
    SerialPortLineReader reader(kPlatePort, ports, clock);
    reader.open();
    reader.startPolling();
    std::vector<std::string> lines;
    QObject::connect(&reader, &SerialPortLineReader::lineReceived,
                     [&](const std::string& line) { lines.push_back(line); });
    DebugLog::Capture log;
    for (int i = 0; i < 3; ++i) {
        arrive(std::string(3000, '7'));
        clock.advance(10ms);
    }
    arrive("8 8 8\r\n1 2 3\r\n");
    clock.advance(10ms);
    // The overlong line's tail ("8 8 8") is dropped with it; the next line is whole.
    EXPECT_EQ(lines, std::vector<std::string>{"1 2 3"});
    int logged = 0;
    for (const std::string& line : log.lines())
        logged += line.find("more than 4096 characters without a line feed") != std::string::npos;
    EXPECT_EQ(logged, 1);
}

// Silence does not end a capture early: it takes the whole window of 500 ms and fails then, with
// the length of the window in the message.
TEST_F(PlateReadSessionTest, ASilentPlatesCaptureFailsNamingTheWindow) {
    auto session = std::make_shared<StadexReadSession>(kPlatePort, ports, clock);
    session->open();
    session->startStreaming();
    const auto outcome = test::runOnClock(clock, session->captureAverage(500ms));
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.failedWith<StateError>());
    EXPECT_EQ(outcome.errorText(),
              "No frames received during capture window (500 ms). Is the device connected and "
              "logging?");
    EXPECT_EQ(outcome.took, 500ms);
}

// The frame before the window leaves the smoothing at 50, and the line inside it moves channel 1
// to 50 + (100 - 50) / 2 = 75. Counting the earlier frame as well would give 62.5, and raw values
// would give 100.
TEST_F(PlateReadSessionTest, CaptureAveragesTheSmoothedFramesOfItsWindow) {
    auto session = std::make_shared<StadexReadSession>(kPlatePort, ports, clock);
    session->open();
    session->startStreaming();
    arrive("1 100 200 300 400\n");
    clock.advance(10ms);  // one frame before the window: [50, 100, 150, 200]
    // The line is put on the port as the coroutine starts and is read by a poll within the 30 ms.
    // The lambda is a temporary whose captures last until this statement ends, so the coroutine
    // has to run to its end inside it.
    auto capture = test::runOnClock(clock, [&]() -> QCoro::Task<std::array<double, 4>> {
        arrive("1 100 200 300 400\n");
        co_return co_await session->captureAverage(30ms);
    }());
    ASSERT_FALSE(capture.failed()) << capture.errorText();
    EXPECT_EQ(*capture.value, (std::array<double, 4>{75, 150, 225, 300}));
}

TEST_F(PlateReadSessionTest, TheIdleRateSwitchLeavesThePlateLoggingAtItsIdleRate) {
    peer->receive(DeviceCommand{1, 10, 0});
    peer->receive(DeviceCommand{13, 1, 0});
    clock.advance(100ms);  // lines waiting before the switch are drained, not handled
    auto session = std::make_shared<StadexReadWriteSession>(kPlatePort, ports, clock);
    session->open();
    recordFrames(*session);
    const auto outcome = test::runOnClock(clock, session->switchToIdleSampleRate());
    ASSERT_FALSE(outcome.failed()) << outcome.errorText();
    EXPECT_GE(outcome.took, 1450ms);
    EXPECT_TRUE(frames.empty());
    EXPECT_TRUE(peer->isAtIdleRate());
    EXPECT_TRUE(peer->isLogging());
    const auto sent = peer->commandBytes();
    EXPECT_EQ(std::vector<DeviceCommand>(sent.end() - 3, sent.end()),
              (std::vector<DeviceCommand>{{13, 0, 0}, {1, 1, 0}, {13, 1, 0}}));

    // Streaming turns the idle-rate lines into frames: those of the 200 ms after logging
    // started, then 60 a second.
    session->startStreaming();
    clock.advance(1s);
    // 60 lines in the second plus 60 * 0.2 = 12 that were waiting make 72; the tolerance takes in
    // a line at either edge.
    EXPECT_NEAR(static_cast<double>(frames.size()), 72.0, 1.0);

    // Gains are asked for with streaming stopped, so that the poll leaves the reply.
    session->stopStreaming();
    const auto gains = test::runOnClock(clock, session->requestAllAdcGains());
    // The outer optional says that the task returned a value, the inner one that the plate
    // answered with its gains.
    ASSERT_TRUE(gains.value && *gains.value);
    EXPECT_EQ(**gains.value, (std::vector<int>{32768, 32768, 32768, 32768}));
}

// The session gives the same StateError text whether open() has not been called yet, close() comes
// in the middle of an operation, or the operation starts after close().
TEST_F(PlateReadSessionTest, AClosedConnectionRefusesWhatNeedsItsPort) {
    auto session = std::make_shared<StadexReadWriteSession>(kPlatePort, ports, clock);
    const std::string notOpen = "Bad state: Session is not open. Call open() first.";
    try {
        session->port();
        ADD_FAILURE() << "a port before open()";
    } catch (const StateError& e) {
        EXPECT_EQ(failureText(e), notOpen);
    }
    session->open();
    EXPECT_NE(session->port(), nullptr);

    // Closed in the middle of the idle-rate switch: it stops at its next step.
    auto switching = std::make_shared<test::TaskOutcome<std::monostate>>();
    QCoro::Task<> runner = test::awaitInto(session->switchToIdleSampleRate(), switching);
    // The switch takes at least 1450 ms, so it is still under way here. The second close() must do
    // no harm, and 2 s are enough for the switch to end with the error.
    clock.advance(100ms);
    session->close();
    session->close();
    clock.advance(2s);
    ASSERT_TRUE(switching->finished);
    EXPECT_EQ(failureText(switching->error), notOpen);

    EXPECT_EQ(failureText(test::runOnClock(clock, session->stopLogging()).error), notOpen);
    EXPECT_EQ(failureText(test::runOnClock(clock, session->requestAllAdcGains()).error), notOpen);
}

TEST_F(PlateReadSessionTest, OpeningFailuresAndPollFailures) {
    peer->setRefusesOpen(true);
    StadexReadSession refused(kPlatePort, ports, clock);
    try {
        refused.open();
        ADD_FAILURE() << "opened a refused port";
    } catch (const std::exception& e) {
        EXPECT_EQ(failureText(e), std::string("Exception: Failed to open port: ") + kPlatePort);
    }
    EXPECT_THROW(refused.port(), StateError);
    peer->setRefusesOpen(false);

    // A passing fault is tried again; a port that is gone stops the polling and says so.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool lost;
    };
    // The first two cases start with the same kind of read fault; what separates them is whether
    // the system still lists the port. The loop reuses one peer and has no call that plugs it in
    // again, so the unplugged case comes last.
    const Case cases[] = {
        {"a passing read fault", [this] { ports.failNextReads(2); }, false},
        {"a read fault, the port no longer listed",
         [this] {
             ports.failNextReads(1);
             simulated.removePort(kPlatePort);
         },
         true},
        {"unplugged", [this] { peer->unplug(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing before adding keeps the port listed once when the case before left it in place,
        // and brings it back when that case took it away.
        simulated.removePort(kPlatePort);
        simulated.addPort({kPlatePort, "Stadex", 0x10C4, 0xEA60, "Stadex", "PL-R010124-0001"},
                          peer);
        SerialPortLineReader reader(kPlatePort, ports, clock);
        int lost = 0;
        QObject::connect(&reader, &SerialPortLineReader::portLost, [&lost] { ++lost; });
        reader.open();
        reader.startPolling();
        DebugLog::Capture log;
        c.arrange();
        // Polls come every 10 ms, so 50 ms hold about five: enough for two failed reads and a good
        // one, and to show that portLost comes once and not at every poll.
        clock.advance(50ms);
        EXPECT_TRUE(log.contains(std::string("SerialPortLineReader poll error on ") + kPlatePort +
                                 ": Exception: Reading from"));
        EXPECT_EQ(reader.isPolling(), !c.lost);
        EXPECT_EQ(lost, c.lost ? 1 : 0);
    }
}

}  // namespace
}  // namespace vg
