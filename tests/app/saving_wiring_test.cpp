// The saving dialog and the menu's raw export as the assembled application wires them: a
// recording of the simulated plate, its rate, and the cloud save of its isometric trials
// against vg-cloud in-process.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>

#include <QSet>
#include <QStackedWidget>
#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "account/tags_provider.h"
#include "account/user_settings_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "app/page_stack.h"
#include "app_cloud_fixture.h"
#include "core/organisation_records.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "device/simulated_device_provider.h"
#include "l10n/app_localizations.h"
#include "live/choice_provider.h"
#include "live/live_isometric_analysis_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "live/live_pogo_jump_analysis_provider.h"
#include "live_views/clear_raw_data_btn.h"
#include "live_views/pogo_jump_results_page.h"
#include "live_views/results_navigation.h"
#include "results/jump_analysis_result_view.h"
#include "results/jump_result_details.h"
#include "results/jump_results_page.h"
#include "saving/cloud_saving_tab.h"
#include "saving/csv_saving_tab.h"
#include "saving/saving_dialog.h"
#include "saving/saving_flow.h"
#include "shell/app_bar_page.h"
#include "shell/burger_menu.h"
#include "shell/ov_app_bar.h"
#include "shell/recording_page.h"
#include "support/running_task.h"
#include "support/tag_choosing.h"
#include "support/windows_shown.h"
#include "vg-cloud/recording_table.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/error_dialog.h"
#include "widgets/overlay_snackbar.h"
#include "widgets/success_dialog.h"
#include "widgets/tag_trial_dropdown.h"
#include "widgets/tags_for_all.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

class SavingWiringTest : public test::AppCloudTest {
  protected:
    ChoiceProvider& choice() { return app_->registry().get<ChoiceProvider>(); }
    cloud::RecordingTable& stored() { return cloud_.server().recordings(); }
    LiveIsometricAnalysisProvider& iso() { return *app_->root()->liveIsometricAnalysis(); }

    // The coach signs in, records the three pulls of an example, and an athlete is chosen;
    // returns once at least `trials` trials are in.
    void recordIsometricTrials(std::size_t trials) {
        startApp(cloudOptions());
        signIn(QStringLiteral("coach@northvalley.example"), QStringLiteral("coach-demo"));
        // The trial tags offered are the organisation's library, which loads a moment after
        // the sign-in; a record keeps only the tags it offers.
        auto& tags = app_->registry().get<TagsProvider>();
        passTime(TagsProvider::loadDelay);
        ASSERT_TRUE(test::waitUntil([&] {
            return tags.organisationId() == "north-valley" &&
                   tags.libraryState() == TagsProvider::LibraryState::loaded;
        }));
        ASSERT_NO_FATAL_FAILURE(playExample(AnalysisType::isometric, "3 IMTP with bodyweight"));
        ASSERT_TRUE(test::waitUntil([&] {
            return !iso().isAnalysing() && iso().isometricResults() &&
                   iso().isometricResults()->trials.size() >= trials;
        }));
        if (!choice().chosenAthlete())
            choice().setChosenAthlete(choice().athletes().front().id);
    }

    // Presses Save with vg-cloud answering the save only `delay` after it has it, and waits
    // until the save has reached vg-cloud.
    void pressCloudSaveAnsweredAfter(std::chrono::milliseconds delay) {
        const int saves = requestsTo(QStringLiteral("save_recording"));
        cloud_.addFault(QJsonObject{{"path", "save_recording"},
                                    {"action", "pass"},
                                    {"delay_ms", static_cast<int>(delay.count())},
                                    {"times", 1}});
        ASSERT_NO_FATAL_FAILURE(pressCloudSave());
        ASSERT_TRUE(test::waitUntil(
            [&] { return requestsTo(QStringLiteral("save_recording")) == saves + 1; }));
    }

    // Opens the saving dialog on its cloud tab, lets `before` look at the tab or type into it,
    // and presses its save button.
    void pressCloudSave(const char* screenshot = nullptr,
                        const std::function<void(CloudSavingTab&)>& before = {}) {
        SavingFlow::openDetached(app_->dialogHost(), QString::fromLatin1(SavingFlow::dialogName),
                                 {});
        QCoreApplication::processEvents();
        // The dialog just opened: one closed before may not be deleted yet.
        SavingDialog* dialog = nullptr;
        for (auto* shown : app_->window().findChildren<SavingDialog*>())
            if (shown->isVisible()) {
                ASSERT_EQ(dialog, nullptr) << "two saving dialogs shown";
                dialog = shown;
            }
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->currentTabIndex(), 0);
        // Save opens once the athlete chosen is shown, as the lists come in after a sign-in.
        ASSERT_TRUE(test::waitUntil([&] {
            QPushButton* shown = dialog->cloudTab()->saveButton();
            return shown != nullptr && shown->isEnabled();
        }));
        QPushButton* save = dialog->cloudTab()->saveButton();
        if (before)
            ASSERT_NO_FATAL_FAILURE(before(*dialog->cloudTab()));
        if (screenshot != nullptr)
            saveScreenshot(app_->window().grab(), screenshot);
        QTest::mouseClick(save, Qt::LeftButton);
    }

    // Plays the example `label` on the simulated plate (960 Hz) in the analysis `type`, until
    // the recording has stopped.
    void playExample(AnalysisType type, const char* label) {
        const auto stadex = std::ranges::find_if(
            SimulatedDeviceProvider::availableDevices(),
            [](const AvailableSimulatedDevice& entry) { return entry.name() == "Stadex"; });
        if (!facade().isConnected()) {
            facade().connectToSimDevice(*stadex);
            ASSERT_TRUE(runClockUntil([this] { return facade().isConnected(); }));
            app_->dialogHost().closeAllDialogs();
        }
        choice().setPickedAnalysisType(type);
        test::RunningTask<void> start(facade().startLogging());
        QCoreApplication::processEvents();
        // A recording before this one: the application asks before it records anew.
        if (QWidget* top = app_->dialogHost().topDialog();
            top != nullptr && top->objectName() == "restart_recording_warning") {
            auto* restart = top->findChild<QPushButton*>(QStringLiteral("restartRecordingButton"));
            ASSERT_NE(restart, nullptr);
            QTest::mouseClick(restart, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        ASSERT_NO_FATAL_FAILURE(pressExample(QString::fromUtf8(label)));
        ASSERT_TRUE(start.waitUntilDone());
        if (type == AnalysisType::isometric) {
            LiveIsometricAnalysisProvider* iso = app_->root()->liveIsometricAnalysis();
            ASSERT_NE(iso, nullptr);
            if (!iso->bodyweightN())
                iso->setCurrentBodyweightN(90.3 * 9.81);
        }
        ASSERT_TRUE(runClockUntil(
            [&] { return !container().isLogging() && !container().loggedSamples().empty(); },
            120s));
        app_->dialogHost().closeAllDialogs();
    }

    LiveJumpAnalysisProvider& jumps() { return app_->root()->liveJumpAnalysis(); }
    TagsProvider& tagLibrary() { return app_->registry().get<TagsProvider>(); }

    // Lets the tag library's delay pass and waits until its load ends in `state`.
    void passTheTagLibrarysDelay(TagsProvider::LibraryState state) {
        passTime(TagsProvider::loadDelay);
        ASSERT_TRUE(test::waitUntil([&] { return tagLibrary().libraryState() == state; }));
    }

    // Closes the success dialog of a save, which opens a moment after the saving dialog closed.
    void closeTheSaveOutcome() {
        app_->dialogHost().closeAllDialogs();
        clock_.advance(SavingFlow::successDialogDelay);
        QCoreApplication::processEvents();
        app_->dialogHost().closeAllDialogs();
    }

    // Plays the three countermovement jumps of an example, a new recording, and chooses an
    // athlete; returns once they are analysed.
    void recordJumps() {
        ASSERT_NO_FATAL_FAILURE(playExample(AnalysisType::jump, "3 CMJ's"));
        // The worker answers in its own time; the clock stands still until it has, then moves
        // on past the wait after the stop that starts the analysis of the whole recording.
        for (int round = 0; round < 200; ++round) {
            ASSERT_TRUE(test::waitUntil(
                [&] { return !jumps().isWindowInFlight() && !jumps().isAnalysingFullDataset(); }));
            clock_.advance(30ms);
            QCoreApplication::sendPostedEvents();
        }
        ASSERT_TRUE(test::waitUntil([&] { return !jumps().isAnalysingFullDataset(); }));
        ASSERT_EQ(jumps().jumpsToSave().size(), 3u);
        if (!choice().chosenAthlete())
            choice().setChosenAthlete(choice().athletes().front().id);
        ASSERT_FALSE(container().savedToCloud());
    }

    // Opens the jump results page, as "View results" does.
    JumpResultsPage* openJumpResults() {
        ResultsNavigation& navigation = app_->root()->resultsNavigation();
        navigation.openResultsPage(AnalysisType::jump);
        clock_.advance(ResultsNavigation::pushDelay);
        QStackedWidget* pages = app_->window().pageStack();
        if (!test::waitUntil([&] { return pages->count() == 2; }))
            return nullptr;
        return AppBarPage::pageIn<JumpResultsPage>(pages->currentWidget());
    }

    // Gives every jump the page lists the tags, through its "Tags" for all.
    void tagAllJumps(JumpResultsPage& page, const QStringList& tags) {
        TagsForAllButton* button = page.header()->tagsForAllButton();
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        QWidget* top = app_->dialogHost().topDialog();
        ASSERT_NE(top, nullptr);
        auto* dialog = qobject_cast<TagsForAllDialog*>(top);
        if (dialog == nullptr)
            dialog = top->findChild<TagsForAllDialog*>();
        ASSERT_NE(dialog, nullptr);
        test::RunningTask<void> change(dialog->dropdown()->changeSelection(tags));
        ASSERT_TRUE(change.waitUntilDone());
        dialog->apply();
        QCoreApplication::processEvents();
    }

    // The messages the window shows: its overlay messages and its success dialogs.
    QStringList shownMessages() {
        QStringList shown;
        for (const OverlaySnackbar* message : app_->window().findChildren<OverlaySnackbar*>())
            if (message->isVisible())
                shown << message->message();
        for (const SuccessDialog* dialog : app_->window().findChildren<SuccessDialog*>())
            if (dialog->isVisible())
                shown << dialog->text();
        return shown;
    }

    // The requests vg-cloud has had whose path contains the text.
    int requestsTo(const QString& pathPart) {
        int count = 0;
        for (const QJsonValue& entry : cloud_.requestLog())
            count += entry["path"].toString().contains(pathPart) ? 1 : 0;
        return count;
    }

    // How many raw-data files the save requests vg-cloud had after the first `calls` carried.
    int filesSentSince(int calls) {
        int files = 0;
        int seen = 0;
        for (const QJsonValue& entry : cloud_.requestLog()) {
            if (!entry["path"].toString().contains("save_recording") || seen++ < calls)
                continue;
            files += static_cast<int>(entry["body"]["data"]["rawDataFiles"].toArray().size());
        }
        return files;
    }

    // The stored form of the last recording vg-cloud stored.
    const QJsonObject lastRecord() {
        return QJsonDocument::fromJson(
                   stored().recording(stored().recordingIds().last())->recording)
            .object();
    }

    // The last record names exactly the raw-data files of the live trials, in their order and
    // each once, and vg-cloud holds every one of them for that record, with the forces of the
    // trial that names it.
    void expectTheFilesOf(const std::vector<const ResultTrial*>& trials) {
        const QString id = stored().recordingIds().last();
        const QJsonObject record = lastRecord();
        QStringList named;
        for (const QJsonValue& jump : record["jump_analysis"].toArray())
            named << jump["path_to_raw_csv"].toString();
        for (const QJsonValue& trial : record["isometric_analysis"]["trials"].toArray())
            named << trial["path_to_raw_csv"].toString();
        QStringList expected;
        for (const ResultTrial* trial : trials) {
            ASSERT_TRUE(trial->pathToRawCsv.has_value());
            const QString path = QString::fromStdString(*trial->pathToRawCsv);
            expected << path;
            EXPECT_TRUE(stored().filesOf(id).contains(path)) << path.toStdString();
            const std::optional<cloud::StoredObject> object = stored().object(path);
            ASSERT_TRUE(object.has_value()) << path.toStdString();
            EXPECT_EQ(object->content.toStdString(), trial->rawData()->toCsvBytes())
                << path.toStdString();
        }
        EXPECT_EQ(named, expected);
        EXPECT_EQ(QSet<QString>(named.begin(), named.end()).size(), named.size());
    }

    std::vector<const ResultTrial*> liveJumps() {
        std::vector<const ResultTrial*> trials;
        for (const auto& jump : jumps().jumpsToSave())
            trials.push_back(jump.get());
        return trials;
    }

    std::vector<const ResultTrial*> liveIsometricTrials() {
        std::vector<const ResultTrial*> trials;
        for (const IsometricTrial& trial : iso().isometricResults()->trials)
            if (!trial.isArchived)
                trials.push_back(&trial);
        return trials;
    }

    static std::vector<QJsonArray> jumpTagsOf(const QJsonObject& record) {
        std::vector<QJsonArray> tags;
        for (const QJsonValue& jump : record["jump_analysis"].toArray())
            tags.push_back(jump["tags"].toArray());
        return tags;
    }

    // Answers the open save-file dialog with `path`.
    bool answerSaveDialog(const QString& path) {
        QFileDialog* save = nullptr;
        test::waitUntil([&] {
            save = app_->window().findChild<QFileDialog*>(QStringLiteral("save_file_dialog"));
            return save != nullptr && save->isVisible();
        });
        if (save == nullptr || !save->isVisible())
            return false;
        const QFileInfo file(path);
        save->setDirectory(file.absolutePath());
        save->selectFile(file.fileName());
        if (auto* name = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        static_cast<QDialog*>(save)->accept();
        return true;
    }
};

// A recording of the 960-Hz plate is stated at 960 Hz, on the saving dialog's CSV tab and in
// the menu's raw export, and its time column steps 1/960 s; a name typed without ".csv" gets it.
TEST_F(SavingWiringTest, A960HzRecordingIsStatedAndExportedAtItsRate) {
    startApp(cloudOptions());
    ASSERT_NO_FATAL_FAILURE(playExample(AnalysisType::jump, "3 CMJ's"));
    ASSERT_GT(container().loggedSamples().size(), 1000u);
    const auto rateLine = [this] {
        auto* label = app_->window().findChild<QLabel*>(QStringLiteral("csv_sample_rate"));
        return label != nullptr ? label->text() : QString();
    };

    SavingFlow::openDetached(app_->dialogHost(), QString::fromLatin1(SavingFlow::dialogName), {});
    QCoreApplication::processEvents();
    auto* dialog = app_->window().findChild<SavingDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->tabBar()->setCurrentIndex(2);
    clock_.advance(SavingDialog::fadeDuration * 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(rateLine(), "Sample rate: 960 Hz");
    saveScreenshot(app_->window().grab(), "app_saving_dialog_csv_960hz");
    app_->dialogHost().closeAllDialogs();
    QCoreApplication::processEvents();

    BurgerMenu& menu = *app_->root()->recordingPage()->appBar()->menu();
    menu.entry("menu_export_csv")->trigger();
    ASSERT_TRUE(test::waitUntil(
        [&] { return app_->dialogHost().openDialogs().contains(BurgerMenu::csvDialogName); }));
    EXPECT_EQ(rateLine(), "Sample rate: 960 Hz");
    auto* seconds =
        app_->window().findChild<QRadioButton*>(QStringLiteral("csv_timestamp_milliseconds"));
    ASSERT_NE(seconds, nullptr);
    QTest::mouseClick(seconds, Qt::LeftButton);
    saveScreenshot(app_->window().grab(), "app_export_raw_csv_960hz");
    auto* exportButton =
        app_->window().findChild<QPushButton*>(QStringLiteral("csv_export_button"));
    ASSERT_NE(exportButton, nullptr);
    QTest::mouseClick(exportButton, Qt::LeftButton);
    QTemporaryDir folder;
    ASSERT_TRUE(answerSaveDialog(folder.filePath(QStringLiteral("cmj"))));
    const QString written = folder.filePath(QStringLiteral("cmj.csv"));
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(written); }));

    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GT(lines.size(), 1000);
    // The plate reported its corners: the eight-channel file, after the time column.
    EXPECT_TRUE(lines[0].startsWith("seconds,fp1_bl,")) << lines[0].toStdString();
    for (int row : {0, 1, 2, 959, 960, 961}) {
        const double time = lines[row + 1].split(',').front().toDouble();
        EXPECT_NEAR(time, row / 960.0, 6e-6) << "row " << row;
    }
    EXPECT_TRUE(lines[2].startsWith("0.00104,")) << lines[2].toStdString();
    app_->dialogHost().closeAllDialogs();
    endLinks();
}

// The cloud save of an isometric recording through the real live results: the cloud gets the
// kept trials with their raw files; once it has them, the live results drop the discarded
// trial, as the cloud did, and the storage paths the upload wrote go back into the live
// trials, so that a later save sends those files no more.
TEST_F(SavingWiringTest, AnIsometricCloudSaveDropsTheDiscardedTrialAndKeepsTheUploadPaths) {
    ASSERT_NO_FATAL_FAILURE(recordIsometricTrials(2));
    // The coach discards the first trial on the results page.
    IsometricAnalysisResults& live = *iso().editableResults();
    const std::size_t recorded = live.trials.size();
    live.trials[0].isArchived = true;
    iso().notifyRecordsChanged();
    for (const IsometricTrial& trial : live.trials)
        ASSERT_FALSE(trial.pathToRawCsv);
    const int before = stored().recordingCount();

    ASSERT_NO_FATAL_FAILURE(pressCloudSave("app_saving_dialog_cloud_isometric"));
    ASSERT_TRUE(test::waitUntil([&] { return stored().recordingCount() == before + 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return container().savedToCloud(); }));

    // The cloud holds the kept trials only, each with its raw file.
    const QJsonObject recording =
        QJsonDocument::fromJson(stored().recording(stored().recordingIds().last())->recording)
            .object();
    const QJsonArray trials = recording["isometric_analysis"]["trials"].toArray();
    ASSERT_EQ(static_cast<std::size_t>(trials.size()), recorded - 1);
    // The live results lost the discarded trial and carry the paths of the upload.
    ASSERT_EQ(live.trials.size(), recorded - 1);
    for (std::size_t i = 0; i < live.trials.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(live.trials[i].isArchived);
        const QString path = trials[static_cast<int>(i)]["path_to_raw_csv"].toString();
        EXPECT_FALSE(path.isEmpty());
        EXPECT_TRUE(stored().object(path).has_value()) << path.toStdString();
        ASSERT_TRUE(live.trials[i].pathToRawCsv);
        EXPECT_EQ(QString::fromStdString(*live.trials[i].pathToRawCsv), path);
    }
    endLinks();
}

// Closing the application while a cloud save's body is still on its way aborts the save, and
// the save's end, which the closing brings, reaches the saving dialog and all it tells while
// they are there. vg-cloud, reading on, finds the connection closed and stores nothing, although
// the whole body would have come by then.
TEST_F(SavingWiringTest, ClosingTheApplicationDuringACloudSaveAbortsIt) {
    ASSERT_NO_FATAL_FAILURE(recordIsometricTrials(2));
    const int before = stored().recordingCount();
    cloud_.addFault(QJsonObject{{"path", "save_recording"},
                                {"action", "slow_request"},
                                {"bytes_per_second", 20'000},
                                {"times", 1}});
    ASSERT_NO_FATAL_FAILURE(pressCloudSave());
    const auto reading = [this] { return cloud_.server().slowRequests("save_recording").requests; };
    ASSERT_TRUE(test::waitUntil([&] { return reading() == 1; }));
    app_.reset();
    for (int second = 0; second < 120; ++second) {
        clock_.advance(1s);
        test::waitUntil([&] {
            const cloud::Server::SlowReadProgress read =
                cloud_.server().slowRequests("save_recording");
            return read.readBytes == read.allowedBytes;
        });
    }
    EXPECT_EQ(reading(), 0);
    EXPECT_EQ(stored().recordingCount(), before);
    for (const QJsonValue& entry : cloud_.requestLog())
        EXPECT_FALSE(entry["path"].toString().contains("save_recording"));
}

// Closing the application while a save waits for the tag library (in the load's delay after a
// sign-in, or while its read trickles in over a slow link) ends the save there and then, while
// all it points at is still there: nothing is sent, and nothing of the save runs on afterwards.
TEST_F(SavingWiringTest, ClosingTheApplicationWhileASaveWaitsForTheTagLibraryEndsIt) {
    const QString coach = QStringLiteral("coach@northvalley.example");
    const QString password = QStringLiteral("coach-demo");
    const auto signInAgain = [&] {
        test::RunningTask<void> out(app_->registry().get<AuthProviderInterface>().signOutAll());
        ASSERT_TRUE(out.waitUntilDone());
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(signIn(coach, password));
    };
    struct Case {
        const char* name;
        std::function<void()> holdTheLibrary;
    };
    const std::vector<Case> cases{
        {"in the load's delay", signInAgain},
        {"its read on a slow link",
         [&] {
             cloud_.addFault(QJsonObject{{"path", "/tag_library\\.json$"},
                                         {"action", "slow"},
                                         {"bytes_per_second", 1},
                                         {"times", 1}});
             ASSERT_NO_FATAL_FAILURE(signInAgain());
             passTime(TagsProvider::loadDelay);
             ASSERT_TRUE(test::waitUntil([&] { return requestsTo("tag_library") > 0; }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startApp(cloudOptions());
        ASSERT_NO_FATAL_FAILURE(signIn(coach, password));
        ASSERT_NO_FATAL_FAILURE(passTheTagLibrarysDelay(TagsProvider::LibraryState::loaded));
        ASSERT_NO_FATAL_FAILURE(recordJumps());
        JumpResultsPage* page = openJumpResults();
        ASSERT_NE(page, nullptr);
        ASSERT_NO_FATAL_FAILURE(tagAllJumps(*page, {"tag-baseline"}));
        const int tagReads = requestsTo(QStringLiteral("tag_library"));
        ASSERT_NO_FATAL_FAILURE(c.holdTheLibrary());
        ASSERT_EQ(tagLibrary().libraryState(), TagsProvider::LibraryState::loading);
        const int before = stored().recordingCount();
        const int saves = requestsTo(QStringLiteral("save_recording"));
        ASSERT_NO_FATAL_FAILURE(pressCloudSave());
        QCoreApplication::processEvents();
        ASSERT_EQ(requestsTo(QStringLiteral("save_recording")), saves);

        app_.reset();
        for (int second = 0; second < 5; ++second) {
            clock_.advance(1s);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(requestsTo(QStringLiteral("save_recording")), saves);
        EXPECT_EQ(stored().recordingCount(), before);
        EXPECT_LE(requestsTo(QStringLiteral("tag_library")), tagReads + 1);
    }
}

// Closing the application ends every cloud save under way, so the close asks while one runs and
// says whose it is: the recording held, or, once its data was cleared (the clear's question says
// that its save runs), an earlier recording, even with nothing recorded left. Once the save has
// ended the window closes at once.
TEST_F(SavingWiringTest, TheCloseSaysWhichRecordingsCloudSaveItEnds) {
    startApp(cloudOptions());
    ASSERT_NO_FATAL_FAILURE(
        signIn(QStringLiteral("coach@northvalley.example"), QStringLiteral("coach-demo")));
    ASSERT_NO_FATAL_FAILURE(passTheTagLibrarysDelay(TagsProvider::LibraryState::loaded));
    ASSERT_NO_FATAL_FAILURE(recordJumps());
    const auto texts = AppLocalizations::of();
    // vg-cloud answers the save only ten seconds after it has it.
    cloud_.addFault(QJsonObject{
        {"path", "save_recording"}, {"action", "pass"}, {"delay_ms", 10'000}, {"times", 1}});
    const int saves = requestsTo(QStringLiteral("save_recording"));
    const int before = stored().recordingCount();
    ASSERT_NO_FATAL_FAILURE(pressCloudSave());
    ASSERT_TRUE(test::waitUntil([&] { return requestsTo("save_recording") == saves + 1; }));
    // The coach closes the saving dialog; the save runs on.
    app_->dialogHost().closeAllDialogs();
    QCoreApplication::processEvents();

    // Asks for the close and answers the question with its cancel link; returns what it said.
    const auto askToClose = [&](const char* screenshot) -> QString {
        app_->window().close();
        QCoreApplication::processEvents();
        auto* question = qobject_cast<ConfirmationDialog*>(app_->dialogHost().topDialog());
        if (question == nullptr || question->objectName() != "shutdown_unsaved_data_warning")
            return QString();
        saveScreenshot(app_->window().grab(), screenshot);
        const QString said = question->message()->text();
        QTest::mouseClick(question->cancelLink(), Qt::LeftButton);
        QCoreApplication::processEvents();
        return said;
    };
    EXPECT_EQ(askToClose("close_while_saving_this_recording").toStdString(),
              texts->saveRunningShutdownWarning());
    ASSERT_TRUE(app_->window().isVisible());

    ClearRawDataBtn* clear = nullptr;
    for (auto* button : app_->window().findChildren<ClearRawDataBtn*>())
        if (button->isVisible())
            clear = button;
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* clearing = qobject_cast<ConfirmationDialog*>(app_->dialogHost().topDialog());
    ASSERT_NE(clearing, nullptr);
    EXPECT_EQ(clearing->message()->text().toStdString(), texts->saveRunningClearConfirmation());
    QTest::mouseClick(clearing->confirmButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(container().hasAnySample());

    EXPECT_EQ(askToClose("close_while_saving_an_earlier_recording").toStdString(),
              texts->earlierSaveRunningShutdownWarning());
    ASSERT_TRUE(app_->window().isVisible());

    // The save ends, and says so where the coach is.
    passTime(10s);
    ASSERT_TRUE(test::waitUntil([&] {
        const QStringList shown = shownMessages();
        return std::any_of(shown.begin(), shown.end(), [](const QString& message) {
            return message.startsWith("The recording of");
        });
    })) << shownMessages().join("|").toStdString();
    EXPECT_EQ(stored().recordingCount(), before + 1);
    app_->window().close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(app_->window().isVisible());
}

// The coach's edits belong to the recording, not to the analysis before: a minimum force no
// pull reaches finds no trial, and the usual one set back finds the trials again as the coach
// left them. The cloud save built from the live results leaves the discarded pulls out (one
// discarded before those analyses, one after) and carries the tag; the save drops them from
// the live results, and the analyses after it give them back discarded.
TEST_F(SavingWiringTest, TrialsFoundAgainAfterAnAnalysisFoundNoneAreSavedAsTheCoachLeftThem) {
    ASSERT_NO_FATAL_FAILURE(recordIsometricTrials(3));
    LiveIsometricAnalysisProvider& iso = this->iso();
    const std::size_t recorded = iso.isometricResults()->trials.size();
    const double firstStart = iso.isometricResults()->trials[0].startTime;
    const double lastStart = iso.isometricResults()->trials[recorded - 1].startTime;
    iso.editableResults()->trials[0].isArchived = true;
    iso.editableResults()->trials[1].tags = {"tag-fatigued"};
    iso.notifyRecordsChanged();

    auto& settings = app_->registry().get<UserSettingsProvider>();
    const IsometricAnalysisSettings usual =
        settings.getIsometricSettingsForDevice(DeviceType::plate);
    const auto threshold = [&](double newtons, double percentOfBodyweight) {
        settings.setIsometricSettingsForDevice(
            DeviceType::plate,
            {.minFrcThres = newtons, .bwPercentageThreshold = percentOfBodyweight});
        QCoreApplication::processEvents();
        ASSERT_TRUE(test::waitUntil([&] { return !iso.isAnalysing(); }));
    };
    // None found, then found again with the usual threshold.
    const auto findNoneThenAgain = [&] {
        ASSERT_NO_FATAL_FAILURE(threshold(1e6, 1e5));
        ASSERT_TRUE(!iso.isometricResults() || iso.isometricResults()->trials.empty());
        ASSERT_NO_FATAL_FAILURE(threshold(usual.minFrcThres, usual.isometricPercentageThreshold));
        ASSERT_TRUE(iso.isometricResults());
        ASSERT_EQ(iso.isometricResults()->trials.size(), recorded);
    };
    ASSERT_NO_FATAL_FAILURE(findNoneThenAgain());
    EXPECT_TRUE(iso.isometricResults()->trials[0].isArchived);
    EXPECT_EQ(iso.isometricResults()->trials[1].tags, std::vector<std::string>{"tag-fatigued"});
    iso.editableResults()->trials[recorded - 1].isArchived = true;
    iso.notifyRecordsChanged();

    const int before = stored().recordingCount();
    ASSERT_NO_FATAL_FAILURE(pressCloudSave());
    ASSERT_TRUE(test::waitUntil([&] { return stored().recordingCount() == before + 1; }));
    const QJsonObject recording =
        QJsonDocument::fromJson(stored().recording(stored().recordingIds().last())->recording)
            .object();
    const QJsonArray trials = recording["isometric_analysis"]["trials"].toArray();
    ASSERT_EQ(static_cast<std::size_t>(trials.size()), recorded - 2);
    for (const QJsonValue& trial : trials) {
        EXPECT_NE(trial["start_time"].toDouble(), firstStart);
        EXPECT_NE(trial["start_time"].toDouble(), lastStart);
    }
    EXPECT_EQ(trials[0]["tags"].toArray(), QJsonArray{"tag-fatigued"});

    ASSERT_TRUE(test::waitUntil([&] { return container().savedToCloud(); }));
    app_->dialogHost().closeAllDialogs();
    ASSERT_EQ(iso.isometricResults()->trials.size(), recorded - 2);
    ASSERT_NO_FATAL_FAILURE(findNoneThenAgain());
    EXPECT_TRUE(iso.isometricResults()->trials[0].isArchived);
    EXPECT_EQ(iso.isometricResults()->trials[1].tags, std::vector<std::string>{"tag-fatigued"});
    EXPECT_TRUE(iso.isometricResults()->trials[recorded - 1].isArchived);
    endLinks();
}

// A cloud save that fails changes nothing of the results: the discarded trial stays (it can
// still be restored, and a workbook still lists it) and the chosen trial is the one the coach
// chose. Dismissed with OK, the failure leaves the saving dialog with the keyboard, even when
// the coach was in another application meanwhile. The retry that succeeds drops the discarded
// trial, and the chosen trial is still the same trial, now at its new place in the list.
TEST_F(SavingWiringTest, AFailedIsometricSaveChangesNothingAndTheChosenTrialFollowsItsRecord) {
    ASSERT_NO_FATAL_FAILURE(recordIsometricTrials(3));
    LiveIsometricAnalysisProvider& iso = this->iso();
    IsometricAnalysisResults& live = *iso.editableResults();
    const std::size_t recorded = live.trials.size();
    live.trials[0].isArchived = true;
    iso.setChosenTrialIndex(2);
    iso.notifyRecordsChanged();
    const IsometricTrial chosen = *iso.chosenTrial();
    const int before = stored().recordingCount();
    cloud_.addFault(QJsonObject{{"path", "save_recording"}, {"status", 500}, {"times", 1}});

    QWidget& window = app_->window();
    test::WindowsShown windows(window);
    ASSERT_NO_FATAL_FAILURE(pressCloudSave());
    // The coach turns to another application while the upload runs.
    QApplication::setActiveWindow(nullptr);
    // The window keeps its focus widget, in the saving dialog.
    const QWidget* focused = window.focusWidget();
    ASSERT_TRUE(focused != nullptr && app_->dialogHost().topDialog()->isAncestorOf(focused));
    ASSERT_TRUE(test::waitUntil(
        [&] { return app_->dialogHost().openDialogs().contains(ErrorDialog::dialogName); }));
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
    // Nothing of the saving dialog opened as a window of its own.
    EXPECT_EQ(windows.windows().join(", ").toStdString(), "");
    EXPECT_EQ(stored().recordingCount(), before);
    EXPECT_FALSE(container().savedToCloud());
    ASSERT_EQ(live.trials.size(), recorded);
    EXPECT_TRUE(live.trials[0].isArchived);
    EXPECT_EQ(iso.chosenTrialIndex(), 2);
    // Back in the window, the coach dismisses the message with OK, where the window shows it:
    // the saving dialog beneath has the keyboard again, on the widget that had it before, and
    // Escape closes it.
    QApplication::setActiveWindow(&window);
    auto* ok = app_->dialogHost().topDialog()->findChild<QPushButton*>("dialog_confirm_button");
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      ok->mapTo(&window, ok->rect().center()));
    EXPECT_EQ(app_->dialogHost().openDialogs(), QStringList{SavingFlow::dialogName});
    EXPECT_EQ(window.focusWidget(), focused)
        << (window.focusWidget() ? window.focusWidget()->metaObject()->className() : "none");
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(app_->dialogHost().openDialogs().isEmpty());
    app_->dialogHost().closeAllDialogs();
    QCoreApplication::processEvents();

    ASSERT_NO_FATAL_FAILURE(pressCloudSave());
    ASSERT_TRUE(test::waitUntil([&] { return container().savedToCloud(); }));
    EXPECT_EQ(stored().recordingCount(), before + 1);
    ASSERT_EQ(live.trials.size(), recorded - 1);
    ASSERT_NE(iso.chosenTrial(), nullptr);
    EXPECT_EQ(iso.chosenTrialIndex(), 1);
    EXPECT_TRUE(*iso.chosenTrial() == chosen);
    app_->dialogHost().closeAllDialogs();
    endLinks();
}

// The isometric test through the real live results, when the cloud's reply to the save is lost
// (cut short, or later than the client waits) although vg-cloud stored the recording: the
// dialog says the save was not confirmed and nothing is marked saved. The coach then discards a
// trial the lost save kept, tags another and picks another exercise, and saves again: the one
// record holds these edits, the discarded trial's raw file is gone from storage, and the live
// trials carry the files and tags the cloud holds.
class IsometricLostReplyTest : public SavingWiringTest {
  protected:
    void saveLoseTheReplyEditAndSaveAgain(const QJsonObject& loss);
};

void IsometricLostReplyTest::saveLoseTheReplyEditAndSaveAgain(const QJsonObject& loss) {
    ASSERT_NO_FATAL_FAILURE(recordIsometricTrials(3));
    const auto saveCalls = [this] {
        int count = 0;
        for (const QJsonValue& entry : cloud_.requestLog())
            count += entry["path"].toString().contains("save_recording") ? 1 : 0;
        return count;
    };
    const auto storedRecord = [this](const QString& id) {
        return QJsonDocument::fromJson(stored().recording(id)->recording).object();
    };
    const auto trialPaths = [](const QJsonObject& record) {
        QStringList paths;
        for (const QJsonValue& trial : record["isometric_analysis"]["trials"].toArray())
            paths << trial["path_to_raw_csv"].toString();
        return paths;
    };
    IsometricAnalysisResults& live = *iso().editableResults();
    live.trials[0].isArchived = true;
    iso().notifyRecordsChanged();
    const std::vector<Exercise> exercises =
        app_->registry().get<OrganisationProvider>().exercisesFor(DeviceType::plate);
    ASSERT_GE(exercises.size(), 2u);
    choice().setChosenExercise(exercises[0]);
    const int before = stored().recordingCount();
    const int calls = saveCalls();

    QJsonObject fault = loss;
    fault["path"] = "save_recording";
    fault["times"] = 1;
    cloud_.addFault(fault);
    const QString comment = QStringLiteral("Felt heavy after travel");
    ASSERT_NO_FATAL_FAILURE(pressCloudSave(
        nullptr, [&](CloudSavingTab& tab) { QTest::keyClicks(tab.commentField(), comment); }));
    // A save the cloud stores after the client stopped waiting, which it does later for a
    // larger body.
    const std::chrono::milliseconds storedAfter(fault["delay_ms"].toInt());
    std::chrono::milliseconds waited{0};
    if (fault["action"] == "pass") {
        ASSERT_TRUE(test::waitUntil([&] { return saveCalls() == calls + 1; }));
        waited = test::AccountRig::saveWait(cloud_);
        ASSERT_LT(waited, storedAfter);
        passTime(waited);
    }
    ASSERT_TRUE(test::waitUntil(
        [&] { return app_->dialogHost().openDialogs().contains(ErrorDialog::dialogName); }));
    auto* message = app_->window().findChild<QLabel*>(QStringLiteral("error_dialog_text"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text().toStdString(),
              "Error: The cloud did not confirm the save: the recording may already be "
              "stored. Save again to be sure; it is stored only once, with your latest "
              "changes.");
    if (fault["action"] == "truncate")
        saveScreenshot(app_->window().grab(), "app_saving_dialog_cloud_not_confirmed");
    clock_.advance(std::max<std::chrono::milliseconds>(storedAfter - waited, 1s));
    ASSERT_TRUE(test::waitUntil([&] { return stored().recordingCount() == before + 1; }));
    EXPECT_FALSE(container().savedToCloud());
    const QString id = stored().recordingIds().last();
    const QStringList firstPaths = trialPaths(storedRecord(id));
    ASSERT_GE(firstPaths.size(), 2);
    for (const IsometricTrial& trial : live.trials)
        EXPECT_FALSE(trial.pathToRawCsv);
    app_->dialogHost().closeAllDialogs();
    QCoreApplication::processEvents();

    // The first kept trial discarded, the next tagged, another exercise.
    live.trials[1].isArchived = true;
    const std::string discardedForces = live.trials[1].rawData()->toCsvBytes();
    live.trials[2].tags = {"tag-baseline"};
    iso().notifyRecordsChanged();
    choice().setChosenExercise(exercises[1]);
    const std::size_t kept = live.trialsExcludingDiscardedOnes().size();
    // The reply takes a second, during which the coach tags the trial again: the record has the
    // tag it was sent with, the live trial keeps the new one, and the recording is not taken
    // for saved until a press has stored it.
    cloud_.addFault(
        {{"path", "save_recording"}, {"action", "pass"}, {"delay_ms", 1000}, {"times", 1}});
    // The dialog opened again shows the comment typed for the recording; the press carries it.
    ASSERT_NO_FATAL_FAILURE(pressCloudSave(nullptr, [&](CloudSavingTab& tab) {
        EXPECT_EQ(tab.commentField()->toPlainText(), comment);
    }));
    ASSERT_TRUE(test::waitUntil([&] { return saveCalls() == calls + 2; }));
    live.trials[2].tags = {"tag-pre"};
    iso().notifyRecordsChanged();
    clock_.advance(1s);
    ASSERT_TRUE(test::waitUntil(
        [&] { return !app_->dialogHost().openDialogs().contains(SavingFlow::dialogName); }));
    EXPECT_FALSE(container().savedToCloud());
    EXPECT_EQ(stored().recordingIds().count(id), 1);
    EXPECT_EQ(stored().recordingCount(), before + 1);
    const QJsonObject record = storedRecord(id);
    EXPECT_EQ(record["exercise_name"].toString().toStdString(), exercises[1].name);
    EXPECT_EQ(record["comment"].toString(), comment);
    const QJsonArray trials = record["isometric_analysis"]["trials"].toArray();
    ASSERT_EQ(static_cast<std::size_t>(trials.size()), kept);
    EXPECT_EQ(trials[0]["tags"].toArray(), QJsonArray{"tag-baseline"});
    // The lost save's file of the trial discarded since is gone, with every file the record
    // no longer names; each stored trial names a file holding its forces, as the live trial
    // does.
    const QStringList paths = trialPaths(record);
    for (const QString& path : firstPaths) {
        const auto file = stored().object(path);
        EXPECT_EQ(file.has_value(), paths.contains(path)) << path.toStdString();
        if (file)
            EXPECT_NE(file->content.toStdString(), discardedForces) << path.toStdString();
    }
    ASSERT_EQ(live.trials.size(), kept);
    for (std::size_t i = 0; i < kept; ++i) {
        const QString path = paths[static_cast<int>(i)];
        const auto file = stored().object(path);
        ASSERT_TRUE(file.has_value()) << path.toStdString();
        EXPECT_EQ(file->content.toStdString(), live.trials[i].rawData()->toCsvBytes());
        EXPECT_EQ(live.trials[i].pathToRawCsv, path.toStdString());
    }
    EXPECT_EQ(live.trials[0].tags, std::vector<std::string>{"tag-pre"});

    // The next press stores the tag set during the upload in the same record.
    ASSERT_NO_FATAL_FAILURE(pressCloudSave());
    ASSERT_TRUE(test::waitUntil([&] { return container().savedToCloud(); }));
    EXPECT_EQ(stored().recordingCount(), before + 1);
    const QJsonObject again = storedRecord(id);
    EXPECT_EQ(again["isometric_analysis"]["trials"][0]["tags"].toArray(), QJsonArray{"tag-pre"});
    EXPECT_EQ(live.trials[0].tags, std::vector<std::string>{"tag-pre"});
    app_->dialogHost().closeAllDialogs();
    QCoreApplication::processEvents();
    endLinks();
}

TEST_F(IsometricLostReplyTest, AReplyCutShort) {
    saveLoseTheReplyEditAndSaveAgain({{"action", "truncate"}});
}

TEST_F(IsometricLostReplyTest, AReplyLaterThanTheClientWaits) {
    saveLoseTheReplyEditAndSaveAgain({{"action", "pass"}, {"delay_ms", 90000}});
}

// Tags set on the jumps are judged against the tag library of the organisation the recording
// goes to, once that library is in: a save pressed while it is on its way (the user signed in
// again, or switched away and back) waits for it, one pressed after its load failed loads it
// again, and one that still cannot have it says so and stores nothing. The jumps keep their
// tags in every case, and the record holds them once the library is in.
TEST_F(SavingWiringTest, JumpTagsAreJudgedOnceTheirTagLibraryIsInAndStayOnTheJumps) {
    startApp(cloudOptions());
    const QString admin = QStringLiteral("admin@vigrant.example");
    const QString password = QStringLiteral("admin-demo");
    signIn(admin, password);
    auto& organisation = app_->registry().get<OrganisationProvider>();
    auto& auth = app_->registry().get<AuthProviderInterface>();
    const auto switchTo = [&](const QString& id) {
        test::RunningTask<void> switching(organisation.switchOrganisation(id));
        ASSERT_TRUE(switching.waitUntilDone());
        ASSERT_TRUE(test::waitUntil(
            [&] { return !organisation.isFetchingData() && tagLibrary().organisationId() == id; }));
    };
    if (organisation.activeOrganisationId() != "north-valley")
        ASSERT_NO_FATAL_FAILURE(switchTo(QStringLiteral("north-valley")));
    const auto signInAgain = [&] {
        test::RunningTask<void> out(auth.signOutAll());
        ASSERT_TRUE(out.waitUntilDone());
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(signIn(admin, password));
        ASSERT_EQ(organisation.activeOrganisationId(), "north-valley");
    };
    const auto failLoads = [&](int times) {
        cloud_.addFault(QJsonObject{{"path", "/tag_library\\.json$"},
                                    {"status", 503},
                                    {"times", times},
                                    {"body", QJsonObject{{"error", "down"}}}});
    };
    struct Case {
        const char* name;
        // Leaves the library on its way, or failed, before the press.
        std::function<void()> beforeThePress;
        // The loads of the library that fail after the press.
        int failingAfterThePress;
    };
    const std::vector<Case> cases{
        {"signed in again", signInAgain, 0},
        {"switched away and back",
         [&] {
             ASSERT_NO_FATAL_FAILURE(switchTo(QStringLiteral("harbour-city")));
             ASSERT_NO_FATAL_FAILURE(switchTo(QStringLiteral("north-valley")));
         },
         0},
        {"its load failed once",
         [&] {
             failLoads(1);
             ASSERT_NO_FATAL_FAILURE(signInAgain());
             ASSERT_NO_FATAL_FAILURE(passTheTagLibrarysDelay(TagsProvider::LibraryState::failed));
         },
         0},
        {"its load failed twice",
         [&] {
             failLoads(2);
             ASSERT_NO_FATAL_FAILURE(signInAgain());
             ASSERT_NO_FATAL_FAILURE(passTheTagLibrarysDelay(TagsProvider::LibraryState::failed));
         },
         1},
    };
    const std::vector<std::string> tagged{"tag-baseline", "tag-fatigued"};
    const QJsonArray taggedJson{"tag-baseline", "tag-fatigued"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(passTheTagLibrarysDelay(TagsProvider::LibraryState::loaded));
        ASSERT_NO_FATAL_FAILURE(recordJumps());
        JumpResultsPage* page = openJumpResults();
        ASSERT_NE(page, nullptr);
        ASSERT_NO_FATAL_FAILURE(tagAllJumps(*page, {"tag-baseline", "tag-fatigued"}));
        for (const auto& jump : jumps().jumpsToSave())
            ASSERT_EQ(jump->tags, tagged);
        ASSERT_NO_FATAL_FAILURE(c.beforeThePress());
        ASSERT_NE(tagLibrary().libraryState(), TagsProvider::LibraryState::loaded);
        const int before = stored().recordingCount();
        const int saves = requestsTo(QStringLiteral("save_recording"));

        ASSERT_NO_FATAL_FAILURE(pressCloudSave());
        // The save waits for the library; nothing leaves before it is in.
        QCoreApplication::processEvents();
        EXPECT_EQ(requestsTo(QStringLiteral("save_recording")), saves);
        EXPECT_FALSE(container().savedToCloud());
        if (c.failingAfterThePress > 0) {
            passTime(TagsProvider::loadDelay);
            ASSERT_TRUE(test::waitUntil([&] {
                return app_->dialogHost().openDialogs().contains(ErrorDialog::dialogName);
            }));
            auto* message = app_->window().findChild<QLabel*>(QStringLiteral("error_dialog_text"));
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->text().toStdString(),
                      "Error: " + AppLocalizations::of()->tagsNotChecked());
            saveScreenshot(app_->window().grab(), "app_saving_dialog_tags_not_checked");
            EXPECT_EQ(stored().recordingCount(), before);
            EXPECT_EQ(requestsTo(QStringLiteral("save_recording")), saves);
            for (const auto& jump : jumps().jumpsToSave())
                EXPECT_EQ(jump->tags, tagged);
            app_->dialogHost().closeAllDialogs();
            QCoreApplication::processEvents();
            // A later press, with the library back, stores them.
            ASSERT_NO_FATAL_FAILURE(pressCloudSave());
        }
        passTime(TagsProvider::loadDelay);
        ASSERT_TRUE(test::waitUntil([&] { return container().savedToCloud(); }))
            << app_->dialogHost().openDialogs().join(", ").toStdString();
        EXPECT_EQ(stored().recordingCount(), before + 1);
        for (const QJsonArray& tags : jumpTagsOf(lastRecord()))
            EXPECT_EQ(tags, taggedJson);
        for (const auto& jump : jumps().jumpsToSave())
            EXPECT_EQ(jump->tags, tagged);
        closeTheSaveOutcome();
    }
    endLinks();
}

// An administrator tags the jumps in North Valley, switches to Harbour City and there sets
// "Morning" on one jump through its own chooser and "Evening" on all through "Tags" for all. A
// chooser changes only the tags it shows: back in North Valley every jump shows its North
// Valley tag again, and the record saved there stores it on every jump.
TEST_F(SavingWiringTest, TagsSetInAnotherOrganisationLeaveTheJumpsTheirTagsForTheSave) {
    startApp(cloudOptions());
    signIn(QStringLiteral("admin@vigrant.example"), QStringLiteral("admin-demo"));
    auto& organisation = app_->registry().get<OrganisationProvider>();
    const auto switchTo = [&](const QString& id) {
        test::RunningTask<void> switching(organisation.switchOrganisation(id));
        ASSERT_TRUE(switching.waitUntilDone());
        ASSERT_TRUE(test::waitUntil(
            [&] { return !organisation.isFetchingData() && tagLibrary().organisationId() == id; }));
        ASSERT_NO_FATAL_FAILURE(passTheTagLibrarysDelay(TagsProvider::LibraryState::loaded));
    };
    if (organisation.activeOrganisationId() != "north-valley")
        ASSERT_NO_FATAL_FAILURE(switchTo(QStringLiteral("north-valley")));
    else
        ASSERT_NO_FATAL_FAILURE(passTheTagLibrarysDelay(TagsProvider::LibraryState::loaded));
    ASSERT_NO_FATAL_FAILURE(recordJumps());
    JumpResultsPage* page = openJumpResults();
    ASSERT_NE(page, nullptr);
    // The chooser of a jump, chosen on the page as the coach does.
    const auto chooserOf = [&](int jump) -> TagTrialDropdown* {
        QTest::mouseClick(page->resultView()->picker()->cards()[jump], Qt::LeftButton);
        // The tap and the details built anew for the jump come through the event loop.
        test::settleTagChoice();
        JumpResultDetails* details = page->resultView()->details();
        if (jumps().chosenJumpIndex() != jump || details == nullptr)
            return nullptr;
        return details->tagDropdown();
    };
    ASSERT_NO_FATAL_FAILURE(tagAllJumps(*page, {"tag-pre"}));

    ASSERT_NO_FATAL_FAILURE(switchTo(QStringLiteral("harbour-city")));
    TagTrialDropdown* second = chooserOf(1);
    ASSERT_NE(second, nullptr);
    ASSERT_NO_FATAL_FAILURE(test::chooseTags(*second, {"tag-h1"}));
    ASSERT_NO_FATAL_FAILURE(tagAllJumps(*page, {"tag-h2"}));

    ASSERT_NO_FATAL_FAILURE(switchTo(QStringLiteral("north-valley")));
    const auto listed = jumps().jumpsToSave();
    ASSERT_EQ(listed.size(), 3u);
    for (int jump = 0; jump < 3; ++jump) {
        TagTrialDropdown* chooser = chooserOf(jump);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->shownTagIds(), TagIds{"tag-pre"}) << jump;
        const auto& tags = listed[static_cast<std::size_t>(jump)]->tags;
        EXPECT_NE(std::ranges::find(tags, "tag-pre"), tags.end()) << jump;
        EXPECT_NE(std::ranges::find(tags, "tag-h2"), tags.end()) << jump;
    }
    saveScreenshot(app_->window().grab(), "app_jump_results_tags_back_in_their_organisation");
    const int before = stored().recordingCount();
    ASSERT_NO_FATAL_FAILURE(pressCloudSave());
    ASSERT_TRUE(test::waitUntil([&] { return container().savedToCloud(); }))
        << app_->dialogHost().openDialogs().join(", ").toStdString();
    ASSERT_EQ(stored().recordingCount(), before + 1);
    const std::vector<QJsonArray> storedTags = jumpTagsOf(lastRecord());
    ASSERT_EQ(storedTags.size(), 3u);
    for (const QJsonArray& tags : storedTags)
        EXPECT_EQ(tags, QJsonArray{"tag-pre"});
    closeTheSaveOutcome();
    endLinks();
}

// What the coach sets on the results page while the upload runs is neither lost nor taken for
// saved: the coach presses Save, closes the dialog, tags the jumps for all and discards one;
// when the upload ends the record holds the jumps as they were at the press, the page keeps
// the new tags and the discarded jump, the recording is not marked saved and the application
// says so, and the next press stores the changes in the same record.
TEST_F(SavingWiringTest, WhatIsSetOnTheResultsPageDuringASaveIsKeptAndStoredByTheNextPress) {
    startApp(cloudOptions());
    signIn(QStringLiteral("coach@northvalley.example"), QStringLiteral("coach-demo"));
    ASSERT_NO_FATAL_FAILURE(passTheTagLibrarysDelay(TagsProvider::LibraryState::loaded));
    ASSERT_NO_FATAL_FAILURE(recordJumps());
    JumpResultsPage* page = openJumpResults();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(tagAllJumps(*page, {"tag-pre"}));
    const int before = stored().recordingCount();
    // The cloud answers the save two seconds after it came.
    ASSERT_NO_FATAL_FAILURE(pressCloudSaveAnsweredAfter(std::chrono::milliseconds(2000)));
    // The coach closes the dialog and works on the results page meanwhile.
    QTest::keyClick(app_->window().windowHandle(), Qt::Key_Escape);
    ASSERT_FALSE(app_->dialogHost().openDialogs().contains(SavingFlow::dialogName));
    ASSERT_NO_FATAL_FAILURE(tagAllJumps(*page, {"tag-pre", "tag-fatigued"}));
    const auto listed = jumps().jumpsToSave();
    ASSERT_EQ(listed.size(), 3u);
    listed[2]->isArchived = true;
    jumps().notifyRecordsChanged();
    clock_.advance(2s);
    ASSERT_TRUE(test::waitUntil([&] { return stored().recordingCount() == before + 1; }));
    const QString later = QString::fromStdString(AppLocalizations::of()->savedWithLaterChanges());
    ASSERT_TRUE(test::waitUntil([&] { return shownMessages().contains(later); }))
        << shownMessages().join("|").toStdString();
    saveScreenshot(app_->window().grab(), "app_jump_results_saved_with_later_changes");
    const QString id = stored().recordingIds().last();
    std::vector<QJsonArray> storedTags = jumpTagsOf(lastRecord());
    ASSERT_EQ(storedTags.size(), 3u);
    for (const QJsonArray& tags : storedTags)
        EXPECT_EQ(tags, QJsonArray{"tag-pre"});
    EXPECT_FALSE(container().savedToCloud());
    // Still on the results page, which shows what the coach set.
    EXPECT_NE(AppBarPage::pageIn<JumpResultsPage>(app_->window().pageStack()->currentWidget()),
              nullptr);
    const auto kept = jumps().jumpsToSave();
    ASSERT_EQ(kept.size(), 2u);
    for (const auto& jump : kept) {
        EXPECT_EQ(jump->tags, (std::vector<std::string>{"tag-pre", "tag-fatigued"}));
        EXPECT_TRUE(jump->pathToRawCsv);
    }
    EXPECT_TRUE(listed[2]->isArchived);

    ASSERT_NO_FATAL_FAILURE(pressCloudSave());
    ASSERT_TRUE(test::waitUntil([&] { return container().savedToCloud(); }));
    EXPECT_EQ(stored().recordingCount(), before + 1);
    EXPECT_EQ(stored().recordingIds().last(), id);
    storedTags = jumpTagsOf(lastRecord());
    ASSERT_EQ(storedTags.size(), 2u);
    for (const QJsonArray& tags : storedTags)
        EXPECT_EQ(tags, (QJsonArray{"tag-pre", "tag-fatigued"}));
    // The press sent no file again, and the record's files are all there.
    EXPECT_NO_FATAL_FAILURE(expectTheFilesOf(liveJumps()));
    closeTheSaveOutcome();
    endLinks();
}

// A save that succeeds while the coach, its dialog closed, is choosing a tag on the results page
// leaves the page and the chooser as they are: its outcome is said over them and stays until
// the coach closes it, the tag the coach then takes goes onto the trial, the recording is not
// taken for saved, and the next press stores the tag in the one record. Jumps and pogo.
TEST_F(SavingWiringTest, ASaveEndingWhileTheCoachChoosesATagLeavesThePageAndTheChoice) {
    struct Kind {
        const char* name;
        std::function<void()> record;
        std::function<QWidget*()> openPage;
        // The tags of the live trials, and of the trials of the last record.
        std::function<std::vector<std::string>()> liveTags;
        std::function<QStringList()> storedTags;
    };
    LivePogoJumpAnalysisProvider* pogo = nullptr;
    const auto joined = [](const std::vector<std::shared_ptr<SingleJumpResult>>& jumps) {
        std::vector<std::string> tags;
        for (const auto& jump : jumps)
            tags.insert(tags.end(), jump->tags.begin(), jump->tags.end());
        return tags;
    };
    const std::vector<Kind> kinds{
        {"jumps", [&] { ASSERT_NO_FATAL_FAILURE(recordJumps()); },
         [&]() -> QWidget* { return openJumpResults(); },
         [&] { return joined(jumps().jumpsToSave()); },
         [&] {
             QStringList tags;
             for (const QJsonValue& jump : lastRecord()["jump_analysis"].toArray())
                 for (const QJsonValue& tag : jump["tags"].toArray())
                     tags << tag.toString();
             return tags;
         }},
        {"pogo",
         [&] {
             ASSERT_NO_FATAL_FAILURE(playExample(AnalysisType::pogo, "10x pogo jumps"));
             pogo = &app_->root()->livePogoAnalysis();
         },
         [&]() -> QWidget* {
             app_->root()->resultsNavigation().openResultsPage(AnalysisType::pogo);
             clock_.advance(ResultsNavigation::pushDelay);
             QStackedWidget* pages = app_->window().pageStack();
             if (!test::waitUntil([&] {
                     return pages->count() == 2 && !pogo->analysing() && pogo->pogoResults();
                 }))
                 return nullptr;
             auto* page = AppBarPage::pageIn<PogoJumpResultsPage>(pages->currentWidget());
             if (page == nullptr || !test::waitUntil([&] { return page->resultView() != nullptr; }))
                 return nullptr;
             return page;
         },
         [&] { return pogo->pogoResults()->tags; },
         [&] {
             QStringList tags;
             for (const QJsonValue& tag : lastRecord()["pogo_jump_analysis"]["tags"].toArray())
                 tags << tag.toString();
             return tags;
         }},
    };
    startApp(cloudOptions());
    signIn(QStringLiteral("coach@northvalley.example"), QStringLiteral("coach-demo"));
    ASSERT_NO_FATAL_FAILURE(passTheTagLibrarysDelay(TagsProvider::LibraryState::loaded));
    const QString chosen = QStringLiteral("tag-fatigued");
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_NO_FATAL_FAILURE(kind.record());
        if (!choice().chosenAthlete())
            choice().setChosenAthlete(choice().athletes().front().id);
        QWidget* page = kind.openPage();
        ASSERT_NE(page, nullptr);
        QStackedWidget* pages = app_->window().pageStack();
        const int before = stored().recordingCount();
        ASSERT_NO_FATAL_FAILURE(pressCloudSaveAnsweredAfter(std::chrono::milliseconds(2000)));
        QTest::keyClick(app_->window().windowHandle(), Qt::Key_Escape);
        ASSERT_FALSE(app_->dialogHost().openDialogs().contains(SavingFlow::dialogName));

        // The coach opens a trial's chooser and ticks a tag; the save ends meanwhile.
        TagTrialDropdown* chooser = nullptr;
        for (TagTrialDropdown* shown : page->findChildren<TagTrialDropdown*>())
            if (shown->isVisible() && chooser == nullptr)
                chooser = shown;
        ASSERT_NE(chooser, nullptr);
        QTest::mouseClick(chooser, Qt::LeftButton);
        test::settleTagChoice();
        TagListDialog* list = test::shownIn<TagListDialog>(app_->window());
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {},
                          list->nameRect(chosen).center());
        ASSERT_TRUE(list->isTicked(chosen));
        clock_.advance(2s);
        ASSERT_TRUE(test::waitUntil([&] { return stored().recordingCount() == before + 1; }));
        const QString said = QString::fromStdString(AppLocalizations::of()->savedWhileChoosing());
        ASSERT_TRUE(test::waitUntil([&] { return shownMessages().contains(said); }))
            << shownMessages().join("|").toStdString();
        clock_.advance(SavingFlow::successDialogDelay + 5s);
        QCoreApplication::processEvents();
        saveScreenshot(app_->window().grab(),
                       QStringLiteral("app_%1_saved_while_choosing").arg(kind.name));
        // The page, the chooser and its choice are there; the notice stays.
        EXPECT_TRUE(shownMessages().contains(said));
        EXPECT_EQ(pages->currentWidget()->findChild<QWidget*>(page->objectName()), page);
        ASSERT_EQ(test::shownIn<TagListDialog>(app_->window()), list);
        EXPECT_TRUE(list->isTicked(chosen));
        EXPECT_FALSE(container().savedToCloud());

        auto* notice = test::shownIn<SuccessDialog>(app_->window());
        ASSERT_NE(notice, nullptr);
        auto* ok = notice->findChild<QPushButton*>();
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
        test::settleTagChoice();
        ASSERT_EQ(test::shownIn<TagListDialog>(app_->window()), list);
        QTest::mouseClick(list->okButton(), Qt::LeftButton);
        test::settleTagChoice();
        const std::vector<std::string> live = kind.liveTags();
        EXPECT_NE(std::find(live.begin(), live.end(), chosen.toStdString()), live.end());
        EXPECT_FALSE(kind.storedTags().contains(chosen));

        ASSERT_NO_FATAL_FAILURE(pressCloudSave());
        ASSERT_TRUE(test::waitUntil([&] { return container().savedToCloud(); }))
            << shownMessages().join("|").toStdString();
        EXPECT_EQ(stored().recordingCount(), before + 1);
        EXPECT_TRUE(kind.storedTags().contains(chosen));
        closeTheSaveOutcome();
        // Back to the live page for the next kind.
        closePagesAboveFirst(*pages);
        QCoreApplication::processEvents();
    }
    endLinks();
}

// A trial discarded at the press and kept again while the upload runs is sent by the next
// press under a name of its own: the trials of a recording share their date, and a file named
// after another trial's would replace that trial's forces in the one record.
TEST_F(SavingWiringTest, ATrialKeptAgainDuringTheSaveGetsAFileOfItsOwn) {
    struct Kind {
        const char* name;
        std::function<void()> record;
        // The trial the coach discards before the press and keeps again during the upload.
        std::function<bool&()> discarded;
        std::function<void()> announce;
        std::function<std::vector<const ResultTrial*>()> live;
    };
    const std::vector<Kind> kinds{
        {"isometric", [&] { ASSERT_NO_FATAL_FAILURE(recordIsometricTrials(3)); },
         [&]() -> bool& { return iso().editableResults()->trials[1].isArchived; },
         [&] { iso().notifyRecordsChanged(); }, [&] { return liveIsometricTrials(); }},
        {"jumps", [&] { ASSERT_NO_FATAL_FAILURE(recordJumps()); },
         [&]() -> bool& { return jumps().jumpResults()[1]->isArchived; },
         [&] { jumps().notifyRecordsChanged(); }, [&] { return liveJumps(); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_NO_FATAL_FAILURE(kind.record());
        kind.discarded() = true;
        kind.announce();
        const int before = stored().recordingCount();
        ASSERT_NO_FATAL_FAILURE(pressCloudSaveAnsweredAfter(std::chrono::milliseconds(1000)));
        kind.discarded() = false;
        kind.announce();
        clock_.advance(1s);
        const QString later =
            QString::fromStdString(AppLocalizations::of()->savedWithLaterChanges());
        ASSERT_TRUE(test::waitUntil([&] { return shownMessages().contains(later); }));
        ASSERT_EQ(stored().recordingCount(), before + 1);

        ASSERT_NO_FATAL_FAILURE(pressCloudSave());
        ASSERT_TRUE(test::waitUntil([&] { return container().savedToCloud(); }));
        EXPECT_EQ(stored().recordingCount(), before + 1);
        EXPECT_EQ(kind.live().size(), 3u);
        EXPECT_NO_FATAL_FAILURE(expectTheFilesOf(kind.live()));
        closeTheSaveOutcome();
    }
    endLinks();
}

// The save drops from the live results only the discarded trials it left out. A trial the coach
// discards while the upload runs was in the record: the live results keep it, discarded, in place
// of dropping it unseen, and the next press leaves it out of the one record. One discarded before
// the press goes with the save, and one discarded before it and kept again while the upload runs
// stays, kept, and is stored by the next press.
TEST_F(SavingWiringTest, AnIsometricTrialDiscardedDuringTheSaveIsLeftOutByTheNextPress) {
    ASSERT_NO_FATAL_FAILURE(recordIsometricTrials(3));
    IsometricAnalysisResults& live = *iso().editableResults();
    const std::size_t recorded = live.trials.size();
    const double keptAgain = live.trials[1].startTime;
    const double discardedDuring = live.trials[2].startTime;
    live.trials[0].isArchived = true;
    live.trials[1].isArchived = true;
    iso().notifyRecordsChanged();
    const int before = stored().recordingCount();
    ASSERT_NO_FATAL_FAILURE(pressCloudSaveAnsweredAfter(std::chrono::milliseconds(1000)));
    live.trials[1].isArchived = false;
    live.trials[2].isArchived = true;
    iso().notifyRecordsChanged();
    clock_.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return stored().recordingCount() == before + 1; }));
    const QString later = QString::fromStdString(AppLocalizations::of()->savedWithLaterChanges());
    ASSERT_TRUE(test::waitUntil([&] { return shownMessages().contains(later); }));
    EXPECT_FALSE(container().savedToCloud());
    EXPECT_EQ(lastRecord()["isometric_analysis"]["trials"].toArray().size(),
              static_cast<int>(recorded - 2));
    // The trial discarded before the press is gone; the one kept again and the one discarded
    // during the upload stay as the coach left them.
    ASSERT_EQ(live.trials.size(), recorded - 1);
    EXPECT_EQ(live.trials[0].startTime, keptAgain);
    EXPECT_FALSE(live.trials[0].isArchived);
    EXPECT_EQ(live.trials[1].startTime, discardedDuring);
    EXPECT_TRUE(live.trials[1].isArchived);

    ASSERT_NO_FATAL_FAILURE(pressCloudSave());
    ASSERT_TRUE(test::waitUntil([&] { return container().savedToCloud(); }));
    EXPECT_EQ(stored().recordingCount(), before + 1);
    QList<double> starts;
    for (const QJsonValue& trial : lastRecord()["isometric_analysis"]["trials"].toArray())
        starts << trial["start_time"].toDouble();
    EXPECT_EQ(starts.size(), static_cast<int>(recorded - 2));
    EXPECT_TRUE(starts.contains(keptAgain));
    EXPECT_FALSE(starts.contains(discardedDuring));
    ASSERT_EQ(live.trials.size(), recorded - 2);
    EXPECT_EQ(live.trials[0].startTime, keptAgain);
    for (const IsometricTrial& trial : live.trials)
        EXPECT_FALSE(trial.isArchived);
    EXPECT_NO_FATAL_FAILURE(expectTheFilesOf(liveIsometricTrials()));
    app_->dialogHost().closeAllDialogs();
    endLinks();
}

// A trial the coach discards during an upload, or after its "Saved. What you changed…", is left
// out by the press that message asks for; that press's reply is lost although vg-cloud stored it
// and removed the trial's file (cut short, or answered after the client stopped waiting), or its
// connection closed before vg-cloud had it. The trial kept again is stored by one press, jumps
// and pulls alike: the press sends that trial's file alone, the one record names every kept
// trial with its own forces, and the recording is saved without a word of failure.
TEST_F(SavingWiringTest, ATrialKeptAgainAfterARepeatWithoutReplyIsStoredByOnePress) {
    struct Kind {
        const char* name;
        std::function<void()> record;
        // The second trial's discarded flag.
        std::function<bool&()> discarded;
        std::function<void()> tagFirst;
        std::function<void()> announce;
        std::function<std::vector<const ResultTrial*>()> live;
    };
    const std::vector<Kind> kinds{
        {"pulls",
         [&] {
             if (!app_) {
                 ASSERT_NO_FATAL_FAILURE(recordIsometricTrials(3));
                 return;
             }
             ASSERT_NO_FATAL_FAILURE(
                 playExample(AnalysisType::isometric, "3 IMTP with bodyweight"));
             ASSERT_TRUE(test::waitUntil([&] {
                 return !iso().isAnalysing() && iso().isometricResults() &&
                        iso().isometricResults()->trials.size() >= 3;
             }));
         },
         [&]() -> bool& { return iso().editableResults()->trials[1].isArchived; },
         [&] { iso().editableResults()->trials[0].tags = {"tag-baseline"}; },
         [&] { iso().notifyRecordsChanged(); }, [&] { return liveIsometricTrials(); }},
        {"jumps", [&] { ASSERT_NO_FATAL_FAILURE(recordJumps()); },
         [&]() -> bool& { return jumps().jumpResults()[1]->isArchived; },
         [&] { jumps().jumpResults()[0]->tags = {"tag-baseline"}; },
         [&] { jumps().notifyRecordsChanged(); }, [&] { return liveJumps(); }},
    };
    struct Case {
        const char* name;
        QJsonObject loss;
        bool discardedDuringTheUpload;
        bool repeatStored;
    };
    const std::vector<Case> cases{
        {"cut short, discarded after the message",
         {{"action", "truncate"}, {"times", 1}},
         false,
         true},
        {"answered too late, discarded during the upload",
         {{"action", "pass"}, {"delay_ms", 90000}, {"times", 1}},
         true,
         true},
        {"connection closed, discarded during the upload",
         {{"action", "close"}, {"times", 2}},
         true,
         false},
    };
    const auto namedFiles = [this] {
        const QJsonObject record = lastRecord();
        qsizetype named = record["jump_analysis"].toArray().size();
        named += record["isometric_analysis"]["trials"].toArray().size();
        return named;
    };
    for (const Kind& kind : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            ASSERT_NO_FATAL_FAILURE(kind.record());
            const QString later =
                QString::fromStdString(AppLocalizations::of()->savedWithLaterChanges());
            const int before = stored().recordingCount();
            ASSERT_NO_FATAL_FAILURE(pressCloudSaveAnsweredAfter(std::chrono::milliseconds(1000)));
            if (c.discardedDuringTheUpload)
                kind.discarded() = true;
            else
                kind.tagFirst();
            kind.announce();
            clock_.advance(1s);
            ASSERT_TRUE(test::waitUntil([&] { return shownMessages().contains(later); }));
            ASSERT_EQ(stored().recordingCount(), before + 1);
            if (!c.discardedDuringTheUpload) {
                kind.discarded() = true;
                kind.announce();
            }

            // The press the message asks for, without its reply.
            QJsonObject fault = c.loss;
            fault["path"] = "save_recording";
            cloud_.addFault(fault);
            const int repeats = requestsTo(QStringLiteral("save_recording"));
            ASSERT_NO_FATAL_FAILURE(pressCloudSave());
            const std::chrono::milliseconds storedAfter(fault["delay_ms"].toInt());
            std::chrono::milliseconds waited{0};
            if (fault["action"] == "pass") {
                ASSERT_TRUE(test::waitUntil(
                    [&] { return requestsTo(QStringLiteral("save_recording")) == repeats + 1; }));
                waited = test::AccountRig::saveWait(cloud_);
                ASSERT_LT(waited, storedAfter);
                passTime(waited);
            }
            ASSERT_TRUE(test::waitUntil([&] {
                return app_->dialogHost().openDialogs().contains(ErrorDialog::dialogName);
            })) << app_->dialogHost().openDialogs().join(",").toStdString()
                << " / " << shownMessages().join(",").toStdString() << " / "
                << requestsTo(QStringLiteral("save_recording")) - repeats;
            auto* message = app_->window().findChild<QLabel*>(QStringLiteral("error_dialog_text"));
            ASSERT_NE(message, nullptr);
            EXPECT_TRUE(message->text().contains("The cloud did not confirm the save"))
                << message->text().toStdString();
            // The lists the application fetches meanwhile are answered as in real time.
            passTime(std::max<std::chrono::milliseconds>(storedAfter - waited, 1s));
            const qsizetype named = c.repeatStored ? 2 : 3;
            ASSERT_TRUE(test::waitUntil([&] { return namedFiles() == named; }));
            app_->dialogHost().closeAllDialogs();
            QCoreApplication::processEvents();

            kind.discarded() = false;
            kind.announce();
            const int calls = requestsTo(QStringLiteral("save_recording"));
            ASSERT_NO_FATAL_FAILURE(pressCloudSave());
            ASSERT_TRUE(test::waitUntil([&] {
                return container().savedToCloud() ||
                       app_->dialogHost().openDialogs().contains(ErrorDialog::dialogName);
            }));
            ASSERT_TRUE(container().savedToCloud());
            EXPECT_EQ(stored().recordingCount(), before + 1);
            EXPECT_EQ(kind.live().size(), 3u);
            EXPECT_NO_FATAL_FAILURE(expectTheFilesOf(kind.live()));
            EXPECT_EQ(requestsTo(QStringLiteral("save_recording")), calls + 1);
            EXPECT_EQ(filesSentSince(calls), 1);
            closeTheSaveOutcome();
        }
    }
    endLinks();
}

}  // namespace
}  // namespace vg
