// The system serial layer itself, against the simulated device over a pseudo-terminal. Kept
// to one short test in an executable of its own: it needs root and a mount namespace of its
// own, and skips where it has neither.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include "core/debug_log.h"
#include "device/lib_serial_port.h"
#include "device/usb_device_communicator.h"
#include "modem_ioctl_shim.h"
#include "pty_device_line.h"
#include "support/manual_clock.h"
#include "support/run_on_clock.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::SimulatedDevicePeer;

TEST(SerialPortPtyTest, PlateSetUpOverTheSystemSerialLayer) {
    auto created = test::PtyDeviceLine::create();
    if (auto* reason = std::get_if<std::string>(&created))
        GTEST_SKIP() << "No stand-in serial line: " << *reason;
    test::PtyDeviceLine& line = *std::get<std::unique_ptr<test::PtyDeviceLine>>(created);

    const LibSerialPortEnumerator ports;
    EXPECT_NO_THROW(ports.listPorts());
    const std::shared_ptr<SerialPort> port = ports.portByName(test::PtyDeviceLine::devicePath);
    EXPECT_THROW(port->inputWaiting(), SerialPortError);  // not open yet
    port->open();
    port->configure(SerialPortConfig::deviceLink());
    // A bounded read never waits without end, whatever time-out it is given.
    EXPECT_TRUE(port->blockingRead(1, 0ms).empty());
    EXPECT_EQ(line.outputBaudRate(), 1'000'000u);
    EXPECT_EQ(test::ModemIoctlShim::modemLines() & (TIOCM_RTS | TIOCM_DTR), TIOCM_RTS | TIOCM_DTR);

    test::ManualClock clock;
    SimulatedDevicePeer peer(clock, SimulatedDevicePeer::plate(ADCType::CS5530, true));
    peer.setLoad(700.0, 650.0);
    const UsbDeviceCommunicator communicator(clock);
    DebugLog::Capture log;
    const auto outcome =
        test::runOnClock(clock, communicator.fetchPlateMetaData(port), [&] { line.pump(peer); });
    line.pump(peer);
    ASSERT_TRUE(outcome.finished);
    ASSERT_FALSE(outcome.failed()) << outcome.errorText();
    EXPECT_EQ(*outcome.value, StadexMetaData({1, 4, 2}, true, ADCType::CS5530));
    // Every byte arrived as sent: commands hold the line-break codes 10 and 13.
    EXPECT_EQ(peer.received(),
              (std::vector<std::uint8_t>{13, 1, 0, 13, 0, 0, 10, 0, 0, 13, 1, 0, 13, 1, 0}));

    // The plate streams again; its lines come through unchanged, carriage returns included.
    clock.advance(100ms);
    line.pump(peer);
    const std::vector<std::uint8_t> bytes = port->nonblockingRead(port->inputWaiting());
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t first = text.find('\n');
    const std::size_t second = text.find('\n', first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(second - first - 1, 82u);
    EXPECT_EQ(text[second - 1], '\r');

    // Pulling the cable.
    line.hangUp();
    try {
        port->inputWaiting();
        ADD_FAILURE() << "a hung-up line still reads";
    } catch (const SerialPortError& e) {
        EXPECT_EQ(e.kind(), SerialPortError::Kind::deviceDisconnected) << e.what();
        EXPECT_NE(std::string(e.what()).find("device disconnected"), std::string::npos);
    }
    port->close();
}

}  // namespace
}  // namespace vg
