// The device link as start-up wires it: the facade over the Bluetooth central the settings
// name, the choice provider it reaches at call time, and the dialogs it opens by name in the
// window's dialog host.
#include <QAbstractButton>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <span>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "account/locale_provider.h"
#include "account/safe_shared_preferences.h"
#include "account/user_settings_provider.h"
#include "app/app_root.h"
#include "app/live_analysis_lookup.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "app_test_fixture.h"
#include "device/ble/qt_ble_central.h"
#include "device/ble/simulated_ble_central.h"
#include "device/ble/simulated_ble_peripheral.h"
#include "device/ble/simulated_jump_scene.h"
#include "device/device_connection_provider.h"
#include "device/firmware/firmware_dialogs.h"
#include "device/firmware/firmware_update_provider.h"
#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "live/cop_conditions_manager.h"
#include "live/cop_provider.h"
#include "live/live_isometric_analysis_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "live_views/analyse_now_btn.h"
#include "live_views/jumps_live_widget.h"
#include "live_views/live_jump_graph_widget.h"
#include "live_views/live_jump_plot.h"
#include "live_views/live_plot_column.h"
#include "live_views/results_navigation.h"
#include "platform/recording_dialog_names.h"
#include "results/base_graph_widget.h"
#include "results/graph_fullscreen_dialog.h"
#include "results/isometric_chart_graph.h"
#include "results/isometric_comparison_dialog.h"
#include "results/isometric_left_right_comparison_graph.h"
#include "results/isometric_overlay_graph.h"
#include "results/isometric_results_page.h"
#include "results/isometric_trial_card_advanced.h"
#include "results/isometric_trial_details.h"
#include "results/isometric_trial_plot.h"
#include "results/jump_analysis_result_view.h"
#include "results/jump_result_card.h"
#include "results/jump_result_details.h"
#include "results/jump_results_page.h"
#include "shell/analysis_type_header.h"
#include "shell/app_bar_page.h"
#include "shell/burger_menu.h"
#include "shell/connect_device_dialog.h"
#include "shell/ov_app_bar.h"
#include "shell/recording_page.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/recording_feed.h"
#include "support/running_task.h"
#include "support/task_result.h"
#include "support/test_plates.h"
#include "synthetic/synthetic_jump.h"
#include "synthetic/synthetic_pull.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/error_dialog.h"
#include "widgets/overlay_snackbar.h"
#include "widgets/pick_old_dataset_dialog.h"
#include "widgets/tags_for_all.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
namespace names = recording_dialogs;

// A fixture that adds just the choice accessor; the application, the facade, the container, the
// clock and the preferences folder come from the base. Tests start the application themselves
// because some change its options or start it more than once. Two kinds of waiting are used:
// runClockUntil for what depends on application time, and QTest::qWaitFor or test::waitUntil for
// worker replies that arrive in real time.
class DeviceWiringTest : public test::AppTest {
  protected:
    // Looked up in the registry at each call rather than kept, so it stays right in the tests that
    // reset the application and start another. It needs a started application, since app_ is
    // dereferenced.
    ChoiceProvider& choice() { return app_->registry().get<ChoiceProvider>(); }
};

// Builds a separate application for each value of the setting and asks the facade which central it
// ended up with.
TEST_F(DeviceWiringTest, TheSettingsChooseTheBluetoothCentral) {
    for (const char* kind : {"simulated", "system"}) {
        SCOPED_TRACE(kind);
        // The member has to be called through this, because the local variable of the same name
        // already hides it in its own initialiser.
        AppOptions options = this->options();
        options.settings.bluetoothCentral = QString::fromLatin1(kind);
        startApp(std::move(options));
        BleCentral& central = facade().bleCentral();
        // Both casts are checked in both rounds: for "simulated" the first must succeed and the
        // second fail, for "system" the other way round. A central of some third class would fail
        // in either round.
        EXPECT_EQ(dynamic_cast<SimulatedBleCentral*>(&central) != nullptr,
                  std::string(kind) == "simulated");
        EXPECT_EQ(dynamic_cast<QtBleCentral*>(&central) != nullptr, std::string(kind) == "system");
        // The screens get the registry's own instances.
        EXPECT_EQ(&app_->root()->providers().deviceConnection, &facade());
        // Addresses are compared, not state, so a second provider built for the screens would fail
        // here even if it held the same values.
        EXPECT_EQ(&app_->root()->providers().choice, &choice());
        // The application goes before the next round, so the next start does not meet the previous
        // one's registry and central.
        app_.reset();
    }
}

TEST_F(DeviceWiringTest, TheDialogsOfTheDeviceLinkAreRegisteredWithTheWindowsHost) {
    startApp(options());
    for (const char* name :
         {names::zeroDevice, names::restartRecordingWarning, names::shutdownUnsavedDataWarning,
          names::clearRawDataConfirmation, names::saveSuccess, names::pickOldDataset}) {
        // Dialogs are opened by string, so a name missing from the host would show up only when
        // the coach needs the dialog. This checks the registration alone and opens nothing.
        EXPECT_TRUE(app_->dialogHost().isRegistered(QString::fromLatin1(name))) << name;
    }
}

// The start of logging is held open by the picker: connect, start, answer the picker, then let the
// playback run to its own stop. The later tests that play an example go through the same steps.
TEST_F(DeviceWiringTest, ASimulatedPlateRecordsThroughThePickerIntoTheContainer) {
    startApp(options());
    // The iterator is dereferenced after the call, which compiles only while availableDevices()
    // returns a reference or a borrowed range; a container returned by value would give
    // std::ranges::dangling. The test also relies on a device of this name being in the list.
    const auto stadex = std::ranges::find_if(
        SimulatedDeviceProvider::availableDevices(),
        [](const AvailableSimulatedDevice& entry) { return entry.name() == "Stadex"; });
    facade().connectToSimDevice(*stadex);
    ASSERT_TRUE(runClockUntil([this] { return facade().isConnected(); }));
    // The jump type has to be the pick before logging starts, as the picker is expected to offer
    // countermovement jumps; the isometric test picks another type first and is offered another
    // example.
    EXPECT_EQ(choice().pickedAnalysisType(), AnalysisType::jump);

    // The task is held, not awaited: it cannot finish until the picker is answered, and the answer
    // comes from further down this same function. Processing events in between gives the dialog
    // its chance to open.
    test::RunningTask<void> start(facade().startLogging());
    QCoreApplication::processEvents();
    // The cast gives null both when no dialog is open and when another one is on top, so the
    // failure message lists the dialogs that are open.
    auto* picker = qobject_cast<PickOldDatasetDialog*>(app_->dialogHost().topDialog());
    ASSERT_NE(picker, nullptr) << app_->dialogHost().openDialogs().join(", ").toStdString();
    ASSERT_EQ(picker->buttons().size(), 3u);
    EXPECT_EQ(picker->buttons()[0]->text(), "3 CMJ's");
    saveScreenshot(app_->window().grab(), "app_example_picker");

    // The click answers the dialog that the start is waiting for; from here on the task can
    // complete.
    QTest::mouseClick(picker->buttons()[0], Qt::LeftButton);
    ASSERT_TRUE(start.waitUntilDone());
    EXPECT_FALSE(start.failed()) << start.errorText();
    // The playback runs once through the recording, without pacing, and stops logging.
    ASSERT_TRUE(runClockUntil(
        [this] { return !container().loggedSamples().empty() && !container().isLogging(); }, 10s));
    // A floor rather than an exact count: it tells a real playback from a handful of stray samples
    // without tying the test to the length of the example.
    EXPECT_GT(container().loggedSamples().size(), 1000u);
    EXPECT_TRUE(app_->dialogHost().openDialogs().isEmpty());
    endLinks();
}

// A recording that reaches its 5-minute limit stops by itself; the window says so in the error
// dialog over whatever page the coach is on, until it is read.
TEST_F(DeviceWiringTest, ARecordingThatReachesItsLimitSaysSoInTheWindow) {
    startApp(options());
    // The slow rate keeps five minutes cheap: at 30 samples a second they are about 9000 samples,
    // while at 960 they would be 288000.
    const auto plate = test::plateAt(BaseRate::ADS1220_20HZ_CS5530_30HZ, ADCType::CS5530, false);
    container().startLogging(plate);
    // 9100 samples at a nominal 30 a second last about 303 s, a little more than the 300 s limit.
    // With 9000 or fewer the limit might not be crossed at all.
    const std::vector<ForceSample> standing(9100, ForceSample(700.0));
    // Deliveries of 30 samples are about a second of recording each. The callback sends posted
    // events, so queued work gets done while the feed runs instead of piling up until its end.
    test::feed(container(), plate, standing, 30, [] { QCoreApplication::sendPostedEvents(); });
    QCoreApplication::processEvents();
    // Nothing in this test calls stopLogging(), so the recording can have ended only through its
    // own limit.
    EXPECT_FALSE(container().isLogging());
    // The last kept sample lies past 300 s: the stop comes once the time has crossed the limit,
    // not just short of it.
    EXPECT_GT(*container().loggedSamples().back().sampleTimeSec(), 300.0);
    // Asserted before topDialog() is dereferenced below. Comparing the whole list also rules out a
    // second dialog beside the error.
    ASSERT_EQ(app_->dialogHost().openDialogs(), QStringList{ErrorDialog::dialogName});
    // findChild() searches descendants and not the object itself, so the cast below covers the
    // case where the top dialog is the error dialog and not a frame around it.
    auto* dialog = app_->dialogHost().topDialog()->findChild<ErrorDialog*>();
    if (dialog == nullptr)
        dialog = qobject_cast<ErrorDialog*>(app_->dialogHost().topDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(),
              "Error: The recording stopped at its 5-minute limit. Nothing after that was "
              "recorded.");
    saveScreenshot(app_->window().grab(), "app_recording_limit_reached");
    endLinks();
}

// The example played on the jump page; the coach stays, or chooses another analysis the
// moment the playback stops, while the recording's jumps are still being found. Back on the
// jump page they are all there, without pressing View results.
TEST_F(DeviceWiringTest, LeavingTheJumpPageAsTheRecordingStopsKeepsItsJumps) {
    // Staying is the control round: both rounds must end with the same three jumps, so a smaller
    // count in the second alone points at the change of page.
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "leaving at the stop" : "staying");
        startApp(options());
        const auto stadex = std::ranges::find_if(
            SimulatedDeviceProvider::availableDevices(),
            [](const AvailableSimulatedDevice& entry) { return entry.name() == "Stadex"; });
        facade().connectToSimDevice(*stadex);
        ASSERT_TRUE(runClockUntil([this] { return facade().isConnected(); }));
        ASSERT_EQ(choice().pickedAnalysisType(), AnalysisType::jump);
        AnalysisTypeHeader* tabs = app_->root()->recordingPage()->tabs();
        AnalysisTypeButton* other = tabs->button(AnalysisType::isometric);
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(other->isVisible());
        LiveJumpAnalysisProvider& live = app_->root()->liveJumpAnalysis();
        QStringList story;
        // The tab button is the context object, so the connection ends when the application
        // destroys the button. The lambda refers to locals of this round, and the application is
        // reset at the end of the round while they still exist.
        QObject::connect(&live, &LiveJumpAnalysisProvider::changed, other, [&] {
            // Collects entries such as "2 jumps, analysing" in the order they happened; they are
            // printed only if the final count is wrong.
            story << QStringLiteral("%1 jumps%2")
                         .arg(live.jumpResults().size())
                         .arg(live.isAnalysingFullDataset() ? ", analysing" : "");
        });
        QObject::connect(
            &container(), &ForceDataContainer::loggingChangedStream, other, [&](bool logging) {
                // Three cases are passed over: the start of logging, the round that stays, and a
                // stop with nothing recorded, which is not the end of the playback.
                if (logging || !leave || container().loggedSamples().empty())
                    return;
                // Notes whether a window was still with the worker at that moment, as that decides
                // which path the late reply takes.
                story << QStringLiteral("leave (window out: %1)").arg(live.isWindowInFlight());
                // Clicked from inside the signal handler, so the page changes during the stop
                // itself. A click after the playback wait below would come later and could miss
                // the moment under test.
                QTest::mouseClick(other, Qt::LeftButton);
            });

        test::RunningTask<void> start(facade().startLogging());
        QCoreApplication::processEvents();
        auto* picker = qobject_cast<PickOldDatasetDialog*>(app_->dialogHost().topDialog());
        ASSERT_NE(picker, nullptr);
        QTest::mouseClick(picker->buttons()[0], Qt::LeftButton);
        ASSERT_TRUE(start.waitUntilDone());
        ASSERT_TRUE(runClockUntil(
            [this] {
                return container().loggedSamples().size() > 1000 && !container().isLogging();
            },
            10s));
        // The worker answers in its own time; the clock stands still until it has.
        for (int round = 0; round < 200; ++round) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !live.isWindowInFlight() && !live.isAnalysingFullDataset(); }, 30000));
            // Moving the clock can make further work due, and sending the posted events sets it
            // going; the next round then waits for it.
            clock_.advance(30ms);
            QCoreApplication::sendPostedEvents();
        }
        if (leave) {
            // Proves that the click in the handler took effect. Without this the leaving round
            // could pass while doing the same as the staying one.
            EXPECT_EQ(choice().pickedAnalysisType(), AnalysisType::isometric);
            QTest::mouseClick(tabs->button(AnalysisType::jump), Qt::LeftButton);
        }
        ASSERT_EQ(choice().pickedAnalysisType(), AnalysisType::jump);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !live.isAnalysingFullDataset(); }, 30000));
        // The example holds three countermovement jumps. The live analysis may have found some
        // before the stop, so a lost final analysis would typically show as a smaller number here.
        EXPECT_EQ(live.jumpResults().size(), 3u) << story.join(" / ").toStdString();
        endLinks();
        app_.reset();
    }
}

// Two countermovement jumps recorded and stopped, View results pressed: the application's own
// page shows them on its jump cards; the discard of one leaves one jump to save; a jump-type
// override analyses the recording again and the page shows the new records.
TEST_F(DeviceWiringTest, TwoJumpsReachTheRealResultsPageThroughViewResults) {
    startApp(options());
    LiveJumpAnalysisProvider& live = app_->root()->liveJumpAnalysis();
    // Lets 3 s of application time pass in steps of 30 ms, with the worker idle before each step.
    // It reports a timeout as false instead of asserting, because a gtest ASSERT returns void and
    // cannot stand in a lambda that returns bool; the callers assert on the result.
    const auto settled = [&] {
        for (int round = 0; round < 100; ++round) {
            if (!QTest::qWaitFor(
                    [&] { return !live.isWindowInFlight() && !live.isAnalysingFullDataset(); },
                    30000))
                return false;
            clock_.advance(30ms);
            QCoreApplication::sendPostedEvents();
        }
        return true;
    };
    const auto plate = test::plateAt();
    // The recording is generated at the rate the plate itself reports, since sample times follow
    // from that rate. Force made for 1000 samples a second but read at 960 would stretch a 0.50 s
    // flight to about 0.52 s and change the jump heights.
    const double fs = plate->lastSentSampleRate().actualFs();
    // Standing before, between and after the jumps gives the analysis a quiet stretch on both
    // sides of each one. The empty braces take the default shape, so the two jumps differ only in
    // time and noise.
    const synthetic::SyntheticRecording recording = synthetic::RecordingBuilder(75, fs)
                                                        .stand(2.5)
                                                        .jump({})
                                                        .stand(3)
                                                        .jump({})
                                                        .stand(2.5)
                                                        .noise(1.5)
                                                        .build();
    container().startLogging(plate);
    test::feed(container(), plate, test::samplesOf(recording), 10,
               [] { QCoreApplication::sendPostedEvents(); });
    // The stop starts the analysis of the whole recording, which is why the count of jumps is read
    // only after settled().
    container().stopLogging();
    ASSERT_TRUE(settled());
    ASSERT_EQ(live.jumpResults().size(), 2u);

    // The window can hold several of these buttons, on pages that are hidden or for actions not
    // yet possible. Only one that is both visible and enabled can be pressed as a coach would; if
    // several were, the last found is used.
    AnalyseNowBtn* view = nullptr;
    for (AnalyseNowBtn* button : app_->window().findChildren<AnalyseNowBtn*>())
        if (button->isVisible() && button->isEnabled())
            view = button;
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view, Qt::LeftButton);
    QStackedWidget* pages = app_->window().pageStack();
    // The stack holds the live page from the start, so a count of two means that the results page
    // has been pushed. The clock has to run for it, as the push does not come with the click.
    ASSERT_TRUE(runClockUntil([&] { return pages->count() == 2; }, 1s));
    // The button can set off more analysis, so the page is examined only once the worker is idle
    // again.
    ASSERT_TRUE(settled());
    auto* page = AppBarPage::pageIn<JumpResultsPage>(pages->currentWidget());
    ASSERT_NE(page, nullptr);
    // Reads the cards afresh at each call, because a new analysis can replace them and pointers
    // kept from before would dangle. A card of another class stays in the list as null, so the
    // count is still right and the loop below can report it.
    const auto cards = [&] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        std::vector<JumpResultCard*> found;
        if (page->resultView() != nullptr && page->resultView()->picker() != nullptr)
            for (QWidget* card : page->resultView()->picker()->cards())
                found.push_back(qobject_cast<JumpResultCard*>(card));
        return found;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards().size() == 2; }, 30000));
    for (JumpResultCard* card : cards())
        EXPECT_NE(card, nullptr) << "a plain card, not the application's jump card";
    EXPECT_TRUE(page->header()->saveButton()->isEnabled());

    // Discarded: one jump is left to save.
    ASSERT_NE(page->resultView()->details(), nullptr);
    ASSERT_NE(page->resultView()->details()->findChild<JumpInfoHeader*>(), nullptr);
    // The details show the first jump without a card having been pressed, so this discards index
    // 0, as the check on jumpResults()[0] confirms.
    QTest::mouseClick(page->resultView()->details()->findChild<JumpInfoHeader*>()->discardButton(),
                      Qt::LeftButton);
    QCoreApplication::processEvents();
    // Discarding marks the jump and does not remove it: it keeps its place in jumpResults(), so
    // indexes stay valid, while jumpsToSave() drops from two to one.
    EXPECT_TRUE(live.jumpResults()[0]->isArchived);
    EXPECT_EQ(live.jumpsToSave().size(), 1u);
    saveScreenshot(app_->window().grab(), "app_jump_results_two_jumps_one_discarded");

    // Analysed again with the second jump read as a squat jump: new records, on the page.
    live.setJumpTypeOverride(1, JumpType::sj);
    // The override starts the analysis again on the worker; records read before it has settled
    // could still be the old ones.
    ASSERT_TRUE(settled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards().size() == 2; }, 30000));
    ASSERT_EQ(live.jumpResults().size(), 2u);
    // The override was given for index 1, and the flag is read from the new record at the same
    // index, so the order of the jumps has to survive the second analysis.
    EXPECT_TRUE(live.jumpResults()[1]->plotAnnotations.jumpTypeWasOverridden);
    // Still two pages: the open results page took the new records in place and no second one was
    // pushed over it.
    EXPECT_EQ(pages->count(), 2);
}

// Goes the whole way of a Bluetooth connection, from scan to peripheral to facade, and then checks
// two consequences elsewhere: the picked analysis type and the dialog that opens.
TEST_F(DeviceWiringTest, ABluetoothCableConnectsThroughTheFacadeAndTheChoiceFollows) {
    startApp(options());
    BleScanner& scanner = facade().bleScanner();
    test::RunningTask<void> scan(scanner.startScan());
    ASSERT_TRUE(runClockUntil([&] { return scan.isDone(); }));
    ASSERT_FALSE(scan.failed()) << scan.errorText();
    // The simulated central advertises two peripherals, the cable chosen here and the hub chosen
    // in the live jump test. Waiting for both makes the search below independent of which is seen
    // first.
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
    // Ends the connection; the check that follows is the one place where the effect of endLinks()
    // on a connected Bluetooth device is tested.
    endLinks();
    EXPECT_FALSE(facade().isConnected());
}

// Images installed in the firmware folder beside the executable are offered after a
// connection: a cable device at 9.0.0 gets "Tenvo Firmware v12", a hub at 1.3.0 over
// Bluetooth "VG Wireless v1.5".
TEST_F(DeviceWiringTest, ImagesInstalledBesideTheExecutableAreOfferedAfterAConnection) {
    // The temporary preferences folder stands in for the folder of the executable. The check on
    // images().folder() below confirms that the started application looks in this place.
    const QString folder = QDir(preferences_.path()).filePath(QStringLiteral("firmware"));
    for (const char* image : {"tenvo/tenvo_220925_v12.bin", "vg_wireless/vigrant_hub_v1_5.bin"}) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(image));
        // Opening a file for writing does not create missing folders, so the subfolder of each
        // image is made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Both files hold the same 2048 filler bytes, so the different names and versions offered,
        // "v12" and "v1.5", can come only from their paths. The file is flushed and closed when
        // the loop body ends.
        file.write(QByteArray(2048, '\x5A'));
    }
    struct Row {
        const char* what;
        SimulatedBlePeripheral::Profile profile;
        const char* offered;
    };
    // Starts from the stock profile and changes only the identity and the reported firmware, so an
    // offer results from the version and not from some other difference. The hub below is made the
    // same way.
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
        // Built here and handed to the facade directly, without a scan. It shares the test's
        // clock, so its side of the connection moves on only as runClockUntil moves that clock.
        auto peripheral = std::make_shared<SimulatedBlePeripheral>(clock_, row.profile);
        peripheral->setLoad(0.0, 0.0);
        facade().connectToBle(peripheral);
        ASSERT_TRUE(runClockUntil([this] { return facade().isConnected(); }));
        ASSERT_TRUE(runClockUntil(
            [this] {
                // The whole list is compared, so the offer has to be open alone. With no images
                // the cable test gets the zero dialog at this point; here the offer stands in its
                // place.
                return app_->dialogHost().openDialogs() ==
                       QStringList{QString::fromLatin1(firmware_dialogs::firmwareUpdate)};
            },
            30s))
            << app_->dialogHost().openDialogs().join(", ").toStdString();
        const bool hubRow = row.profile.kind == SimulatedBlePeripheral::Kind::hub;
        // The hub and the device have separate options: the hub's own firmware is asked for as the
        // bridge's, the cable's as the latest for the device. Asking for the wrong one would test
        // nothing about this row.
        const std::optional<FirmwareOption> offered =
            hubRow ? firmware.bridgeRequiredOption() : firmware.latestRequiredOption();
        ASSERT_TRUE(offered);
        EXPECT_EQ(offered->name, row.offered);
        saveScreenshot(app_->window().grab(),
                       hubRow ? "app_firmware_offer_hub" : "app_firmware_offer_cable");
        endLinks();
        // Each row gets a fresh application, so neither a connection nor an offer is carried over
        // from the cable to the hub.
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

    // Read from the test's clock and not from the system, so the delay measured below is exact and
    // costs no real second.
    const QDateTime connectPressed = clock_.now();
    facade().connectToSimDevice(SimulatedDeviceProvider::availableDevices().front());
    // One second later the device link closes it through the registry's closer.
    EXPECT_TRUE(runClockUntil([&] { return app_->dialogHost().openDialogs().isEmpty(); }, 2s));
    // Together with the 2 s limit of the wait above this brackets the delay: a dialog closed after
    // 400 ms fails here, one still open after 2 s fails there.
    EXPECT_GE(connectPressed.msecsTo(clock_.now()), 1000);
    EXPECT_TRUE(facade().isConnected());
    endLinks();
}

// The shown button of that name inside the live column, or none.
QAbstractButton* shownButton(QWidget& column, const char* name) {
    // Buttons of one name can exist on hidden pages too, so each match is tested and the first
    // that is really on screen is returned.
    for (auto* button : column.findChildren<QAbstractButton*>(QString::fromLatin1(name)))
        if (button->isVisibleTo(&column) && button->isVisible())
            return button;
    return nullptr;
}

TEST_F(DeviceWiringTest, EveryLivePagesConnectButtonOpensTheConnectDialog) {
    startApp(options());
    const QStringList connectDialog{QString::fromLatin1(ConnectDeviceDialog::dialogName)};
    // A failed ASSERT leaves only this lambda and not the test, which then goes on to the check of
    // the open dialogs and fails there as well.
    const auto press = [](QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    struct Row {
        const char* name;
        AnalysisType type;
    };
    // No device, nothing logged: the button over the empty chart of each page.
    for (const Row& row :
         {Row{"jump", AnalysisType::jump}, Row{"pogo", AnalysisType::pogo},
          Row{"isometric", AnalysisType::isometric}, Row{"movement", AnalysisType::movement}}) {
        SCOPED_TRACE(row.name);
        choice().setPickedAnalysisType(row.type);
        QCoreApplication::processEvents();
        // Fetched again after each change of type, as the pages may have a column of their own; a
        // pointer from the round before could be to a hidden or deleted one.
        QWidget* column = app_->root()->livePlotColumn();
        ASSERT_NE(column, nullptr);
        press(shownButton(*column, "connect_device_btn"));
        EXPECT_EQ(app_->dialogHost().openDialogs(), connectDialog);
        // The next round expects exactly one open dialog, so the dialog of this round has to go
        // first.
        app_->dialogHost().closeAllDialogs();
        QCoreApplication::processEvents();
    }

    // A recording kept after its device went: the start button reads "Connect device".
    choice().setPickedAnalysisType(AnalysisType::jump);
    const auto stadex = std::ranges::find_if(
        SimulatedDeviceProvider::availableDevices(),
        [](const AvailableSimulatedDevice& entry) { return entry.name() == "Stadex"; });
    facade().connectToSimDevice(*stadex);
    ASSERT_TRUE(runClockUntil([this] { return facade().isConnected(); }));
    test::RunningTask<void> start(facade().startLogging());
    QCoreApplication::processEvents();
    auto* picker = qobject_cast<PickOldDatasetDialog*>(app_->dialogHost().topDialog());
    ASSERT_NE(picker, nullptr);
    QTest::mouseClick(picker->buttons()[0], Qt::LeftButton);
    ASSERT_TRUE(start.waitUntilDone());
    // Both conditions are needed: before the playback begins the container is not logging either,
    // and only the logged samples tell the end from the beginning.
    ASSERT_TRUE(runClockUntil(
        [this] { return !container().loggedSamples().empty() && !container().isLogging(); }, 10s));
    // Drops the device but keeps the logged samples. That is the state under test, and it is why
    // the start button is pressed here and not the button over an empty chart.
    endLinks();
    ASSERT_FALSE(facade().isConnected());
    QCoreApplication::processEvents();
    QWidget* page = app_->root()->recordingPage();
    // Searched from the whole recording page, not from the live column as above.
    QAbstractButton* startButton = shownButton(*page, "start_recording_btn");
    ASSERT_NE(startButton, nullptr);
    EXPECT_EQ(startButton->text(), "Connect device");
    press(startButton);
    EXPECT_EQ(app_->dialogHost().openDialogs(), connectDialog);
    app_->dialogHost().closeAllDialogs();
}

// Keeps a recording running behind the open export dialog and checks that its radio buttons remain
// the same objects, and so keep the user's choice, while the container goes on reporting changes.
TEST_F(DeviceWiringTest, TheMenusRawExportKeepsItsControlsWhileARecordingRuns) {
    startApp(options());
    const auto plate = test::plateAt();
    container().startLogging(plate);
    const std::vector<ForceSample> delivery(10, ForceSample(700.0, 650.0));
    // One call adds ten samples and moves the clock by 10 ms, which makes 1000 samples a second,
    // and then delivers the events so that the widgets react as they would live.
    const auto deliver = [&] {
        container().addBatch(std::span(delivery), plate);
        clock_.advance(10ms);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    // 200 samples go in before the menu is used, so the export entry has a recording to offer when
    // it is checked.
    for (int i = 0; i < 20; ++i)
        deliver();
    BurgerMenu& menu = *app_->root()->recordingPage()->appBar()->menu();
    ASSERT_TRUE(menu.entry("menu_export_csv")->isEnabled());
    menu.entry("menu_export_csv")->trigger();
    ASSERT_TRUE(test::waitUntil(
        [&] { return app_->dialogHost().openDialogs().contains(BurgerMenu::csvDialogName); }));
    // A QPointer turns null when its widget is destroyed, so a control that was rebuilt shows as a
    // failed check and not as a dangling pointer.
    const auto radio = [this](const char* name) {
        return QPointer<QRadioButton>(
            app_->window().findChild<QRadioButton*>(QString::fromLatin1(name)));
    };
    const QPointer<QRadioButton> seconds = radio("csv_timestamp_milliseconds");
    const QPointer<QRadioButton> utc = radio("csv_timestamp_utc");
    ASSERT_TRUE(seconds && utc);
    QSignalSpy updates(&container(), &ForceDataContainer::changed);
    for (int i = 0; i < 100; ++i) {
        deliver();
        // The choice is made half way, so there are deliveries both before and after it: the first
        // half would reveal controls replaced early, the second a choice that is lost afterwards.
        if (i == 50) {
            ASSERT_TRUE(utc) << "replaced after " << i << " deliveries";
            QTest::mouseClick(utc, Qt::LeftButton);
        }
    }
    // The container told of its changes all along (at its own pace).
    EXPECT_GT(updates.count(), 10);
    // The same controls, with the user's choice on them.
    EXPECT_EQ(radio("csv_timestamp_milliseconds"), seconds);
    // The buttons are looked up again by name and compared with the ones kept from before, which
    // fails if the dialog now shows new buttons under the same names.
    ASSERT_EQ(radio("csv_timestamp_utc"), utc);
    EXPECT_TRUE(utc->isChecked());
    // The press has to reach the stored settings and not just the button, since the two could
    // drift apart.
    EXPECT_EQ(app_->registry().get<UserSettingsProvider>().timestampFormat(),
              RawDataTimestampFormat::utc);
    app_->dialogHost().closeAllDialogs();
    if (container().isLogging())
        container().stopLogging();
}

// Opens the card fullscreen, presses "Export as Image" and answers the save dialog with `path`;
// the title the save dialog showed, or none when none showed.
std::optional<QString> exportFromFullscreen(test::AppTest& test, Application& app,
                                            BaseGraphWidget& card, const QString& path) {
    // A step that fails from here to the save dialog returns an empty optional, so the callers
    // need a single comparison with the expected title. The closing step at the end leaves the
    // host ready for the next card.
    card.openGenericFullscreen();
    QCoreApplication::processEvents();
    auto* dialog = qobject_cast<GraphFullscreenDialog*>(app.dialogHost().topDialog());
    if (dialog == nullptr)
        return std::nullopt;
    auto* exportButton = dialog->findChild<QToolButton*>(QStringLiteral("graph_export"));
    // findChild() also finds hidden widgets, and a click on one of those would not be what a coach
    // can do.
    if (exportButton == nullptr || !exportButton->isVisible())
        return std::nullopt;
    QTest::mouseClick(exportButton, Qt::LeftButton);
    QFileDialog* save = nullptr;
    // The result of the wait is not used; the pointer and its visibility are tested again right
    // after it, which covers the timeout.
    test::waitUntil([&] {
        save = app.window().findChild<QFileDialog*>(QStringLiteral("save_file_dialog"));
        return save != nullptr && save->isVisible();
    });
    if (save == nullptr || !save->isVisible())
        return std::nullopt;
    // Taken before the dialog is accepted, so the pointer is not needed once the dialog may be on
    // its way out.
    const QString title = save->windowTitle();
    const QFileInfo file(path);
    save->setDirectory(file.absolutePath());
    save->selectFile(file.fileName());
    // This line edit exists only in Qt's own widget dialog, not in a native one, hence the test
    // for null. Writing the full path there makes it what accept() reads.
    if (auto* name = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    // QFileDialog declares accept() protected, while it is a public slot of QDialog. The call
    // through the base is virtual and still runs the file dialog's own version.
    static_cast<QDialog*>(save)->accept();
    // The image may be written after the dialog has closed. A timeout is not reported here; the
    // callers find out when they try to load the file.
    test::waitUntil([&] { return QFile::exists(path); });
    app.dialogHost().closeDialog(QString::fromLatin1(GraphFullscreenDialog::dialogName));
    QCoreApplication::processEvents();
    (void)test;
    return title;
}

TEST_F(DeviceWiringTest, EveryIsometricGraphCardExportsItsChart) {
    startApp(options());
    auto& settings = app_->registry().get<UserSettingsProvider>();
    // Asks for the bodyweight to be found, as the example chosen below is the one recorded with
    // it.
    settings.setIsometricSettingsForDevice(DeviceType::plate,
                                           IsometricSettingsUpdate{.findBw = true});
    choice().setPickedAnalysisType(AnalysisType::isometric);
    const auto stadex = std::ranges::find_if(
        SimulatedDeviceProvider::availableDevices(),
        [](const AvailableSimulatedDevice& entry) { return entry.name() == "Stadex"; });
    facade().connectToSimDevice(*stadex);
    ASSERT_TRUE(runClockUntil([this] { return facade().isConnected(); }));
    app_->dialogHost().closeAllDialogs();
    // Picked a second time because a connection can change the pick, as it does for the cable; the
    // dialogs it opened are closed as well, so that the picker will be the top one.
    choice().setPickedAnalysisType(AnalysisType::isometric);
    test::RunningTask<void> start(facade().startLogging());
    QCoreApplication::processEvents();
    // The assertions inside pressExample() leave only that function. The macro turns a failure
    // there into a stop of this test, before it waits for a start that nobody answered.
    ASSERT_NO_FATAL_FAILURE(pressExample(QStringLiteral("3 IMTP with bodyweight")));
    ASSERT_TRUE(start.waitUntilDone());
    LiveIsometricAnalysisProvider* iso = app_->root()->liveIsometricAnalysis();
    ASSERT_NE(iso, nullptr);
    // Only a fallback for when the recording has given no weight: 90.3 times 9.81 is about 886 N.
    if (!iso->bodyweightN())
        iso->setCurrentBodyweightN(90.3 * 9.81);
    ASSERT_TRUE(runClockUntil(
        [&] { return !container().isLogging() && !container().loggedSamples().empty(); }, 120s));
    // The analysis after the stop runs on a worker: its reply is awaited with the clock still.
    ASSERT_TRUE(test::waitUntil(
        [&] { return iso->isometricResults() && iso->isometricResults()->trials.size() >= 2; }));
    app_->dialogHost().closeAllDialogs();
    // Runs the action behind View results without looking for the button. It returns before the
    // page is there, so both the analysis and the opening are waited for below.
    ASSERT_TRUE(app_->root()->resultsNavigation().runAction(AnalysisType::isometric));
    // View results analyses on the worker too before the page opens: awaited with the clock still.
    ASSERT_TRUE(test::waitUntil([&] { return !iso->isAnalysing(); }));
    // The page opens on application time, so the clock runs here. Each pointer is tested before
    // the next is taken from it, since the details, the plot and the graph may come later than the
    // page.
    IsometricResultsPage* page = nullptr;
    ASSERT_TRUE(runClockUntil([&] {
        page =
            AppBarPage::pageIn<IsometricResultsPage>(app_->window().pageStack()->currentWidget());
        return page != nullptr && page->details() != nullptr &&
               page->details()->plot() != nullptr && page->details()->plot()->graph() != nullptr;
    }));

    QTemporaryDir folder;
    const QString trialPng = folder.filePath(QStringLiteral("trial.png"));
    EXPECT_EQ(exportFromFullscreen(*this, *app_, *page->details()->plot()->graph(), trialPng),
              std::optional<QString>("Save chart image"));
    // QImage is null for a missing file as well as for one it cannot decode, so this covers both
    // whether the export wrote something and whether it is a picture.
    EXPECT_FALSE(QImage(trialPng).isNull());

    // The comparison of the first two trials: the total-force and the left/right overlays.
    QTest::mouseClick(page->buttonRow()->compareButton(), Qt::LeftButton);
    ASSERT_TRUE(runClockUntil([&] { return iso->isComparisonMode(); }));
    for (std::size_t i = 0; i < 2; ++i) {
        // The cards are fetched again for each press and their number is checked first, because
        // the picker may rebuild them after the press before.
        ASSERT_TRUE(runClockUntil([&] { return page->picker()->cards().size() > i; }));
        QTest::mouseClick(page->picker()->cards()[i], Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    IsometricComparisonDialog* comparison = nullptr;
    // The comparison loads the raw samples after it opens; exporting before that has finished
    // could save a chart without its curves.
    ASSERT_TRUE(runClockUntil([&] {
        comparison = app_->window().findChild<IsometricComparisonDialog*>();
        return comparison != nullptr && comparison->totalForceGraph() != nullptr &&
               !comparison->isLoadingRawData();
    }));
    std::vector<std::pair<const char*, BaseGraphWidget*>> cards{
        {"overlay", comparison->totalForceGraph()}};
    // The left/right graph can be absent, and then only the overlay is exported. Both are held by
    // their common base, which is what the export helper takes.
    if (comparison->leftRightGraph() != nullptr)
        cards.emplace_back("left_right", comparison->leftRightGraph());
    for (const auto& [name, card] : cards) {
        SCOPED_TRACE(name);
        const QString png = folder.filePath(QString::fromLatin1(name) + ".png");
        EXPECT_EQ(exportFromFullscreen(*this, *app_, *card, png),
                  std::optional<QString>("Save chart image"));
        EXPECT_FALSE(QImage(png).isNull());
    }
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
    // The locals are declared so that each outlives what is built from it: the folder and the
    // clock before the preferences, and these before the registry that will own the manager using
    // them.
    SafeSharedPreferences preferences(folder.path(), clock);
    ServiceRegistry registry;
    // Created while the registry is still empty. The same object later answers 40, so it looks the
    // manager up at each call and does not remember what was there at its construction.
    LiveAnalysisLookup lookup(registry);
    // Nothing registered: the default length.
    EXPECT_EQ(lookup.copTestDurationSeconds(), 15);
    auto& conditions =
        registry.registerSingleton(QStringLiteral("CopConditionsManager"),
                                   std::make_unique<CopConditionsManager>(preferences));
    // With an argument this sets the length. 40 differs from the default of 15, so the answer
    // below can come only from the registered manager.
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
    // There is nothing to await, so the coroutine runs straight to its end and a caller waiting
    // for it is not held up.
    QCoro::Task<> setSampleRateFor120Hz() override { co_return; }
};

TEST(LiveAnalysisLookupTest, TheBalanceCallsOfTheDeviceLinkReachTheRegisteredTest) {
    test::qtApplication();
    QTemporaryDir folder;
    test::ManualClock clock;
    SafeSharedPreferences preferences(folder.path(), clock);
    ForceDataContainer container(clock);
    BalanceOnlyChoice choice;
    // Declared after the container, the choice and the clock, which the registered CopProvider
    // refers to. Locals are destroyed in reverse order, so the registry and its providers go
    // first.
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
    // The left plate is switched off first, so the check at the end can tell that clearing really
    // switched it on again and did not just find it so.
    lookup.setCopActivePlates(false, true);
    EXPECT_FALSE(cop.leftPlateActive());
    lookup.setCopTrial(CopTrial(Date{}, CopMetricTable(Stance::RIGHT), 25, 120));
    ASSERT_TRUE(cop.currentTrial().has_value());
    // Clears more than the trial: the left plate, switched off above, counts as active again, so
    // the next test starts with it on.
    lookup.clearCopTrialData();
    EXPECT_FALSE(cop.currentTrial().has_value());
    EXPECT_TRUE(cop.leftPlateActive());
}

// The first flight of a recording (s): from the plate emptying after the person stood on it
// to the landing.
std::pair<double, double> firstFlight(const std::vector<ForceSample>& samples, double weight) {
    const auto total = [](const ForceSample& s) { return s.total(ForceUnit::newton); };
    // Three searches follow one another, each from where the last one ended. Stepping on comes
    // first because an empty plate also reads below 5 N: for 700 N that is the first sample above
    // 350 N, then the first within 5 N of zero, then the next above 350 N.
    const auto on =
        std::ranges::find_if(samples, [&](const ForceSample& s) { return total(s) > weight / 2; });
    const auto off = std::find_if(on, samples.end(),
                                  [&](const ForceSample& s) { return std::abs(total(s)) < 5.0; });
    const auto landing = std::find_if(off, samples.end(),
                                      [&](const ForceSample& s) { return total(s) > weight / 2; });
    // One check is enough: if the step on or the take-off is missing, the later searches start at
    // the end and return it too. A recording without a complete flight gives a pair of zeros.
    if (landing == samples.end())
        return {0.0, 0.0};
    return {off->sampleTimeSec().value_or(0.0), landing->sampleTimeSec().value_or(0.0)};
}

// The jump page's chart has a band over the flight, on its time axis and in the window's
// picture: the band's tint lies over the flight's middle, and past the band the plot shows
// none.
void expectABandOverTheFlight(QWidget& window, std::pair<double, double> flight) {
    auto* page = window.findChild<JumpsLiveWidget*>();
    ASSERT_NE(page, nullptr);
    const ChartPanel& chart = *page->content()->plot()->graph()->chart();
    // The band has to enclose the whole flight. One without an end is passed over, which also
    // makes the use of its end below valid.
    const auto band = std::ranges::find_if(chart.bands(), [&](const ChartBand& b) {
        return b.start <= flight.first && b.end && *b.end >= flight.second;
    });
    ASSERT_NE(band, chart.bands().end()) << "flight " << flight.first << "-" << flight.second;
    const QImage picture = window.grab().toImage();
    const QRectF plot = chart.plotArea();
    // Both pixels are read at the same height, a tenth of the way down the plot, so that they
    // differ in time alone.
    const double y = plot.top() + plot.height() * 0.1;
    // The chart gives positions in its own coordinates while the picture is of the whole window,
    // so both x and y are mapped to the window before the pixel is read.
    const auto pixelAt = [&](double time) {
        const QPoint at = chart.mapTo(&window, chart.panelPosition({time, 0}).toPoint());
        return picture.pixelColor(at.x(), chart.mapTo(&window, QPoint(0, static_cast<int>(y))).y());
    };
    const double past = *band->end + 0.3;
    // The comparison point, 0.3 s after the band, still has to lie inside the plot; outside it the
    // colour would differ anyway and the check would prove nothing.
    ASSERT_LT(chart.panelPosition({past, 0}).x(), plot.right()) << "the plot ends at the band";
    EXPECT_NE(pixelAt((flight.first + flight.second) / 2), pixelAt(past))
        << "no band over the flight: " << pixelAt(past).name().toStdString();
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
    // No picker appears for the Bluetooth plate, so the start can be run to its end at once by
    // moving the clock.
    ASSERT_TRUE(runClockUntil([&] { return start.isDone(); }, 5s));
    ASSERT_FALSE(start.failed()) << start.errorText();
    // The plate was empty when the recording started: no zero dialog.
    EXPECT_TRUE(app_->dialogHost().openDialogs().isEmpty());

    // 15 s of the stream; the clock moves on only once the worker has answered each window.
    LiveJumpAnalysisProvider& live = app_->root()->liveJumpAnalysis();
    // Steps of 1 ms, each taken only when no window is with the worker, so the stream cannot run
    // ahead of the analysis on a slow machine and the outcome stays repeatable.
    for (int ms = 0; ms < 15000; ++ms) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !live.isWindowInFlight(); }, 30000));
        clock_.advance(1ms);
        QCoreApplication::sendPostedEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !live.isWindowInFlight(); }, 30000));

    // A scene made here supplies the true values to compare with: body weight, flight time and
    // jump height. This relies on a new scene having the same round as the one the simulated plate
    // plays.
    const SimulatedJumpScene scene;
    const synthetic::SyntheticRecording& round = scene.round();
    const std::vector<ForceSample> samples = container().loggedSamples();
    // 13000 samples in 15 s are about 867 a second, a floor that leaves room for a rate somewhat
    // below 1000 but not for a stream with long gaps.
    ASSERT_GT(samples.size(), 13000u);
    // The plate is empty until the person steps on; then quiet standing fills most of the
    // recording and the flight reads (nearly) nothing.
    const double weight = round.bodyWeight;
    const auto total = [](const ForceSample& s) { return s.total(ForceUnit::newton); };
    const auto on =
        std::ranges::find_if(samples, [&](const ForceSample& s) { return total(s) > weight / 2; });
    ASSERT_NE(on, samples.end());
    EXPECT_LT(std::abs(total(samples.front())), 5.0);
    // Counts only from the step on, so the empty plate before it does not pass for flight.
    const auto within = [&](double low, double high) {
        return std::count_if(on, samples.end(), [&](const ForceSample& s) {
            return total(s) >= low && total(s) <= high;
        });
    };
    const auto afterStepOn = samples.end() - on;
    // At least three quarters of the samples have to lie within 2 % of body weight: for 800 N
    // between 784 and 816 N. The rest is left for the step on, the push-off, the flight and the
    // landing.
    EXPECT_GT(within(0.98 * weight, 1.02 * weight), afterStepOn * 3 / 4);
    const double flightSeconds = round.jumps.at(0).flightTime;
    // Asks for 900 near-zero samples per second of flight, so a 0.5 s flight needs more than 450.
    // That is a little less than the stream delivers, which allows for the edges.
    EXPECT_GT(within(-5.0, 5.0), static_cast<std::ptrdiff_t>(flightSeconds * 900));

    ASSERT_FALSE(live.jumpResults().empty());
    const double truth = round.jumps.at(0).jumpHeight;
    // The raw height is divided by 100 to compare it with the truth in metres, so 30 becomes 0.30,
    // and it may be off by less than 0.01 m. A jump without the value counts as zero height. One
    // match is enough, since the scene may have been played more than once.
    const bool found = std::ranges::any_of(live.jumpResults(), [&](const auto& jump) {
        const double height =
            jump->metricTable.field("jump_height_ft").rawValue.value_or(0.0) / 100.0;
        return std::abs(height - truth) < 0.01;
    });
    EXPECT_TRUE(found) << "truth " << truth << " m";
    // Worked out from the samples and not from the analysis, so the position of the band is
    // checked against an independent source, with the same numbers before and after the stop.
    const std::pair<double, double> flight = firstFlight(samples, weight);
    expectABandOverTheFlight(app_->window(), flight);
    saveScreenshot(app_->window().grab(), "app_simulated_hub_live_jump");
    test::RunningTask<void> stop(facade().stopLogging());
    ASSERT_TRUE(runClockUntil([&] { return stop.isDone(); }, 5s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !live.isAnalysingFullDataset(); }, 30000));
    // The full analysis of the stopped recording puts its band on the same flight.
    ASSERT_FALSE(live.jumpResults().empty());
    QCoreApplication::processEvents();
    expectABandOverTheFlight(app_->window(), flight);
    saveScreenshot(app_->window().grab(), "app_simulated_hub_jump_found");
    endLinks();
}

// A press on another analysis type's tab while a recording runs keeps the recording's type and
// says why; once the recording has stopped the same press changes the type without a word.
TEST_F(DeviceWiringTest, ATabPressDuringARecordingIsAnsweredAndChangesNothing) {
    startApp(options());
    const auto stadex = std::ranges::find_if(
        SimulatedDeviceProvider::availableDevices(),
        [](const AvailableSimulatedDevice& entry) { return entry.name() == "Stadex"; });
    facade().connectToSimDevice(*stadex);
    ASSERT_TRUE(runClockUntil([this] { return facade().isConnected(); }));
    app_->dialogHost().closeAllDialogs();
    ASSERT_EQ(choice().pickedAnalysisType(), AnalysisType::jump);
    AnalysisTypeHeader* tabs = app_->root()->recordingPage()->tabs();
    // Messages that have gone can still exist as hidden widgets, so only the visible ones are
    // listed. Comparing the full list also shows when two are on screen together.
    const auto messages = [&] {
        QStringList shown;
        for (const OverlaySnackbar* message : app_->window().findChildren<OverlaySnackbar*>())
            if (message->isVisible())
                shown << message->message();
        return shown;
    };

    // Started on the container directly, so there is no example playback that would end the
    // recording in the middle of the test.
    container().startLogging(facade().connectedDevice());
    QCoreApplication::processEvents();
    QTest::mouseClick(tabs->button(AnalysisType::isometric), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(choice().pickedAnalysisType(), AnalysisType::jump);
    EXPECT_EQ(messages(), QStringList{"Stop the recording to change the analysis type"});
    saveScreenshot(app_->window().grab(), "app_tab_pressed_while_recording");
    // In the language of the moment: the longest and the tallest of the languages.
    for (const auto& [language, text] :
         {std::pair{"de", "Stoppen Sie die Aufnahme, um die Analyseart zu wechseln"},
          std::pair{"th", "หยุดเก็บข้อมูลก่อนเปลี่ยนประเภทการวิเคราะห์"}}) {
        test::TaskResult<void> switched(
            app_->root()->providers().locale.setLocale(Locale(language)));
        ASSERT_TRUE(switched.isDone());
        // Five seconds let the message before disappear. Otherwise it would still be listed, in
        // the earlier language, beside the new one.
        clock_.advance(5s);
        QCoreApplication::processEvents();
        QTest::mouseClick(tabs->button(AnalysisType::centerOfPressure), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(text)}) << language;
        saveScreenshot(app_->window().grab(),
                       QStringLiteral("app_tab_pressed_while_recording_%1").arg(language));
    }
    test::TaskResult<void> english(app_->root()->providers().locale.setLocale(Locale("en")));
    ASSERT_TRUE(english.isDone());
    // Three presses have been refused by now, one on the isometric tab and two on the balance tab,
    // and the pick is still the one the recording started with.
    EXPECT_EQ(choice().pickedAnalysisType(), AnalysisType::jump);

    container().stopLogging();
    clock_.advance(5s);
    QCoreApplication::processEvents();
    // Asserted empty before the press, so that the same check after it speaks about the press and
    // not about an old message.
    ASSERT_TRUE(messages().isEmpty());
    QTest::mouseClick(tabs->button(AnalysisType::isometric), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(choice().pickedAnalysisType(), AnalysisType::isometric);
    EXPECT_TRUE(messages().isEmpty());
    endLinks();
}

// The minimum force changed after an isometric recording: the trials are found again on the
// worker, and View results waits, disabled, until they are in, as after the stop.
TEST_F(DeviceWiringTest, AMinimumForceChangeAfterARecordingAnalysesOnTheWorker) {
    startApp(options());
    auto& settings = app_->registry().get<UserSettingsProvider>();
    settings.setIsometricSettingsForDevice(DeviceType::plate,
                                           {.minFrcThres = 100, .findBw = false});
    choice().setPickedAnalysisType(AnalysisType::isometric);
    LiveIsometricAnalysisProvider* iso = app_->root()->liveIsometricAnalysis();
    ASSERT_NE(iso, nullptr);
    ResultsNavigation& navigation = app_->root()->resultsNavigation();
    synthetic::PullShape pull;
    // Two equal pulls are made, starting at 2.0 and 8.0, with a plateau of 1200. That is above the
    // first threshold of 100 and below the 3000 set later, so two trials are found first and none
    // afterwards.
    pull.start = 2.0;
    pull.plateau = 1200;
    synthetic::PullShape again = pull;
    again.start = 8.0;
    const synthetic::PullRecording pulls =
        synthetic::PullRecordingBuilder(960, 14, 2).pull(pull).pull(again).noise(1.0).build();
    std::vector<ForceSample> samples;
    for (std::size_t i = 0; i < pulls.size(); ++i)
        samples.emplace_back(pulls.channel1[i], pulls.channel2[i]);
    const auto plate = test::plateAt();
    container().startLogging(plate);
    test::feed(container(), plate, samples, 96, [] { QCoreApplication::sendPostedEvents(); });
    container().stopLogging();
    QCoreApplication::sendPostedEvents();
    // Still analysing right after the stop: the work was handed to the worker and not done inside
    // stopLogging().
    ASSERT_TRUE(iso->isAnalysing()) << "the analysis after the stop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !iso->isAnalysing(); }, 30000));
    ASSERT_TRUE(iso->isometricResults());
    ASSERT_EQ(iso->isometricResults()->trials.size(), 2u);
    // The starting value for the count at the end: going from one to two shows that the new
    // threshold caused exactly one further analysis.
    ASSERT_EQ(iso->fullAnalyses(), 1);

    // What View results saw: each change of its waiting.
    std::vector<bool> waits;
    QObject::connect(&navigation, &ResultsNavigation::analysingChanged, &navigation,
                     [&] { waits.push_back(navigation.isAnalysing(AnalysisType::isometric)); });
    settings.setIsometricSettingsForDevice(DeviceType::plate, {.minFrcThres = 3000});
    // The recorded change is part of the condition because isAnalysing() may still be false just
    // after the setting is changed; without it the wait could end before the new analysis had
    // begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !waits.empty() && !iso->isAnalysing(); }, 30000));
    // Exactly one wait and one release: the button must not be enabled for a moment in between,
    // nor be told twice.
    EXPECT_EQ(waits, (std::vector<bool>{true, false}));
    EXPECT_FALSE(navigation.isAnalysing(AnalysisType::isometric));
    ASSERT_TRUE(iso->isometricResults());
    EXPECT_TRUE(iso->isometricResults()->trials.empty()) << "found again above 3000 N";
    EXPECT_EQ(iso->fullAnalyses(), 2);
}

// View results of an isometric recording, then the next recording started (or the recording
// deleted) before the results page was due: the page asked for the recording before never
// opens over the live page, and the coach cannot save from it mid-recording.
TEST_F(DeviceWiringTest, AResultsPageAskedForTheRecordingBeforeNeverOpens) {
    startApp(options());
    app_->registry().get<UserSettingsProvider>().setIsometricSettingsForDevice(
        DeviceType::plate, {.minFrcThres = 100, .findBw = false});
    choice().setPickedAnalysisType(AnalysisType::isometric);
    LiveIsometricAnalysisProvider* iso = app_->root()->liveIsometricAnalysis();
    ASSERT_NE(iso, nullptr);
    ResultsNavigation& navigation = app_->root()->resultsNavigation();
    // Counted across both endings and not reset between them, so a page pushed late from the first
    // round would still be noticed in the second.
    int pushed = 0;
    QObject::connect(&navigation, &ResultsNavigation::pagePushed, &navigation, [&] { ++pushed; });
    synthetic::PullShape pull;
    pull.start = 2.0;
    pull.plateau = 1200;
    const synthetic::PullRecording pulls =
        synthetic::PullRecordingBuilder(960, 8, 2).pull(pull).noise(1.0).build();
    std::vector<ForceSample> samples;
    for (std::size_t i = 0; i < pulls.size(); ++i)
        samples.emplace_back(pulls.channel1[i], pulls.channel2[i]);
    const auto plate = test::plateAt();
    // Two ways in which the recording can go away while its results are on order: another one
    // takes its place, or it is deleted.
    const std::vector<std::pair<const char*, std::function<void()>>> endings = {
        {"the next recording", [&] { container().startLogging(plate); }},
        {"Delete recording", [&] { container().clearLoggedData(); }},
    };
    for (const auto& [name, end] : endings) {
        container().startLogging(plate);
        test::feed(container(), plate, samples, 96, [] { QCoreApplication::sendPostedEvents(); });
        container().stopLogging();
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !iso->isAnalysing(); }, 30000)) << name;

        ASSERT_TRUE(navigation.runAction(AnalysisType::isometric)) << name;
        // Makes sure that the analysis behind View results is still out when the recording ends;
        // if it had already finished, the test would miss the case it is about.
        ASSERT_TRUE(iso->isAnalysing()) << name;
        end();
        QCoreApplication::sendPostedEvents();
        // The clock passes the push delay twice, once before the worker's answer is awaited and
        // once after. So a page would be caught whether its delay ran from the press or from the
        // end of the analysis.
        clock_.advance(ResultsNavigation::pushDelay);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !iso->isAnalysing(); }, 30000)) << name;
        clock_.advance(ResultsNavigation::pushDelay);
        QCoreApplication::processEvents();
        EXPECT_EQ(pushed, 0) << name;
        // The first ending leaves a recording running, which has to stop before the next round
        // starts its own; after the deletion there is none.
        if (container().isLogging())
            container().stopLogging();
        QCoreApplication::sendPostedEvents();
    }
}

}  // namespace
}  // namespace vg
