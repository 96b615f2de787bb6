/*
 * Runs ThreadTickWorker on real time, first with a counting callback, then as the tick source of a
 * UsbPollingManager that reads from a simulated port.
 */
#include "device/usb_tick_worker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>

#include "device/usb_polling_manager.h"
#include "support/manual_clock.h"
#include "support/simulated_serial_port.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// The one test on real time: the worker thread's ticks reach the poll loop on this thread.
TEST(ThreadTickWorkerTest, TicksFromItsOwnThreadReachThePollLoop) {
    std::atomic<int> ticks = 0;
    std::atomic<bool> offThread = true;
    const QThread* uiThread = QThread::currentThread();
    {
        ThreadTickWorker worker;
        worker.start(10ms, [&] {
            // Once false it stays false, so a single tick on the starting thread fails the check
            // after the block.
            offThread = offThread && QThread::currentThread() != uiThread;
            ++ticks;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 30'000));
        worker.stop();
        // Counted after stop(); a tick still queued for this thread would run in processEvents()
        // and raise it.
        const int afterStop = ticks;
        QCoreApplication::processEvents();
        EXPECT_EQ(ticks, afterStop);
        // A repeated stop() has to be harmless.
        worker.stop();
    }
    EXPECT_TRUE(offThread);

    // A poll loop on the real worker reads a line the device sent.
    test::ManualClock clock;
    ForceDataContainer container(clock);
    auto peer =
        std::make_shared<test::SimulatedDevicePeer>(clock, test::SimulatedDevicePeer::groin());
    auto port = std::make_shared<test::SimulatedSerialPort>("/dev/ttyUSB0", peer);
    port->open();
    auto device = std::make_shared<Device>();
    device->deviceType = DeviceType::groin;
    UsbPollingManager manager(
        container, port, device, [] {}, ThreadTickWorker::factory());
    manager.startPolling();
    // Two complete lines give the two samples awaited below; the leading newline must not add a
    // third.
    const std::string lines = "\n+0010000 -0020000\r\n+0010000 -0020000\r\n";
    peer->injectGarbage(std::vector<std::uint8_t>(lines.begin(), lines.end()));
    // The 30 seconds are an upper bound; the wait returns once the condition holds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return container.last10Samples().size() == 2; }, 30'000));
    manager.stopPolling();
}

}  // namespace
}  // namespace vg
