// The device link as start-up wires it: the facade over the Bluetooth central the settings
// name, the choice provider it reaches at call time, and the dialogs it opens by name in the
// window's dialog host.
#include <QPushButton>
#include <QTest>

#include <QTemporaryDir>

#include "account/safe_shared_preferences.h"
#include "app/app_root.h"
#include "app/live_analysis_lookup.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "app_test_fixture.h"
#include "device/ble/qt_ble_central.h"
#include "device/ble/simulated_ble_central.h"
#include "device/ble/simulated_jump_scene.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "live/cop_conditions_manager.h"
#include "live/cop_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "platform/recording_dialog_names.h"
#include "shell/connect_device_dialog.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/running_task.h"
#include "widgets/grey_button.h"
#include "widgets/pick_old_dataset_dialog.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
namespace names = recording_dialogs;

class DeviceWiringTest : public test::AppTest {
  protected:
    DeviceConnectionProvider& facade() { return app_->registry().get<DeviceConnectionProvider>(); }
    ChoiceProvider& choice() { return app_->registry().get<ChoiceProvider>(); }
    ForceDataContainer& container() { return app_->registry().get<ForceDataContainer>(); }

    // Moves the clock a millisecond at a time until `done` holds or `limit` has passed.
    template <typename Condition>
    bool runClockUntil(Condition done, std::chrono::milliseconds limit = 30s) {
        for (auto ms = 0ms; ms < limit && !done(); ms += 1ms) {
            clock_.advance(1ms);
            QCoreApplication::sendPostedEvents();
        }
        return done();
    }

    // Ends the links and lets their waits run out before the application goes.
    void endLinks() {
        facade().disconnect();
        for (int round = 0; round < 3; ++round) {
            app_->dialogHost().closeAllDialogs();
            clock_.advance(20s);
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(DeviceWiringTest, TheSettingsChooseTheBluetoothCentral) {
    for (const char* kind : {"simulated", "system"}) {
        SCOPED_TRACE(kind);
        AppOptions options = this->options();
        options.settings.bluetoothCentral = QString::fromLatin1(kind);
        startApp(std::move(options));
        BleCentral& central = facade().bleCentral();
        EXPECT_EQ(dynamic_cast<SimulatedBleCentral*>(&central) != nullptr,
                  std::string(kind) == "simulated");
        EXPECT_EQ(dynamic_cast<QtBleCentral*>(&central) != nullptr, std::string(kind) == "system");
        // The screens get the registry's own instances.
        EXPECT_EQ(&app_->root()->providers().deviceConnection, &facade());
        EXPECT_EQ(&app_->root()->providers().choice, &choice());
        app_.reset();
    }
}

TEST_F(DeviceWiringTest, TheDialogsOfTheDeviceLinkAreRegisteredWithTheWindowsHost) {
    startApp(options());
    for (const char* name :
         {names::zeroDevice, names::restartRecordingWarning, names::shutdownUnsavedDataWarning,
          names::clearRawDataConfirmation, names::saveSuccess, names::pickOldDataset}) {
        EXPECT_TRUE(app_->dialogHost().isRegistered(QString::fromLatin1(name))) << name;
    }
}

TEST_F(DeviceWiringTest, ASimulatedPlateRecordsThroughThePickerIntoTheContainer) {
    startApp(options());
    const auto stadex = std::ranges::find_if(
        SimulatedDeviceProvider::availableDevices(),
        [](const AvailableSimulatedDevice& entry) { return entry.name() == "Stadex"; });
    facade().connectToSimDevice(*stadex);
    ASSERT_TRUE(runClockUntil([this] { return facade().isConnected(); }));
    EXPECT_EQ(choice().pickedAnalysisType(), AnalysisType::jump);

    test::RunningTask<void> start(facade().startLogging());
    QCoreApplication::processEvents();
    auto* picker = qobject_cast<PickOldDatasetDialog*>(app_->dialogHost().topDialog());
    ASSERT_NE(picker, nullptr) << app_->dialogHost().openDialogs().join(", ").toStdString();
    ASSERT_EQ(picker->buttons().size(), 3u);
    EXPECT_EQ(picker->buttons()[0]->text(), "3 CMJ's");
    saveScreenshot(app_->window().grab(), "app_example_picker");

    QTest::mouseClick(picker->buttons()[0], Qt::LeftButton);
    ASSERT_TRUE(start.waitUntilDone());
    EXPECT_FALSE(start.failed()) << start.errorText();
    // The playback runs once through the recording, without pacing, and stops logging.
    ASSERT_TRUE(runClockUntil(
        [this] { return !container().loggedSamples().empty() && !container().isLogging(); }, 10s));
    EXPECT_GT(container().loggedSamples().size(), 1000u);
    EXPECT_TRUE(app_->dialogHost().openDialogs().isEmpty());
    endLinks();
}

TEST_F(DeviceWiringTest, ABluetoothCableConnectsThroughTheFacadeAndTheChoiceFollows) {
    startApp(options());
    BleScanner& scanner = facade().bleScanner();
    test::RunningTask<void> scan(scanner.startScan());
    ASSERT_TRUE(runClockUntil([&] { return scan.isDone(); }));
    ASSERT_FALSE(scan.failed()) << scan.errorText();
    ASSERT_TRUE(runClockUntil([&] { return scanner.scanResults().size() == 2; }));
    const auto cable = std::ranges::find_if(
        scanner.scanResults(), [](const BleScanResult& r) { return r.advertisedName == "Tenvo"; });
    ASSERT_NE(cable, scanner.scanResults().end());

    facade().connectToBle(cable->peripheral);
    ASSERT_TRUE(runClockUntil([this] { return facade().isConnected(); }));
    EXPECT_EQ(facade().connectionType(), ConnectionType::ble);
    EXPECT_EQ(facade().connectedDevice()->deviceType, DeviceType::cable);
    // The facade keeps the pick compatible with the cable through the registry's choices.
    ASSERT_TRUE(runClockUntil(
        [this] { return choice().pickedAnalysisType() == AnalysisType::isometric; }, 1s));
    // The after-connection prompts: no image to offer in this build, so the zero dialog.
    ASSERT_TRUE(runClockUntil(
        [this] { return app_->dialogHost().openDialogs() == QStringList{names::zeroDevice}; }, 1s))
        << app_->dialogHost().openDialogs().join(", ").toStdString();
    endLinks();
    EXPECT_FALSE(facade().isConnected());
}

TEST_F(DeviceWiringTest, TheConnectDialogOpensByNameAndTheSimulatedDeviceClosesIt) {
    startApp(options());
    const QString name = QString::fromLatin1(ConnectDeviceDialog::dialogName);
    ASSERT_TRUE(app_->dialogHost().isRegistered(name));
    showConnectDeviceDialog(app_->dialogHost());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(app_->dialogHost().openDialogs(), QStringList{name});

    const QDateTime connectPressed = clock_.now();
    facade().connectToSimDevice(SimulatedDeviceProvider::availableDevices().front());
    // One second later the device link closes it through the registry's closer.
    EXPECT_TRUE(runClockUntil([&] { return app_->dialogHost().openDialogs().isEmpty(); }, 2s));
    EXPECT_GE(connectPressed.msecsTo(clock_.now()), 1000);
    EXPECT_TRUE(facade().isConnected());
    endLinks();
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

TEST(LiveAnalysisLookupTest, TheExamplePlaybackReadsTheBalanceTargetTimeOfTheSettings) {
    test::qtApplication();
    QTemporaryDir folder;
    test::ManualClock clock;
    SafeSharedPreferences preferences(folder.path(), clock);
    ServiceRegistry registry;
    LiveAnalysisLookup lookup(registry);
    // Nothing registered: the default length.
    EXPECT_EQ(lookup.copTestDurationSeconds(), 15);
    auto& conditions =
        registry.registerSingleton(QStringLiteral("CopConditionsManager"),
                                   std::make_unique<CopConditionsManager>(preferences));
    conditions.chosenDurationSecs(40);
    EXPECT_EQ(lookup.copTestDurationSeconds(), 40);
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// The analysis choice of the lookup test: always the balance test.
class BalanceOnlyChoice final : public AnalysisChoice {
  public:
    AnalysisType pickedAnalysisType() const override { return AnalysisType::centerOfPressure; }
    void setPickedAnalysisType(AnalysisType) override {}
    QCoro::Task<> setSampleRateFor120Hz() override { co_return; }
};

TEST(LiveAnalysisLookupTest, TheBalanceCallsOfTheDeviceLinkReachTheRegisteredTest) {
    test::qtApplication();
    QTemporaryDir folder;
    test::ManualClock clock;
    SafeSharedPreferences preferences(folder.path(), clock);
    ForceDataContainer container(clock);
    BalanceOnlyChoice choice;
    ServiceRegistry registry;
    LiveAnalysisLookup lookup(registry);
    auto& conditions =
        registry.registerSingleton(QStringLiteral("CopConditionsManager"),
                                   std::make_unique<CopConditionsManager>(preferences));
    auto& cop = registry.registerSingleton(
        QStringLiteral("CopProvider"),
        std::make_unique<CopProvider>(container, choice, conditions, clock));
    conditions.chosenDurationSecs(25);
    EXPECT_EQ(lookup.copTestDurationSeconds(), 25);
    lookup.setCopActivePlates(false, true);
    EXPECT_FALSE(cop.leftPlateActive());
    lookup.setCopTrial(CopTrial(Date{}, CopMetricTable(Stance::RIGHT), 25, 120));
    ASSERT_TRUE(cop.currentTrial().has_value());
    lookup.clearCopTrialData();
    EXPECT_FALSE(cop.currentTrial().has_value());
    EXPECT_TRUE(cop.leftPlateActive());
}

// The simulated hub's plate plays a person standing and jumping: a jump recording started
// through the facade fills live, and the live analysis finds the scene's jump.
TEST_F(DeviceWiringTest, TheSimulatedHubsPlateJumpsLiveAndTheLiveAnalysisFindsTheJump) {
    startApp(options());
    BleScanner& scanner = facade().bleScanner();
    test::RunningTask<void> scan(scanner.startScan());
    ASSERT_TRUE(runClockUntil([&] { return scan.isDone(); }));
    ASSERT_TRUE(runClockUntil([&] { return scanner.scanResults().size() == 2; }));
    const auto hub = std::ranges::find_if(
        scanner.scanResults(), [](const BleScanResult& r) { return r.advertisedName == "VG BLE"; });
    ASSERT_NE(hub, scanner.scanResults().end());
    facade().connectToBle(hub->peripheral);
    // Connected once the plate behind the hub has told its metadata.
    ASSERT_TRUE(
        runClockUntil([this] { return facade().isConnected() && !facade().isConnecting(); }));
    ASSERT_EQ(choice().pickedAnalysisType(), AnalysisType::jump);
    test::RunningTask<void> start(facade().startLogging());
    ASSERT_TRUE(runClockUntil([&] { return start.isDone(); }, 5s));
    ASSERT_FALSE(start.failed()) << start.errorText();
    // The plate was empty when the recording started: no zero dialog.
    EXPECT_TRUE(app_->dialogHost().openDialogs().isEmpty());

    // 15 s of the stream; the clock moves on only once the worker has answered each window.
    LiveJumpAnalysisProvider& live = app_->root()->liveJumpAnalysis();
    for (int ms = 0; ms < 15000; ++ms) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !live.isWindowInFlight(); }, 30000));
        clock_.advance(1ms);
        QCoreApplication::sendPostedEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !live.isWindowInFlight(); }, 30000));

    const SimulatedJumpScene scene;
    const synthetic::SyntheticRecording& round = scene.round();
    const std::vector<ForceSample> samples = container().loggedSamples();
    ASSERT_GT(samples.size(), 13000u);
    // The plate is empty until the person steps on; then quiet standing fills most of the
    // recording and the flight reads (nearly) nothing.
    const double weight = round.bodyWeight;
    const auto total = [](const ForceSample& s) { return s.total(ForceUnit::newton); };
    const auto on =
        std::ranges::find_if(samples, [&](const ForceSample& s) { return total(s) > weight / 2; });
    ASSERT_NE(on, samples.end());
    EXPECT_LT(std::abs(total(samples.front())), 5.0);
    const auto within = [&](double low, double high) {
        return std::count_if(on, samples.end(), [&](const ForceSample& s) {
            return total(s) >= low && total(s) <= high;
        });
    };
    const auto afterStepOn = samples.end() - on;
    EXPECT_GT(within(0.98 * weight, 1.02 * weight), afterStepOn * 3 / 4);
    const double flightSeconds = round.jumps.at(0).flightTime;
    EXPECT_GT(within(-5.0, 5.0), static_cast<std::ptrdiff_t>(flightSeconds * 900));

    ASSERT_FALSE(live.jumpResults().empty());
    const double truth = round.jumps.at(0).jumpHeight;
    const bool found = std::ranges::any_of(live.jumpResults(), [&](const auto& jump) {
        const double height =
            jump->metricTable.field("jump_height_ft").rawValue.value_or(0.0) / 100.0;
        return std::abs(height - truth) < 0.01;
    });
    EXPECT_TRUE(found) << "truth " << truth << " m";
    saveScreenshot(app_->window().grab(), "app_simulated_hub_live_jump");
    test::RunningTask<void> stop(facade().stopLogging());
    ASSERT_TRUE(runClockUntil([&] { return stop.isDone(); }, 5s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !live.isAnalysingFullDataset(); }, 30000));
    endLinks();
}

}  // namespace
}  // namespace vg
