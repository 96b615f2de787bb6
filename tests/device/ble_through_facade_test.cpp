// The recordings of a plate behind the wireless hub, end to end: the device connection facade
// over its real Bluetooth link and the simulated central, on the manual clock. What the hub
// receives, on which characteristic and when.
#include <gtest/gtest.h>

#include <ostream>

#include "core/debug_log.h"
#include "device/ble/ble_gatt.h"
#include "platform/recording_dialog_names.h"
#include "support/device_link_rig.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::DeviceLinkRig;
using Peripheral = SimulatedBlePeripheral;
namespace names = recording_dialogs;

const QString kHubCommand = ble_gatt::hubCommand;
const QString kBleThroughFacadeChannelCommand = ble_gatt::hubChannelCommand;

// A write as the hub received it: on which characteristic, what, and when after the first
// write of the sequence.
struct TimedWrite {
    QString characteristic;
    BleBytes value;
    std::chrono::milliseconds at;
    friend bool operator==(const TimedWrite&, const TimedWrite&) = default;
};

void PrintTo(const TimedWrite& write, std::ostream* out) {
    *out << write.characteristic.toStdString() << " [";
    for (const auto byte : write.value)
        *out << int(byte) << " ";
    *out << "] at " << write.at.count() << " ms";
}

class BleThroughFacadeTest : public testing::Test {
  protected:
    BleThroughFacadeTest() {
        hub_->setLoad(400.0, 300.0);
        rig_.central->addPeripheral(hub_);
        // The plate carries a load: the zero dialog is asked for (and left as it is).
        rig_.dialogs.respondTo(names::zeroDevice, {});
    }

    void connect() {
        ASSERT_TRUE(rig_.connectBluetooth(hub_));
        ASSERT_TRUE(rig_.dialogs.errorDialogs().isEmpty())
            << rig_.dialogs.errorDialogs().join("; ").toStdString();
        ASSERT_EQ(rig_.facade->connectionType(), ConnectionType::ble);
        ASSERT_TRUE(rig_.facade->connectedDevice()->isBridge);
    }

    // Runs the facade's task on the clock to its end.
    void run(QCoro::Task<> task) {
        const auto outcome = rig_.start(std::move(task));
        for (int ms = 0; ms < 10'000 && !outcome->finished; ++ms)
            rig_.advance(1ms);
        ASSERT_TRUE(outcome->finished);
        ASSERT_FALSE(outcome->failed()) << outcome->errorText();
    }

    // The writes the hub received since `from` (an index into its writes).
    std::vector<TimedWrite> writesSince(std::size_t from) const {
        const auto& all = hub_->writes();
        std::vector<TimedWrite> timed;
        for (std::size_t i = from; i < all.size(); ++i)
            timed.push_back({all[i].characteristic, all[i].value, all[i].at - all[from].at});
        return timed;
    }

    DeviceLinkRig rig_{DeviceLinkRig::Choice::recorded, {}, DeviceLinkRig::Bluetooth::simulated};
    std::shared_ptr<Peripheral> hub_ =
        std::make_shared<Peripheral>(rig_.clock, Peripheral::hub(Peripheral::BehindHub::dualPlate));
    DebugLog::Capture log_;
};

TEST_F(BleThroughFacadeTest, ACentreOfPressureRecordingStartsAndStopsOnTheHub) {
    connect();
    rig_.dialogs.respondTo(names::takeCopPosition, QVariantMap{{names::leftPlateActiveKey, true},
                                                               {names::rightPlateActiveKey, true}});
    std::size_t from = hub_->writes().size();
    run(rig_.facade->startLoggingCop());
    EXPECT_EQ(writesSince(from),
              (std::vector<TimedWrite>{{kHubCommand, {14, 1, 0}, 0ms},
                                       {kBleThroughFacadeChannelCommand, {2, 1, 0}, 100ms},
                                       {kHubCommand, {13, 1, 0}, 300ms},
                                       {kHubCommand, {1, 0, 0}, 600ms}}));
    EXPECT_TRUE(hub_->loadCellsPowered());
    EXPECT_TRUE(hub_->sendsIndividualChannels());
    ASSERT_TRUE(rig_.container.isLogging());
    EXPECT_EQ(rig_.liveAnalysis.activePlates, std::make_pair(true, true));

    // Samples with the eight load cells arrive at 120 Hz, placed as the plates have them.
    rig_.advance(1s);
    const auto& logged = rig_.container.loggedSamples();
    ASSERT_GE(logged.size(), 100u);
    const ForceSample& sample = logged.back();
    ASSERT_TRUE(sample.loadCellValues());
    EXPECT_EQ(sample.loadCellValues()->size(), 8u);
    EXPECT_NEAR((*sample.loadCellValues())[0], 100.0, 0.5);
    EXPECT_NEAR((*sample.loadCellValues())[4], 75.0, 0.5);
    EXPECT_NEAR(sample.forceChan1().newtons(), 400.0, 1.0);
    EXPECT_NEAR(sample.forceChan2()->newtons(), 300.0, 1.0);
    EXPECT_DOUBLE_EQ(hub_->samplesPerSecond(), 120.0);

    rig_.recordedChoice.picked = AnalysisType::centerOfPressure;
    from = hub_->writes().size();
    run(rig_.facade->stopLogging());
    EXPECT_EQ(writesSince(from),
              (std::vector<TimedWrite>{{kHubCommand, {13, 0, 0}, 0ms},
                                       {kBleThroughFacadeChannelCommand, {2, 0, 0}, 200ms},
                                       {kHubCommand, {14, 0, 0}, 500ms}}));
    EXPECT_FALSE(rig_.container.isLogging());
    EXPECT_FALSE(hub_->isStreaming());
    EXPECT_FALSE(hub_->sendsIndividualChannels());
    EXPECT_FALSE(hub_->loadCellsPowered());
}

TEST_F(BleThroughFacadeTest, AJumpRecordingSendsItsRateWithinTheFiveSeconds) {
    connect();
    const std::size_t from = hub_->writes().size();
    run(rig_.facade->startLogging());
    // Load cells on, start, then the 960 Hz rate of the plate's chip once the tare check and
    // the pauses are over: well inside the rate command's five seconds.
    const std::vector<TimedWrite> expected{{kHubCommand, {14, 1, 0}, 0ms},
                                           {kHubCommand, {13, 1, 0}, 300ms},
                                           {kHubCommand, {1, 10, 0}, 700ms}};
    EXPECT_EQ(writesSince(from), expected);
    EXPECT_EQ(hub_->writes().back().mode, BleWriteMode::withResponse);
    EXPECT_TRUE(rig_.container.isLogging());
    EXPECT_EQ(rig_.facade->connectedDevice()->lastSentSampleRate().getCorrespondingRate(),
              AdcSampleRate::SAMPLERATE_960HZ_CS5530);
    EXPECT_TRUE(rig_.cloud.crashEvents().isEmpty());
}

TEST_F(BleThroughFacadeTest, TheScannersChangesReachTheFacadeWhichEmptiesItsListThroughTheLink) {
    int changes = 0;
    const QObject listener;
    QObject::connect(rig_.facade.get(), &DeviceConnectionProvider::changed, &listener,
                     [&] { ++changes; });
    const auto scan = rig_.start(rig_.facade->bleScanner().startScan());
    rig_.advance(1s);
    ASSERT_TRUE(scan->finished);
    ASSERT_FALSE(scan->failed()) << scan->errorText();
    EXPECT_EQ(rig_.facade->bleScanner().scanResults().size(), 1u);
    EXPECT_GT(changes, 0);
    rig_.facade->clearBleScanResults();
    EXPECT_TRUE(rig_.facade->bleScanner().scanResults().empty());
}

}  // namespace
}  // namespace vg
