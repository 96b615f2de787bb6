// The device link as start-up wires it: the facade over the Bluetooth central the settings
// name, the choice provider it reaches at call time, and the dialogs it opens by name in the
// window's dialog host.
#include <QPushButton>
#include <QTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "account/safe_shared_preferences.h"
#include "app/app_root.h"
#include "app/live_analysis_lookup.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "app_test_fixture.h"
#include "device/ble/qt_ble_central.h"
#include "device/ble/simulated_ble_central.h"
#include "device/ble/simulated_ble_peripheral.h"
#include "device/device_connection_provider.h"
#include "device/firmware/firmware_dialogs.h"
#include "device/firmware/firmware_update_provider.h"
#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "live/cop_conditions_manager.h"
#include "live/cop_provider.h"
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
    // The after-connection prompts: no firmware folder beside the executable, so no image to
    // offer and the zero dialog.
    ASSERT_TRUE(runClockUntil(
        [this] { return app_->dialogHost().openDialogs() == QStringList{names::zeroDevice}; }, 1s))
        << app_->dialogHost().openDialogs().join(", ").toStdString();
    endLinks();
    EXPECT_FALSE(facade().isConnected());
}

// Images installed in the firmware folder beside the executable are offered after a
// connection: a cable device at 9.0.0 gets "Tenvo Firmware v12", a hub at 1.3.0 over
// Bluetooth "VG Wireless v1.5".
TEST_F(DeviceWiringTest, ImagesInstalledBesideTheExecutableAreOfferedAfterAConnection) {
    const QString folder = QDir(preferences_.path()).filePath(QStringLiteral("firmware"));
    for (const char* image : {"tenvo/tenvo_220925_v12.bin", "vg_wireless/vigrant_hub_v1_5.bin"}) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(image));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, '\x5A'));
    }
    struct Row {
        const char* what;
        SimulatedBlePeripheral::Profile profile;
        const char* offered;
    };
    SimulatedBlePeripheral::Profile cable = SimulatedBlePeripheral::cable();
    cable.remoteId = QStringLiteral("SIM:CA:00:00:00:09");
    cable.cableFirmwareByte = 9;
    SimulatedBlePeripheral::Profile hub = SimulatedBlePeripheral::hub();
    hub.remoteId = QStringLiteral("SIM:HB:00:00:01:03");
    hub.hubFirmwareText = "1.3.0";
    const Row rows[] = {{"cable at 9.0.0", cable, "Tenvo Firmware v12"},
                        {"hub at 1.3.0", hub, "VG Wireless v1.5"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        startApp(options());
        auto& firmware = app_->registry().get<FirmwareUpdateProvider>();
        EXPECT_EQ(firmware.images().folder(), QDir::cleanPath(folder));
        auto peripheral = std::make_shared<SimulatedBlePeripheral>(clock_, row.profile);
        peripheral->setLoad(0.0, 0.0);
        facade().connectToBle(peripheral);
        ASSERT_TRUE(runClockUntil([this] { return facade().isConnected(); }));
        ASSERT_TRUE(runClockUntil(
            [this] {
                return app_->dialogHost().openDialogs() ==
                       QStringList{QString::fromLatin1(firmware_dialogs::firmwareUpdate)};
            },
            30s))
            << app_->dialogHost().openDialogs().join(", ").toStdString();
        const bool hubRow = row.profile.kind == SimulatedBlePeripheral::Kind::hub;
        const std::optional<FirmwareOption> offered =
            hubRow ? firmware.bridgeRequiredOption() : firmware.latestRequiredOption();
        ASSERT_TRUE(offered);
        EXPECT_EQ(offered->name, row.offered);
        saveScreenshot(app_->window().grab(),
                       hubRow ? "app_firmware_offer_hub" : "app_firmware_offer_cable");
        endLinks();
        app_.reset();
    }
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

}  // namespace
}  // namespace vg
