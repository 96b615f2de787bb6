// The USB link over the system serial layer: the provider connects to the simulated plate
// through libserialport on a pseudo-terminal, streams its lines and ends the link when the
// cable is pulled. An executable of its own: it needs root and a mount namespace of its own
// (made before any thread starts), and skips where it has neither.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/debug_log.h"
#include "device/lib_serial_port.h"
#include "device/usb_provider.h"
#include "manual_tick_worker.h"
#include "pty_device_line.h"
#include "support/english_texts.h"
#include "support/manual_clock.h"
#include "support/recording_dialog_host.h"
#include "support/run_on_clock.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::SimulatedDevicePeer;

TEST(UsbLinkPtyTest, APlateStreamsOverTheSystemSerialLayerUntilItsCableIsPulled) {
    auto created = test::PtyDeviceLine::create();
    if (auto* reason = std::get_if<std::string>(&created))
        GTEST_SKIP() << "No stand-in serial line: " << *reason;
    test::PtyDeviceLine& line = *std::get<std::unique_ptr<test::PtyDeviceLine>>(created);

    static int argc = 1;
    static char name[] = "usb_link_pty_test";
    static char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    const auto texts = test::englishTextsUnlessScoped();
    test::ManualClock clock;
    test::ManualTicks ticks;
    const LibSerialPortEnumerator ports;
    ForceDataContainer container(clock);
    test::RecordingDialogHost dialogs;
    SimulatedDevicePeer peer(clock, SimulatedDevicePeer::plate(ADCType::CS5530, true));
    peer.setLoad(700.0, 650.0);
    UsbProvider provider(container, dialogs, ports, clock, ticks.factory());
    int connectionEvents = 0;
    QObject::connect(&provider, &DeviceConnectionInterface::connectionChanged,
                     [&] { ++connectionEvents; });

    // The line carries the bytes each millisecond; the poll loop ticks every 10.
    std::int64_t elapsedMs = 0;
    const auto step = [&] {
        line.pump(peer);
        clock.advance(1ms);
        if (++elapsedMs % 10 == 0) {
            ticks.tick();
            QCoreApplication::sendPostedEvents();
        }
    };
    const auto run = [&](std::chrono::milliseconds duration) {
        for (auto i = duration.count(); i > 0; --i)
            step();
    };

    auto connected = std::make_shared<test::TaskOutcome<std::monostate>>();
    QCoro::Task<> runner = test::awaitInto(
        provider.connect(AvailableUsbDevice(test::PtyDeviceLine::devicePath, "Stadex",
                                            "PL-R010124-0001", DeviceType::plate)),
        connected);
    for (int i = 0; i < 20'000 && !connected->finished; ++i)
        step();
    ASSERT_TRUE(connected->finished);
    ASSERT_TRUE(dialogs.errorDialogs().isEmpty())
        << dialogs.errorDialogs().join("; ").toStdString();
    ASSERT_TRUE(provider.isConnected());
    EXPECT_EQ(provider.connectedDevice()->metaData,
              StadexMetaData({1, 4, 2}, true, ADCType::CS5530));

    const SampleRate rate(BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530);
    auto sent = std::make_shared<test::TaskOutcome<std::monostate>>();
    QCoro::Task<> rateRunner = test::awaitInto(provider.sendSamplerateToDevice(rate), sent);
    ASSERT_TRUE(sent->finished);
    ASSERT_FALSE(sent->failed()) << sent->errorText();
    container.startLogging(provider.connectedDevice());
    run(300ms);
    const std::size_t logged = container.loggedSamples().size();
    EXPECT_GT(logged, 270u);
    for (const ForceSample& s : container.loggedSamples()) {
        ASSERT_NEAR(s.forceChan1().newtons(), 700.0, 0.1);
        ASSERT_NEAR(s.forceChan2()->newtons(), 650.0, 0.1);
    }

    // Pulling the cable: the system reports an I/O error, which ends the link.
    DebugLog::Capture log;
    line.hangUp();
    run(20ms);
    EXPECT_FALSE(provider.isConnected());
    EXPECT_EQ(connectionEvents, 3);
    EXPECT_TRUE(log.contains("device disconnected"));
    EXPECT_EQ(dialogs.errorDialogs(), QStringList{"USB connection lost"});
    EXPECT_FALSE(container.isLogging());
    EXPECT_EQ(container.loggedSamples().size(), logged);
}

}  // namespace
}  // namespace vg
