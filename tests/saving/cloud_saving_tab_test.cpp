#include "saving/cloud_saving_tab.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>

#include "account/cloud_organisation_changers.h"
#include "account/organisation_provider.h"
#include "account/raw_data_uploads.h"
#include "account/tags_provider.h"
#include "account/windows_auth_provider.h"
#include "export/excel_saver.h"
#include "l10n/app_localizations.h"
#include "live/cop_conditions_manager.h"
#include "platform/run_detached.h"
#include "saving/athlete_picker.h"
#include "saving/exercise_picker.h"
#include "saving/saving_dialog.h"
#include "saving/saving_flow.h"
#include "saving/saving_rig.h"
#include "shell/login_fields.h"
#include "shell/organisation_selector.h"
#include "support/account_rig.h"
#include "support/isometric_test_trials.h"
#include "support/pogo_fixtures.h"
#include "support/recording_crash_reports.h"
#include "support/running_task.h"
#include "support/task_result.h"
#include "support/windows_shown.h"
#include "vg-cloud/data_tree.h"
#include "vg-cloud/json_text.h"
#include "vg-cloud/recording_table.h"
#include "widgets/circular_progress.h"
#include "widgets/error_dialog.h"
#include "widgets/searchable_dropdown.h"
#include "widgets/tag_trial_dropdown.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

constexpr const char* kNotConfirmed =
    "The cloud did not confirm the save: the recording may already be stored. Save again to be "
    "sure; it is stored only once, with your latest changes.";

// The cloud tab of a user signed in at vg-cloud's demo organisation, with the cloud save
// itself as a double.
class CloudSavingTabTest : public testing::Test {
  protected:
    explicit CloudSavingTabTest(const QString& seed = QString::fromUtf8(VG_DEMO_SEED))
        : account(rig.clock, seed) {
        test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
        rig.results.jumps = test::twoJumpsToSave();
    }

    void signIn(const char* email, const char* password) {
        account.signIn(QString::fromLatin1(email), QString::fromLatin1(password));
        account.waitForOrganisation();
        test::SavingRig::settle();
    }

    SavingServices services() { return withCloud(rig.services(choices)); }
    // The same through another dialog host, e.g. the window's own (WidgetDialogHost).
    SavingServices services(ViewDialogHost& dialogs, ExcelSaver& workbooks) {
        return withCloud(rig.services(dialogs, workbooks, choices));
    }

    SavingServices withCloud(SavingServices s) {
        s.organisation = &account.organisation();
        s.cloudSaver = &saver;
        s.crashReports = &crashReports;
        s.cloudUrl = QStringLiteral("https://cloud.example/");
        s.appVersion = QStringLiteral("2.8.0");
        s.auth = &account.auth();
        s.crashReporter = &account.crashReporter;
        s.tags = &account.tags();
        return s;
    }

    void save(CloudSavingTab& tab) {
        test::TaskResult<void> run(tab.saveBtnClicked());
        ASSERT_TRUE(test::AccountRig::waitUntil([&] { return run.isDone(); }));
    }

    // Saves through a tab of `s` whose upload waits until `duringTheUpload` has run.
    void saveChangingDuringTheUpload(SavingServices s,
                                     const std::function<void()>& duringTheUpload) {
        test::SuspendingCloudSaver upload;
        s.cloudSaver = &upload;
        CloudSavingTab tab(s);
        test::RunningTask<void> run(tab.saveBtnClicked());
        ASSERT_TRUE(test::AccountRig::waitUntil([&] { return upload.isSaving(); }));
        duringTheUpload();
        upload.release();
        ASSERT_TRUE(run.waitUntilDone());
    }

    test::SavingRig rig;
    test::AccountRig account;
    ChoiceProvider choices{account.organisation(), &account.auth(), rig.clock};
    test::FakeCloudSaver saver;
    test::RecordingCrashReports crashReports;
};

TEST_F(CloudSavingTabTest, SignedOutTheSignInFormTurnsIntoTheSignedInLayout) {
    CloudSavingTab tab(services());
    auto* hint = tab.findChild<QLabel*>("cloud_login_hint");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "Please login to save to the Cloud:");
    EXPECT_FALSE(tab.saveButton());
    ASSERT_TRUE(tab.loginFields());
    EXPECT_TRUE(tab.findChild<QLabel*>("cloud_portal_link"));
    tab.resize(400, 480);
    test::SavingRig::saveScreenshot(tab, "cloud_saving_tab_signed_out");

    // Signing in through the form turns the tab into the signed-in layout in place.
    tab.loginFields()->emailField()->setText("coach@northvalley.example");
    tab.loginFields()->passwordField()->setText("coach-demo");
    test::RunningTask<void> signIn(tab.loginFields()->signIn());
    ASSERT_TRUE(signIn.waitUntilDone());
    account.waitForOrganisation();
    test::SavingRig::settle();
    EXPECT_FALSE(tab.findChild<QLabel*>("cloud_login_hint"));
    EXPECT_FALSE(tab.loginFields());
    ASSERT_TRUE(tab.saveButton());
    EXPECT_TRUE(tab.organisationSelector());
    EXPECT_TRUE(tab.refreshButton());
    ASSERT_TRUE(tab.teamDropdown());
    // The athlete picker follows the choices without being rebuilt, so an open list stays.
    tab.teamDropdown()->openPopup();
    choices.setChosenAthlete(choices.athletesInChosenTeam().back().id);
    test::SavingRig::settle();
    ASSERT_TRUE(tab.teamDropdown());
    EXPECT_TRUE(tab.teamDropdown()->isPopupOpen());
    tab.teamDropdown()->closePopup();
}

TEST_F(CloudSavingTabTest, WithoutAnAthleteTheSaveButtonIsDisabled) {
    signIn("coach@northvalley.example", "coach-demo");
    CloudSavingTab tab(services());
    ASSERT_TRUE(tab.saveButton()->isEnabled());
    // The refresh gives way to a progress ring while the lists are fetched again.
    ASSERT_TRUE(tab.refreshButton());
    tab.refreshButton()->click();
    EXPECT_TRUE(account.organisation().isFetchingData());
    EXPECT_FALSE(tab.refreshButton());
    ASSERT_TRUE(test::AccountRig::waitUntil([&] { return tab.refreshButton() != nullptr; }));
    emit tab.athleteDropdown()->cleared();
    EXPECT_FALSE(choices.chosenAthlete());
    EXPECT_FALSE(tab.saveButton()->isEnabled());
}

// During the upload the save button shows the turning ring and cannot be pressed; after it the
// save icon is back.
TEST_F(CloudSavingTabTest, WhileUploadingTheButtonShowsTheRing) {
    signIn("coach@northvalley.example", "coach-demo");
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        rig.scope.load(Locale(language));
        rig.container.clearLoggedData();
        test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
        test::SuspendingCloudSaver upload;
        SavingServices s = services();
        s.cloudSaver = &upload;
        CloudSavingTab tab(s);
        tab.resize(400, 720);
        tab.show();
        test::SavingRig::saveScreenshot(tab, QStringLiteral("cloud_saving_tab_idle_") + language);
        QPushButton* button = tab.saveButton();
        ASSERT_TRUE(test::expectSaveRing(*button, false));

        test::RunningTask<void> run(tab.saveBtnClicked());
        ASSERT_TRUE(test::AccountRig::waitUntil([&] { return upload.isSaving(); }));
        CircularProgress* ring = test::expectSaveRing(*button, true);
        EXPECT_EQ(ring->color(), QColor::fromRgba(AppTheme::accent));
        EXPECT_FALSE(button->isEnabled());
        test::SavingRig::saveScreenshot(tab, QStringLiteral("cloud_saving_tab_busy_") + language);

        upload.release();
        ASSERT_TRUE(run.waitUntilDone());
        test::SavingRig::settle();
        test::expectSaveRing(*button, false);
        EXPECT_EQ(button->text(), "");
        rig.host.closeAllDialogs();
    }
}

TEST_F(CloudSavingTabTest, ABalanceTrialOffersTheTagsAndKeepsTheChosenOnes) {
    signIn("coach@northvalley.example", "coach-demo");
    CloudSavingTab tab(services());
    EXPECT_FALSE(tab.tagDropdown());
    choices.setPickedAnalysisType(AnalysisType::centerOfPressure);
    test::SavingRig::settle();
    ASSERT_TRUE(tab.tagDropdown());
    test::RunningTask<void> change(
        tab.tagDropdown()->changeSelection(QStringList{"tag-baseline", "tag-pre"}));
    ASSERT_TRUE(change.waitUntilDone());
    EXPECT_EQ(tab.selectedTagIds(), QStringList({"tag-baseline", "tag-pre"}));
    EXPECT_EQ(tab.tagDropdown()->shownTagIds(), QStringList({"tag-baseline", "tag-pre"}));
    tab.resize(400, 600);
    test::SavingRig::saveScreenshot(tab, "cloud_saving_tab_balance");
    choices.setPickedAnalysisType(AnalysisType::jump);
    test::SavingRig::settle();
    EXPECT_FALSE(tab.tagDropdown());
    // The choice stays with the tab for the next time the balance trial is picked.
    EXPECT_EQ(tab.selectedTagIds(), QStringList({"tag-baseline", "tag-pre"}));
}

// A recording (in the cloud or a workbook) names its device by the serial the device has; a
// plate whose USB bridge reports none (the link holds "?" in its place) is recorded with the
// empty text recordings hold for none.
TEST_F(CloudSavingTabTest, ARecordingKeepsTheSerialOnlyOfADeviceThatHasOne) {
    const struct {
        const char* serial;
        const char* recorded;
    } cases[] = {{"PL-R010125-01", "PL-R010125-01"}, {"?", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        auto plate = test::savingPlate();
        plate->serialNumber = c.serial;
        test::logPlateSamples(rig.container, plate, 20, false);
        const Recording recording = SavingFlow::recordingOf(
            services(), "athlete-1", "", std::nullopt, std::nullopt, std::nullopt, {});
        EXPECT_EQ(recording.deviceSerialNumber, c.recorded);
    }
}

TEST_F(CloudSavingTabTest, ACoachSavesTheJumpsOnceAndTheDialogCloses) {
    signIn("coach@northvalley.example", "coach-demo");
    CloudSavingTab tab(services());
    ASSERT_TRUE(tab.teamDropdown());
    ASSERT_TRUE(tab.athleteDropdown());
    auto* user = tab.findChild<QLabel*>("cloud_logged_in_as");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->text(), "Logged in as: coach@northvalley.example");
    ASSERT_TRUE(choices.chosenAthlete());
    EXPECT_TRUE(tab.saveButton()->isEnabled());
    tab.commentField()->setPlainText("  as typed ");
    tab.resize(400, 520);
    test::SavingRig::saveScreenshot(tab, "cloud_saving_tab");

    save(tab);
    EXPECT_TRUE(rig.host.errorDialogs().empty()) << rig.host.errorDialogs().join("|").toStdString();
    ASSERT_EQ(saver.saved.size(), 1u);
    const Recording& recording = saver.saved[0];
    EXPECT_EQ(recording.athleteId, choices.chosenAthlete()->id);
    EXPECT_EQ(recording.comment, "  as typed ");
    EXPECT_EQ(recording.channelAmount, 2);
    EXPECT_EQ(recording.deviceType, DeviceType::plate);
    EXPECT_EQ(recording.deviceSerialNumber, "PL-R010125-01");
    EXPECT_EQ(recording.firmwareVersion, "1.6.0");
    EXPECT_EQ(recording.sampleRate, 960.0);
    EXPECT_EQ(recording.appVersion, "2.8.0");
    EXPECT_EQ(recording.organisationId,
              account.organisation().activeOrganisationId().toStdString());
    EXPECT_EQ(recording.teamId, choices.chosenAthlete()->teamId);
    EXPECT_TRUE(recording.teamName && !recording.teamName->empty());
    ASSERT_TRUE(recording.jumpAnalysis);
    EXPECT_EQ(recording.jumpAnalysis->jumps.size(), 2u);
    EXPECT_FALSE(recording.exerciseName);

    EXPECT_TRUE(rig.container.savedToCloud());
    EXPECT_FALSE(rig.choices->lastSaveWasExcel());
    EXPECT_TRUE(rig.host.history().contains(QStringLiteral("close ") + SavingFlow::dialogName));
    EXPECT_EQ(rig.returnedToFirstPage, 1);
    const auto opened = rig.host.dialogs().size();
    rig.clock.advance(300ms);
    test::SavingRig::settle();
    ASSERT_EQ(rig.host.dialogs().size(), opened + 1);
    EXPECT_EQ(rig.host.dialogs().back().name, CloudSavingTab::successDialogName);

    // The same data again: said so, nothing sent.
    CloudSavingTab again(services());
    save(again);
    EXPECT_EQ(saver.calls, 1);
    ASSERT_EQ(rig.host.errorDialogs().size(), 1);
    EXPECT_EQ(rig.host.errorDialogs()[0], "Data already saved to cloud");
}

TEST_F(CloudSavingTabTest, ClosingTheDialogDuringTheUploadLosesNothing) {
    signIn("coach@northvalley.example", "coach-demo");
    test::loadIsometricDefinitions();
    IsometricTrial kept = test::isometricTrial({});
    kept.pathToRawCsv = "raw/kept.csv";
    struct Row {
        const char* name;
        AnalysisType type;
    };
    for (const Row& row :
         {Row{"jump", AnalysisType::jump}, Row{"pogo", AnalysisType::pogo},
          Row{"golf", AnalysisType::golf}, Row{"balance", AnalysisType::centerOfPressure},
          Row{"isometric", AnalysisType::isometric}}) {
        SCOPED_TRACE(row.name);
        rig.container.clearLoggedData();
        test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
        rig.results.pogo = test::pogoResults(3);
        rig.results.copTrial = test::balanceTrial();
        rig.results.isometrics.emplace(std::vector<IsometricTrial>{kept}, std::nullopt, 2,
                                       std::string("Mid-thigh pull"), std::nullopt);
        rig.results.savedIsometrics.clear();
        rig.results.golfSwings = {std::make_shared<GolfSwingResult>(Date{}, GolfMetricTable(),
                                                                    GolfAnnotations(true, 1.0, 3.0),
                                                                    nullptr, GolfSwingSeries{})};
        // The kept trial's file is one the coach's record of the recording holds.
        rig.uploads.confirmFilesHeld(rig.container.recordingNumber(),
                                     account.auth().currentUser()->localId(), {"raw/kept.csv"});
        choices.setPickedAnalysisType(row.type);
        test::SavingRig::settle();
        test::SuspendingCloudSaver upload;
        SavingServices s = services();
        s.cloudSaver = &upload;
        auto* tab = new CloudSavingTab(s);
        test::RunningTask<void> run(tab->saveBtnClicked());
        ASSERT_TRUE(test::AccountRig::waitUntil([&] { return upload.isSaving(); }));
        // The saving dialog dismissed by a click outside: the tab goes with it.
        delete tab;
        upload.release();
        ASSERT_TRUE(run.waitUntilDone());
        EXPECT_FALSE(run.failed()) << run.errorText();
        ASSERT_EQ(upload.saved.size(), 1u);
        EXPECT_TRUE(rig.container.savedToCloud());
        if (row.type == AnalysisType::isometric) {
            ASSERT_EQ(rig.results.savedIsometrics.size(), 1u);
            ASSERT_EQ(rig.results.savedIsometrics[0].trials.size(), 1u);
            EXPECT_EQ(rig.results.savedIsometrics[0].trials[0].pathToRawCsv, "raw/kept.csv");
            // A plate's recording carries the chosen exercise, or the empty text.
            ASSERT_TRUE(upload.saved[0].exerciseName.has_value());
        } else {
            EXPECT_TRUE(rig.results.savedIsometrics.empty());
        }
        // The recording carries its own analysis, whatever happened to the tab.
        if (row.type == AnalysisType::golf) {
            ASSERT_TRUE(upload.saved[0].golfAnalysis);
            EXPECT_EQ(upload.saved[0].golfAnalysis->swings.size(), 1u);
        }
    }
}

// What the coach sets on the results page while the upload runs is not in the cloud's record,
// and nothing overwrites it: once the save has succeeded the live records keep the tags set
// meanwhile and take only the files the upload stored; the recording stays unsaved, with its
// comment, and says so, and the next press carries the tags under the same save key, so that the
// cloud's one record gets them.
TEST_F(CloudSavingTabTest, WhatIsSetWhileTheUploadRunsStaysAndTheNextPressStoresIt) {
    signIn("coach@northvalley.example", "coach-demo");
    for (const AnalysisType type : {AnalysisType::jump, AnalysisType::pogo}) {
        SCOPED_TRACE(toString(type));
        rig.container.clearLoggedData();
        test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
        rig.results.jumps = test::twoJumpsToSave();
        rig.results.pogo = test::pogoResults(3);
        choices.setPickedAnalysisType(type);
        test::SavingRig::settle();
        test::SuspendingCloudSaver upload;
        SavingServices s = services();
        s.cloudSaver = &upload;
        CloudSavingTab tab(s);
        tab.commentField()->setPlainText(QStringLiteral("Before the season"));
        test::RunningTask<void> run(tab.saveBtnClicked());
        ASSERT_TRUE(test::AccountRig::waitUntil([&] { return upload.isSaving(); }));
        // The upload names its files in what it sends; the coach tags the live record.
        const auto trialsOf = [&](Recording& recording) {
            std::vector<ResultTrial*> trials = recording.resultTrials();
            return trials;
        };
        std::vector<ResultTrial*> live;
        if (type == AnalysisType::jump) {
            for (const auto& jump : rig.results.jumps)
                live.push_back(jump.get());
        } else {
            live.push_back(rig.results.pogo.get());
        }
        std::vector<ResultTrial*> sent = trialsOf(upload.saved[0]);
        ASSERT_EQ(sent.size(), live.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            sent[i]->pathToRawCsv = "raw/" + std::to_string(i) + ".csv";
            live[i]->tags = {"tag-baseline"};
        }
        const auto messages = rig.host.successDialogs().size();
        upload.release();
        ASSERT_TRUE(run.waitUntilDone());
        EXPECT_FALSE(rig.container.savedToCloud());
        // Said in a notice that stays until the coach closes it.
        ASSERT_EQ(rig.host.successDialogs().size(), messages + 1);
        EXPECT_EQ(rig.host.successDialogs().back().toStdString(),
                  AppLocalizations::of()->savedWithLaterChanges());
        EXPECT_TRUE(rig.host.errorDialogs().isEmpty());
        for (std::size_t i = 0; i < live.size(); ++i) {
            EXPECT_EQ(live[i]->pathToRawCsv, sent[i]->pathToRawCsv);
            EXPECT_TRUE(sent[i]->tags.empty());
            EXPECT_EQ(live[i]->tags, std::vector<std::string>{"tag-baseline"});
        }
        EXPECT_EQ(tab.commentField()->toPlainText(), "Before the season");

        // The next press stores the tags in the same record, with the comment; then it is saved.
        test::RunningTask<void> again(tab.saveBtnClicked());
        ASSERT_TRUE(test::AccountRig::waitUntil([&] { return upload.isSaving(); }));
        ASSERT_EQ(upload.keys.size(), 2u);
        EXPECT_EQ(upload.keys[1].key, upload.keys[0].key);
        EXPECT_EQ(upload.keys[1].attempt, 2);
        EXPECT_EQ(upload.saved[1].comment, "Before the season");
        for (ResultTrial* trial : trialsOf(upload.saved[1])) {
            EXPECT_EQ(trial->tags, std::vector<std::string>{"tag-baseline"});
            EXPECT_TRUE(trial->pathToRawCsv);
        }
        upload.release();
        ASSERT_TRUE(again.waitUntilDone());
        EXPECT_TRUE(rig.container.savedToCloud());
        for (ResultTrial* trial : live)
            EXPECT_EQ(trial->tags, std::vector<std::string>{"tag-baseline"});
        rig.host.closeAllDialogs();
    }
}

TEST_F(CloudSavingTabTest, FailuresAndNothingToSaveKeepTheDataUnsaved) {
    signIn("coach@northvalley.example", "coach-demo");
    struct Case {
        const char* failure;
        bool jumps;
        const char* shown;
    };
    for (const Case& c : {Case{"Exception: Unauthorized", true, "Failed to save (Unauthorized)"},
                          Case{"Permission denied", true, "Failed to save (Permission denied)"},
                          Case{"", false, "Nothing to save"}}) {
        rig.results.jumps = c.jumps ? test::twoJumpsToSave() : decltype(rig.results.jumps){};
        saver.failure = *c.failure ? std::optional<std::string>(c.failure) : std::nullopt;
        CloudSavingTab tab(services());
        save(tab);
        EXPECT_EQ(rig.host.errorDialogs().back(), c.shown);
        EXPECT_FALSE(rig.container.savedToCloud()) << c.shown;
        EXPECT_EQ(rig.returnedToFirstPage, 0) << c.shown;
        EXPECT_TRUE(tab.saveButton()->isEnabled()) << c.shown;
    }
    EXPECT_TRUE(saver.saved.empty());
    // The two failures of the cloud are reported; nothing to save is not a failure.
    ASSERT_EQ(crashReports.reports.size(), 2u);
    EXPECT_EQ(crashReports.reports[0].message, "Exception: Unauthorized");
}

TEST_F(CloudSavingTabTest, AnAthleteAccountSeesOnlyItsOwnAthlete) {
    signIn("maya@northvalley.example", "athlete-demo");
    CloudSavingTab tab(services());
    EXPECT_FALSE(tab.teamDropdown());
    EXPECT_FALSE(tab.athleteDropdown());
    ASSERT_TRUE(tab.athleteBox());
    EXPECT_EQ(tab.athleteBox()->text(), "Maya Lindqvist");
}

// The organisation provider's own save, as the application hands it to the tab.
class ProviderRecordingSaver final : public CloudRecordingSaver {
  public:
    explicit ProviderRecordingSaver(OrganisationProvider& organisation)
        : organisation_(organisation) {}
    QCoro::Task<> addNewRecording(Recording recording, RecordingSaveKey saveKey) override {
        co_await organisation_.addNewRecording(std::move(recording), std::move(saveKey));
    }
    bool isSaving() const override { return organisation_.isSaving(); }
    QObject* saveOwner() override { return &organisation_.saveOwner(); }

  private:
    OrganisationProvider& organisation_;
};

// Three jumps of the plate, each with its raw forces (from `level` newtons on), a second apart.
std::vector<std::shared_ptr<SingleJumpResult>> threeJumpsWithRawData(double level0 = 700.0) {
    std::vector<std::shared_ptr<SingleJumpResult>> jumps;
    for (int i = 0; i < 3; ++i) {
        const nlohmann::ordered_json map = {{"jump_type", "cmj"},
                                            {"plot_annotations", {{"jump_type", "cmj"}}},
                                            {"metric_table", nlohmann::ordered_json::object()}};
        auto jump = std::make_shared<SingleJumpResult>(
            SingleJumpResult::fromJson(map, i, false, "PL-R010125-01", "2.8.0", 960,
                                       Date(std::chrono::seconds(1'715'000'000 + 5 * i))));
        const double level = level0 + i;
        jump->setRawData(std::make_shared<RawData>(
            std::vector<double>{level, level + 1}, std::vector<double>{level / 2, level / 2 + 1},
            std::vector<double>{level * 1.5, level * 1.5 + 2}, 960));
        jumps.push_back(std::move(jump));
    }
    return jumps;
}

// Three jumps of one recording as the live analysis dates them: one date for all.
std::vector<std::shared_ptr<SingleJumpResult>> threeJumpsOfOneDate(std::chrono::seconds later = 0s,
                                                                   double level0 = 700.0) {
    std::vector<std::shared_ptr<SingleJumpResult>> jumps = threeJumpsWithRawData(level0);
    const Date date = jumps.front()->date + later;
    for (const auto& jump : jumps)
        jump->date = date;
    return jumps;
}

// The tab saving through the organisation provider to vg-cloud, with the replies vg-cloud
// is told to give.
class CloudSavingTabAgainstCloudTest : public CloudSavingTabTest {
  protected:
    explicit CloudSavingTabAgainstCloudTest(const QString& seed = QString::fromUtf8(VG_DEMO_SEED))
        : CloudSavingTabTest(seed) {
        rig.results.jumps = threeJumpsWithRawData();
    }

    SavingServices cloudServices() {
        SavingServices s = services();
        s.cloudSaver = &providerSaver;
        return s;
    }

    cloud::RecordingTable& stored() { return account.cloud.server().recordings(); }

    ProviderRecordingSaver providerSaver{account.organisation()};
};

TEST_F(CloudSavingTabAgainstCloudTest, ACoachStoresTheThreeJumpsWithTheirRawFiles) {
    signIn("coach@northvalley.example", "coach-demo");
    const int before = stored().recordingCount();
    CloudSavingTab tab(cloudServices());
    const std::string athlete = choices.chosenAthlete()->id;
    save(tab);
    EXPECT_TRUE(rig.host.errorDialogs().empty()) << rig.host.errorDialogs().join("|").toStdString();
    ASSERT_EQ(stored().recordingCount(), before + 1);
    const QJsonObject recording =
        QJsonDocument::fromJson(stored().recording(stored().recordingIds().last())->recording)
            .object();
    EXPECT_EQ(recording["athlete_id"].toString().toStdString(), athlete);
    const QJsonArray jumps = recording["jump_analysis"].toArray();
    ASSERT_EQ(jumps.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString path = jumps[i]["path_to_raw_csv"].toString();
        const QRegularExpression expected(
            QStringLiteral("^organisations/north-valley/athletes/%1/single_jumps_raw_data/"
                           "\\d{4}_\\d\\d_\\d\\d-\\d\\d_\\d\\d_\\d\\d_%2\\.csv$")
                .arg(QString::fromStdString(athlete))
                .arg(i));
        EXPECT_TRUE(expected.match(path).hasMatch()) << path.toStdString();
        EXPECT_TRUE(stored().object(path).has_value()) << path.toStdString();
    }

    // The dialog closes, the app is back on its first page, the success dialog follows.
    EXPECT_TRUE(rig.container.savedToCloud());
    EXPECT_TRUE(rig.host.history().contains(QStringLiteral("close ") + SavingFlow::dialogName));
    EXPECT_EQ(rig.returnedToFirstPage, 1);
    const auto opened = rig.host.dialogs().size();
    rig.clock.advance(299ms);
    test::SavingRig::settle();
    EXPECT_EQ(rig.host.dialogs().size(), opened);
    rig.clock.advance(1ms);
    test::SavingRig::settle();
    ASSERT_EQ(rig.host.dialogs().size(), opened + 1);
    EXPECT_EQ(rig.host.dialogs().back().name, CloudSavingTab::successDialogName);

    // A second save says so and sends nothing.
    const int calls = account.requestsTo("save_recording");
    CloudSavingTab again(cloudServices());
    save(again);
    EXPECT_EQ(rig.host.errorDialogs().value(0), "Data already saved to cloud");
    EXPECT_EQ(account.requestsTo("save_recording"), calls);
}

// The movement analysis saves what its mode shows: the swings in golf-swing mode, the jumps
// otherwise, whatever else the live results hold.
TEST_F(CloudSavingTabAgainstCloudTest, AMovementRecordingIsStoredAsItsModeShowsIt) {
    signIn("coach@northvalley.example", "coach-demo");
    for (int i = 0; i < 2; ++i)
        rig.results.golfSwings.push_back(std::make_shared<GolfSwingResult>(
            Date(std::chrono::seconds(1'715'000'000 + i)), GolfMetricTable(),
            GolfAnnotations(true, 1.0, 3.0), nullptr, GolfSwingSeries{}));
    struct Case {
        const char* name;
        MovementAnalysisMode mode;
        const char* stored;
        const char* absent;
        int trials;
    };
    const Case cases[] = {
        {"golf swing", MovementAnalysisMode::golfSwing, "golf_analysis", "jump_analysis", 2},
        {"jumps", MovementAnalysisMode::none, "jump_analysis", "golf_analysis", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.container.clearLoggedData();
        test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
        choices.setPickedAnalysisType(AnalysisType::movement);
        choices.setMovementAnalysisMode(c.mode);
        test::SavingRig::settle();
        const int before = stored().recordingCount();
        CloudSavingTab tab(cloudServices());
        save(tab);
        ASSERT_TRUE(rig.container.savedToCloud())
            << rig.host.errorDialogs().join("|").toStdString();
        ASSERT_EQ(stored().recordingCount(), before + 1);
        const QJsonObject record =
            QJsonDocument::fromJson(stored().recording(stored().recordingIds().last())->recording)
                .object();
        EXPECT_EQ(record[c.stored].toArray().size(), c.trials);
        EXPECT_TRUE(record[c.absent].isNull() || record[c.absent].isUndefined());
        rig.host.closeAllDialogs();
    }
}

TEST_F(CloudSavingTabAgainstCloudTest, RefusedAndLostSavesSayWhyAndKeepTheDataUnsaved) {
    signIn("coach@northvalley.example", "coach-demo");
    struct Case {
        const char* name;
        QJsonObject fault;
        const char* shown;
        // The calls of the press: a refusal the press cures by sending every file is met twice.
        int calls = 1;
    };
    const Case cases[] = {
        {"401",
         {{"status", 401}, {"body", QJsonObject{{"error", "unauthenticated"}}}},
         "Failed to save (Authentication failed. Please log in again.)"},
        {"403",
         {{"status", 403}, {"body", QJsonObject{{"error", "permission-denied"}}}},
         "Failed to save (Permission denied. Please check your login and try again.)"},
        {"500",
         {{"status", 500}, {"body", QJsonObject{{"error", "internal"}}}},
         "Failed to save (Failed to save data. Please try again or contact support.)"},
        {"time-out", {{"action", "hang"}}, kNotConfirmed},
        // Refusals another press does not cure never ask for one.
        {"a file of another recording",
         {{"status", 409},
          {"body", QJsonObject{{"error",
                                "already-exists: storagePath organisations/x/a.csv is a "
                                "file of another recording"}}}},
         "Failed to save (the cloud holds a file of another recording under the name of one of "
         "this recording's files; saving again does not change that. Please contact support.)"},
        {"a file not held",
         {{"status", 400},
          {"body", QJsonObject{{"error",
                                "invalid-argument: the recording names raw-data file "
                                "organisations/x/a.csv, which the save neither carries "
                                "nor holds for the recording"}}}},
         "Failed to save (the recording names a raw-data file that the cloud does not hold for "
         "it; saving again does not change that. Please contact support.)",
         2},
    };
    const int before = stored().recordingCount();
    int calls = account.requestsTo("save_recording");
    for (const Case& c : cases) {
        QJsonObject fault = c.fault;
        fault["path"] = "save_recording";
        fault["times"] = c.calls;
        account.cloud.addFault(fault);
        CloudSavingTab tab(cloudServices());
        test::RunningTask<void> saving(tab.saveBtnClicked());
        ASSERT_TRUE(account.waitForRequests("save_recording", calls + c.calls)) << c.name;
        calls += c.calls;
        // The call has 60 s as a whole; the other replies come at once.
        if (c.fault.contains("action")) {
            test::SavingRig::settle();
            EXPECT_FALSE(saving.isDone());
            account.passTime(60s);
        }
        ASSERT_TRUE(saving.waitUntilDone()) << c.name;
        ASSERT_FALSE(rig.host.errorDialogs().isEmpty()) << c.name;
        EXPECT_EQ(rig.host.errorDialogs().back().toStdString(), c.shown) << c.name;
        EXPECT_FALSE(rig.container.savedToCloud()) << c.name;
        EXPECT_EQ(rig.returnedToFirstPage, 0) << c.name;
        EXPECT_TRUE(tab.saveButton()->isEnabled()) << c.name;
        // The jumps keep no storage path of the failed save.
        for (const auto& jump : rig.results.jumps)
            EXPECT_FALSE(jump->pathToRawCsv.has_value()) << c.name;
    }
    EXPECT_EQ(stored().recordingCount(), before);
    EXPECT_EQ(crashReports.reports.size(), std::size(cases));
    // The same save succeeds once the cloud answers again.
    CloudSavingTab tab(cloudServices());
    save(tab);
    EXPECT_EQ(stored().recordingCount(), before + 1);
    EXPECT_TRUE(rig.container.savedToCloud());
}

// A save whose reply is lost (cut short, or later than the client waits) although vg-cloud
// stored it; then the coach's edits and a second press. The tab says the save was not
// confirmed, marks nothing, and the second press leaves the one record holding the edits.
class CloudLostReplyTest : public CloudSavingTabAgainstCloudTest {
  protected:
    using CloudSavingTabAgainstCloudTest::CloudSavingTabAgainstCloudTest;

    // One kind of save: its results, the coach's edits between the presses, and what the
    // stored record and the live results then hold.
    struct Kind {
        const char* name;
        AnalysisType type;
        std::function<void()> record;
        std::function<void(CloudSavingTab&)> edit;
        std::function<void(const QJsonObject&)> expectEdited;
    };

    struct Loss {
        const char* name;
        QJsonObject fault;
    };

    SavingServices lostReplyServices() {
        SavingServices s = cloudServices();
        s.copConditions = &conditions;
        return s;
    }

    // Presses save while the cloud's reply is lost; returns once the tab has shown its outcome
    // and the cloud has stored the recording.
    void pressWithTheReplyLost(CloudSavingTab& tab, const Loss& loss) {
        const int before = stored().recordingCount();
        ASSERT_NO_FATAL_FAILURE(pressLosingTheReply(tab, loss.fault));
        ASSERT_TRUE(
            test::AccountRig::waitUntil([&] { return stored().recordingCount() == before + 1; }));
    }

    // Presses save while vg-cloud handles the save as `loss` says (once, unless it gives
    // "times") and its reply does not reach the client; returns once the tab has said that the
    // cloud did not confirm the save and the time vg-cloud waits before a late answer is over.
    void pressLosingTheReply(CloudSavingTab& tab, const QJsonObject& loss) {
        QJsonObject fault = loss;
        fault["path"] = "save_recording";
        if (!fault.contains("times"))
            fault["times"] = 1;
        account.cloud.addFault(fault);
        const int calls = account.requestsTo("save_recording");
        const auto errors = rig.host.errorDialogs().size();
        test::RunningTask<void> saving(tab.saveBtnClicked());
        ASSERT_TRUE(account.waitForRequests("save_recording", calls + 1));
        if (fault["action"] == "pass") {
            // Stored after the client stopped waiting, which it does later for a larger body.
            test::SavingRig::settle();
            EXPECT_FALSE(saving.isDone());
            const std::chrono::milliseconds wait = test::AccountRig::saveWait(account.cloud);
            const std::chrono::milliseconds storedAfter(fault["delay_ms"].toInt());
            ASSERT_LT(wait, storedAfter);
            account.passTime(wait);
            ASSERT_TRUE(saving.waitUntilDone());
            rig.clock.advance(storedAfter - wait);
        }
        ASSERT_TRUE(saving.waitUntilDone());
        ASSERT_EQ(rig.host.errorDialogs().size(), errors + 1);
        EXPECT_EQ(rig.host.errorDialogs().back().toStdString(), kNotConfirmed);
        EXPECT_FALSE(rig.container.savedToCloud());
        EXPECT_TRUE(tab.saveButton()->isEnabled());
    }

    // Disables or enables again a tag of North Valley's library, as the portal does.
    void setTagEnabled(const QString& tag, bool enabled) {
        account.cloud.server().tree().write(
            {"organisations", "north-valley", "tag_library", tag, "enabled"}, enabled);
    }

    // A new recording of the plate with the results `record` puts in, picked as `type`.
    void recordAnew(const std::function<void()>& record, AnalysisType type) {
        rig.container.clearLoggedData();
        test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
        record();
        choices.setPickedAnalysisType(type);
        test::SavingRig::settle();
    }

    QJsonObject storedRecord(const QString& id) {
        return QJsonDocument::fromJson(stored().recording(id)->recording).object();
    }

    static QStringList jumpPaths(const QJsonObject& record) {
        QStringList paths;
        for (const QJsonValue& jump : record["jump_analysis"].toArray())
            paths << jump["path_to_raw_csv"].toString();
        return paths;
    }

    CopConditionsManager conditions{rig.prefs.preferences()};
    // The storage paths the lost save's record named.
    QStringList firstPaths;
};

TEST_F(CloudLostReplyTest, TheSecondPressStoresTheEditsInTheOneRecord) {
    signIn("coach@northvalley.example", "coach-demo");
    const std::vector<Kind> kinds{
        {"jumps", AnalysisType::jump, [this] { rig.results.jumps = threeJumpsWithRawData(); },
         [this](CloudSavingTab&) {
             // The second jump discarded, the first tagged.
             auto& jumps = rig.results.jumps;
             jumps[1]->isArchived = true;
             jumps.erase(jumps.begin() + 1);
             jumps[0]->tags = {"tag-baseline"};
         },
         [this](const QJsonObject& record) {
             const QJsonArray jumps = record["jump_analysis"].toArray();
             ASSERT_EQ(jumps.size(), 2);
             EXPECT_EQ(jumps[0]["tags"].toArray(), QJsonArray{"tag-baseline"});
             // Each stored file holds the forces of the jump that names it, and the live jumps
             // name the files stored for them.
             for (int i = 0; i < 2; ++i) {
                 const auto& live = rig.results.jumps[static_cast<std::size_t>(i)];
                 const QString path = jumps[i]["path_to_raw_csv"].toString();
                 const auto file = stored().object(path);
                 ASSERT_TRUE(file.has_value()) << path.toStdString();
                 EXPECT_EQ(file->content.toStdString(), live->rawData()->toCsvBytes());
                 EXPECT_EQ(live->pathToRawCsv, path.toStdString());
             }
             // The discarded jump's file is gone, with any other file only the lost save had.
             ASSERT_EQ(firstPaths.size(), 3);
             EXPECT_FALSE(stored().object(firstPaths[1]).has_value());
             const QStringList now = jumpPaths(record);
             for (const QString& path : firstPaths)
                 EXPECT_EQ(stored().object(path).has_value(), now.contains(path))
                     << path.toStdString();
         }},
        {"balance", AnalysisType::centerOfPressure,
         [this] { rig.results.copTrial = test::balanceTrial(); },
         [](CloudSavingTab& tab) {
             ASSERT_TRUE(tab.tagDropdown());
             test::RunningTask<void> change(
                 tab.tagDropdown()->changeSelection(QStringList{"tag-pre"}));
             ASSERT_TRUE(change.waitUntilDone());
         },
         [this](const QJsonObject& record) {
             const QJsonObject cop = record["cop_analysis"].toObject();
             EXPECT_EQ(cop["recording_comment"].toString(), "second");
             const QJsonArray trials = cop["cop_trials"].toArray();
             ASSERT_EQ(trials.size(), 1);
             EXPECT_EQ(trials[0]["tags"].toArray(), QJsonArray{"tag-pre"});
             EXPECT_EQ(rig.results.copTrial->tags, std::vector<std::string>{"tag-pre"});
         }},
        {"golf", AnalysisType::golf,
         [this] {
             rig.results.golfSwings.clear();
             for (int i = 0; i < 2; ++i)
                 rig.results.golfSwings.push_back(std::make_shared<GolfSwingResult>(
                     Date(std::chrono::seconds(1'715'000'000 + i)), GolfMetricTable(),
                     GolfAnnotations(true, 1.0, 3.0), nullptr, GolfSwingSeries{}));
         },
         [this](CloudSavingTab&) {
             // The second swing discarded.
             rig.results.golfSwings.pop_back();
         },
         [](const QJsonObject& record) { EXPECT_EQ(record["golf_analysis"].toArray().size(), 1); }},
        {"pogo", AnalysisType::pogo,
         [this] {
             rig.results.pogo = test::pogoResults(3);
             rig.results.pogoJumps = 3;
         },
         [this](CloudSavingTab&) { rig.results.pogo->tags = {"tag-pre"}; },
         [this](const QJsonObject& record) {
             const QJsonObject pogo = record["pogo_jump_analysis"].toObject();
             EXPECT_EQ(pogo["tags"].toArray(), QJsonArray{"tag-pre"});
             const QString path = pogo["path_to_raw_csv"].toString();
             EXPECT_TRUE(stored().object(path).has_value()) << path.toStdString();
             EXPECT_EQ(rig.results.pogo->pathToRawCsv, path.toStdString());
             EXPECT_EQ(rig.results.pogo->comment, "second");
         }},
    };
    const Loss losses[] = {
        {"cut short", {{"action", "truncate"}}},
        {"later than the client waits", {{"action", "pass"}, {"delay_ms", 90000}}},
    };
    for (const Kind& kind : kinds) {
        for (const Loss& loss : losses) {
            SCOPED_TRACE(std::string(kind.name) + ", " + loss.name);
            // A new recording of the kind, with its own key.
            recordAnew(kind.record, kind.type);
            CloudSavingTab tab(lostReplyServices());
            tab.commentField()->setPlainText("first");
            if (kind.type == AnalysisType::centerOfPressure) {
                test::RunningTask<void> tags(
                    tab.tagDropdown()->changeSelection(QStringList{"tag-baseline"}));
                ASSERT_TRUE(tags.waitUntilDone());
            }
            const int returned = rig.returnedToFirstPage;
            ASSERT_NO_FATAL_FAILURE(pressWithTheReplyLost(tab, loss));
            const QStringList ids = stored().recordingIds();
            firstPaths = jumpPaths(storedRecord(ids.last()));
            EXPECT_EQ(storedRecord(ids.last())["comment"].toString(), "first");
            EXPECT_EQ(rig.returnedToFirstPage, returned);
            if (kind.type == AnalysisType::jump)
                for (const auto& jump : rig.results.jumps)
                    EXPECT_FALSE(jump->pathToRawCsv.has_value());

            ASSERT_NO_FATAL_FAILURE(kind.edit(tab));
            tab.commentField()->setPlainText("second");
            const auto errors = rig.host.errorDialogs().size();
            save(tab);
            EXPECT_EQ(rig.host.errorDialogs().size(), errors)
                << rig.host.errorDialogs().join("|").toStdString();
            EXPECT_TRUE(rig.container.savedToCloud());
            EXPECT_EQ(rig.returnedToFirstPage, returned + 1);
            // The one record, never a second, holds the edits.
            EXPECT_EQ(stored().recordingIds(), ids);
            const QJsonObject record = storedRecord(ids.last());
            EXPECT_EQ(record["comment"].toString(), "second");
            kind.expectEdited(record);
            rig.host.closeAllDialogs();
            rig.clock.advance(300ms);
            test::SavingRig::settle();
            rig.host.closeAllDialogs();
        }
    }
}

// What the coach typed for a recording (the comment; a balance trial's tags) stays with it when
// the dialog closes after a refused or unconfirmed save: the dialog opened again shows it, and a
// press without typing stores it in the one record with the edits made since. Once the recording
// is saved, its dialog and the next recording's open empty.
TEST_F(CloudLostReplyTest, WhatTheCoachTypedStaysWithTheRecordingUntilItIsSaved) {
    signIn("coach@northvalley.example", "coach-demo");
    const QString comment = QStringLiteral("Felt heavy after travel");
    struct Typed {
        const char* name;
        AnalysisType type;
        std::function<void()> record;
        // The edit made with the dialog closed, and what the stored record then holds.
        std::function<void()> edit;
        std::function<void(const QJsonObject&)> expectStored;
    };
    const std::vector<Typed> kinds{
        {"jumps", AnalysisType::jump, [this] { rig.results.jumps = threeJumpsWithRawData(); },
         [this] {
             auto& jumps = rig.results.jumps;
             jumps[1]->isArchived = true;
             jumps.erase(jumps.begin() + 1);
         },
         [&](const QJsonObject& record) {
             EXPECT_EQ(record["comment"].toString(), comment);
             EXPECT_EQ(record["jump_analysis"].toArray().size(), 2);
         }},
        {"balance", AnalysisType::centerOfPressure,
         [this] { rig.results.copTrial = test::balanceTrial(); }, [] {},
         [&](const QJsonObject& record) {
             EXPECT_EQ(record["comment"].toString(), comment);
             const QJsonObject cop = record["cop_analysis"].toObject();
             EXPECT_EQ(cop["recording_comment"].toString(), comment);
             const QJsonArray trials = cop["cop_trials"].toArray();
             ASSERT_EQ(trials.size(), 1);
             EXPECT_EQ(trials[0]["tags"].toArray(), QJsonArray{"tag-baseline"});
         }},
    };
    const Loss losses[] = {
        {"refused", {{"status", 503}, {"body", QJsonObject{{"error", "unavailable"}}}}},
        {"cut short", {{"action", "truncate"}}},
    };
    for (const Typed& kind : kinds) {
        for (const Loss& loss : losses) {
            SCOPED_TRACE(std::string(kind.name) + ", " + loss.name);
            recordAnew(kind.record, kind.type);
            const int before = stored().recordingCount();
            {
                CloudSavingTab tab(lostReplyServices());
                QTest::keyClicks(tab.commentField(), comment);
                if (kind.type == AnalysisType::centerOfPressure) {
                    test::RunningTask<void> tags(
                        tab.tagDropdown()->changeSelection(QStringList{"tag-baseline"}));
                    ASSERT_TRUE(tags.waitUntilDone());
                }
                QJsonObject fault = loss.fault;
                fault["path"] = "save_recording";
                fault["times"] = 1;
                account.cloud.addFault(fault);
                const auto errors = rig.host.errorDialogs().size();
                save(tab);
                ASSERT_EQ(rig.host.errorDialogs().size(), errors + 1);
                EXPECT_FALSE(rig.container.savedToCloud());
            }
            // The dialog is closed; the coach edits the results and opens it again.
            rig.host.closeAllDialogs();
            kind.edit();
            test::SavingRig::settle();
            {
                CloudSavingTab tab(lostReplyServices());
                EXPECT_EQ(tab.commentField()->toPlainText(), comment);
                if (kind.type == AnalysisType::centerOfPressure)
                    EXPECT_EQ(tab.selectedTagIds(), QStringList{"tag-baseline"});
                const auto errors = rig.host.errorDialogs().size();
                save(tab);
                EXPECT_EQ(rig.host.errorDialogs().size(), errors)
                    << rig.host.errorDialogs().join("|").toStdString();
                ASSERT_TRUE(rig.container.savedToCloud());
                // One record, holding what the coach typed and the edit.
                ASSERT_EQ(stored().recordingCount(), before + 1);
                kind.expectStored(storedRecord(stored().recordingIds().last()));
            }
            rig.host.closeAllDialogs();
            rig.clock.advance(300ms);
            test::SavingRig::settle();
            rig.host.closeAllDialogs();
            // Saved: the recording's dialog starts empty, and so does the next recording's.
            for (int recording = 0; recording < 2; ++recording) {
                if (recording == 1) {
                    recordAnew(kind.record, kind.type);
                }
                CloudSavingTab tab(lostReplyServices());
                EXPECT_TRUE(tab.commentField()->toPlainText().isEmpty()) << recording;
                EXPECT_TRUE(tab.selectedTagIds().isEmpty()) << recording;
            }
        }
    }
}

// The lost reply is told in the language of the interface, as the catalogue has it.
TEST_F(CloudLostReplyTest, ALostReplyIsToldInEveryLanguage) {
    signIn("coach@northvalley.example", "coach-demo");
    for (const char* language :
         {"cs", "de", "en", "es", "fi", "fr", "it", "pl", "th", "tr", "zh", "zh_TW"}) {
        SCOPED_TRACE(language);
        rig.scope.load(Locale::parse(language));
        rig.container.clearLoggedData();
        test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
        CloudSavingTab tab(lostReplyServices());
        account.cloud.addFault(
            QJsonObject{{"path", "save_recording"}, {"action", "truncate"}, {"times", 1}});
        save(tab);
        const std::string expected = AppLocalizations::of()->cloudSaveNotConfirmed();
        ASSERT_FALSE(rig.host.errorDialogs().isEmpty());
        EXPECT_EQ(rig.host.errorDialogs().back().toStdString(), expected);
        EXPECT_FALSE(rig.container.savedToCloud());
        if (std::string(language) != "en")
            EXPECT_NE(expected, kNotConfirmed);
    }
    rig.scope.load(Locale("en"));
}

// After a change of organisation the lists hold the other organisation's athletes: a retry of a
// recording already saved under an athlete of the first names that athlete as the cloud does.
TEST_F(CloudLostReplyTest, ARetryInAnotherOrganisationNamesTheAthleteItIsSavedTo) {
    signIn("admin@vigrant.example", "admin-demo");
    OrganisationProvider& organisation = account.organisation();
    CloudSavingTab tab(lostReplyServices());
    const std::string firstOrganisation = organisation.activeOrganisationId().toStdString();
    ASSERT_TRUE(choices.chosenAthlete());
    const std::string athlete = choices.chosenAthlete()->name;
    ASSERT_NO_FATAL_FAILURE(pressWithTheReplyLost(tab, {"cut short", {{"action", "truncate"}}}));

    const QString other = QString::fromStdString(
        firstOrganisation == "north-valley" ? "harbour-city" : "north-valley");
    test::RunningTask<void> switching(organisation.switchOrganisation(other));
    ASSERT_TRUE(switching.waitUntilDone());
    account.waitForOrganisation();
    test::SavingRig::settle();
    ASSERT_TRUE(choices.chosenAthlete());
    for (const AthleteMetadata& listed : organisation.athletes())
        ASSERT_NE(listed.name, athlete);
    const int before = stored().recordingCount();
    save(tab);
    EXPECT_EQ(rig.host.errorDialogs().back().toStdString(),
              "This recording is already saved in the cloud, to " + athlete +
                  ". Nothing more was saved.");
    EXPECT_EQ(stored().recordingCount(), before);
    EXPECT_FALSE(rig.container.savedToCloud());
}

// A record holds exactly the tags shown for the organisation it is saved to. A tag chosen in
// North Valley's library (on the results page, or a balance trial's in the saving dialog), kept
// through a refused save, is neither shown nor stored once the organisation is switched to
// Harbour City or a Harbour City coach signs in, nor once it is disabled in the library and the
// library is loaded again; it is shown and stored again back in North Valley, and by another
// North Valley user.
TEST_F(CloudLostReplyTest, ARecordHoldsTheTagsShownForItsOrganisation) {
    test::loadIsometricDefinitions();
    struct Kind {
        const char* name;
        AnalysisType type;
        std::function<void()> record;
        // Tags the results as the results page or the saving dialog does.
        std::function<void(CloudSavingTab&)> tag;
        // The tags of every trial of the stored record, and of the live results.
        std::function<std::vector<QJsonArray>(const QJsonObject&)> storedTags;
        std::function<std::vector<std::string>()> liveTags;
    };
    const auto tagsOf = [](const QJsonArray& trials) {
        std::vector<QJsonArray> tags;
        for (const QJsonValue& trial : trials)
            tags.push_back(trial["tags"].toArray());
        return tags;
    };
    const std::vector<Kind> kinds{
        {"balance", AnalysisType::centerOfPressure,
         [this] { rig.results.copTrial = test::balanceTrial(); },
         [](CloudSavingTab& tab) {
             ASSERT_TRUE(tab.tagDropdown());
             test::RunningTask<void> change(
                 tab.tagDropdown()->changeSelection(QStringList{"tag-baseline"}));
             ASSERT_TRUE(change.waitUntilDone());
         },
         [=](const QJsonObject& record) {
             return tagsOf(record["cop_analysis"]["cop_trials"].toArray());
         },
         [this] { return rig.results.copTrial->tags; }},
        {"jumps", AnalysisType::jump, [this] { rig.results.jumps = threeJumpsWithRawData(); },
         [this](CloudSavingTab&) { rig.results.jumps[1]->tags = {"tag-baseline"}; },
         [=](const QJsonObject& record) { return tagsOf(record["jump_analysis"].toArray()); },
         [this] { return rig.results.jumps[1]->tags; }},
        {"pogo", AnalysisType::pogo,
         [this] {
             rig.results.pogo = test::pogoResults(3);
             rig.results.pogoJumps = 3;
         },
         [this](CloudSavingTab&) { rig.results.pogo->tags = {"tag-baseline"}; },
         [](const QJsonObject& record) {
             return std::vector<QJsonArray>{record["pogo_jump_analysis"]["tags"].toArray()};
         },
         [this] { return rig.results.pogo->tags; }},
        {"isometric", AnalysisType::isometric,
         [this] {
             rig.results.isometrics.emplace(std::vector<IsometricTrial>{test::isometricTrial({})},
                                            std::nullopt, 2, std::string("Mid-thigh pull"),
                                            std::nullopt);
             rig.results.peaks = 1;
         },
         [this](CloudSavingTab&) { rig.results.isometrics->trials[0].tags = {"tag-baseline"}; },
         [=](const QJsonObject& record) {
             return tagsOf(record["isometric_analysis"]["trials"].toArray());
         },
         [this] { return rig.results.isometrics->trials[0].tags; }},
    };
    struct Move {
        const char* name;
        // Who tags the recording, and who saves it after the refused save.
        std::pair<const char*, const char*> tagger;
        std::pair<const char*, const char*> saver;
        // The organisations switched to in turn before the save.
        std::vector<QString> switches;
        // What else happens before the save.
        std::function<void()> meanwhile;
        bool shown;
    };
    const std::pair<const char*, const char*> admin{"admin@vigrant.example", "admin-demo"};
    const std::vector<Move> moves{
        {"organisation switched", admin, admin, {"harbour-city"}, {}, false},
        {"switched and back", admin, admin, {"harbour-city", "north-valley"}, {}, true},
        {"another organisation's coach signs in",
         {"coach@northvalley.example", "coach-demo"},
         {"coach@harbourcity.example", "harbour-demo"},
         {},
         {},
         false},
        {"another user of the organisation signs in",
         {"coach@northvalley.example", "coach-demo"},
         {"owner@northvalley.example", "owner-demo"},
         {},
         {},
         true},
        {"the tag disabled in the library",
         {"coach@northvalley.example", "coach-demo"},
         {"coach@northvalley.example", "coach-demo"},
         {},
         [this] {
             setTagEnabled("tag-baseline", false);
             // Loaded again as the tag chooser's refresh does, after the load's delay.
             test::RunningTask<void> reload(account.tags().manualRefreshTagsHttp());
             account.passTime(TagsProvider::loadDelay);
             ASSERT_TRUE(reload.waitUntilDone());
             test::SavingRig::settle();
             ASSERT_EQ(account.tags().libraryState(), TagsProvider::LibraryState::loaded);
         },
         false},
    };
    const auto switchTo = [this](const QString& organisation) {
        test::RunningTask<void> switching(account.organisation().switchOrganisation(organisation));
        ASSERT_TRUE(switching.waitUntilDone());
        account.waitForOrganisation();
        test::SavingRig::settle();
        ASSERT_EQ(account.organisation().activeOrganisationId(), organisation);
        ASSERT_EQ(account.tags().organisationId(), organisation);
    };
    for (const Move& move : moves) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(move.name) + ", " + kind.name);
            signIn(move.tagger.first, move.tagger.second);
            if (account.organisation().activeOrganisationId() != "north-valley")
                ASSERT_NO_FATAL_FAILURE(switchTo(QStringLiteral("north-valley")));
            recordAnew(kind.record, kind.type);
            {
                CloudSavingTab tab(lostReplyServices());
                ASSERT_NO_FATAL_FAILURE(kind.tag(tab));
                account.cloud.addFault(QJsonObject{{"path", "save_recording"},
                                                   {"times", 1},
                                                   {"status", 503},
                                                   {"body", QJsonObject{{"error", "down"}}}});
                save(tab);
                ASSERT_FALSE(rig.container.savedToCloud());
            }
            rig.host.closeAllDialogs();
            if (move.saver != move.tagger) {
                account.signOut();
                test::SavingRig::settle();
                signIn(move.saver.first, move.saver.second);
            }
            for (const QString& organisation : move.switches)
                ASSERT_NO_FATAL_FAILURE(switchTo(organisation));
            if (move.meanwhile)
                ASSERT_NO_FATAL_FAILURE(move.meanwhile());
            const QString organisation = account.organisation().activeOrganisationId();
            const int before = stored().recordingCount();
            {
                CloudSavingTab tab(lostReplyServices());
                if (kind.type == AnalysisType::centerOfPressure)
                    EXPECT_EQ(tab.tagDropdown()->shownTagIds(),
                              move.shown ? QStringList{"tag-baseline"} : QStringList());
                save(tab);
                ASSERT_TRUE(rig.container.savedToCloud())
                    << rig.host.errorDialogs().join("|").toStdString();
            }
            ASSERT_EQ(stored().recordingCount(), before + 1);
            const QJsonObject record = storedRecord(stored().recordingIds().last());
            EXPECT_EQ(record["organisation_id"].toString(), organisation);
            const QJsonArray expected = move.shown ? QJsonArray{"tag-baseline"} : QJsonArray();
            bool tagged = false;
            for (const QJsonArray& tags : kind.storedTags(record)) {
                EXPECT_TRUE(tags.isEmpty() || tags == expected)
                    << QJsonDocument(tags).toJson().toStdString();
                tagged = tagged || !tags.isEmpty();
            }
            EXPECT_EQ(tagged, move.shown);
            // The live results keep the tag the coach set, stored or not: back in its
            // organisation it shows, and a save stores it there.
            EXPECT_EQ(kind.liveTags(), std::vector<std::string>{"tag-baseline"});
            rig.host.closeAllDialogs();
            rig.clock.advance(300ms);
            test::SavingRig::settle();
            rig.host.closeAllDialogs();
            account.signOut();
            test::SavingRig::settle();
            setTagEnabled("tag-baseline", true);
        }
    }
}

// The coach's choice for a session of several sets, through the real picker, and the record
// each save stores at vg-cloud.
class CloudSessionChoiceTest : public CloudSavingTabAgainstCloudTest {
  protected:
    static void choose(SearchableDropdown* dropdown, const QString& text) {
        ASSERT_TRUE(dropdown);
        const auto& items = dropdown->items();
        const auto found = std::find_if(items.begin(), items.end(),
                                        [&](const auto& item) { return item.text == text; });
        ASSERT_NE(found, items.end()) << text.toStdString();
        dropdown->choose(static_cast<int>(found - items.begin()));
    }

    void chooseLeo(CloudSavingTab& tab) {
        choose(tab.teamDropdown(), QStringLiteral("Sprinters"));
        choose(tab.athleteDropdown(), QStringLiteral("Leo Marchetti"));
        ASSERT_EQ(choices.chosenAthlete()->id, "ath-leo");
    }

    // Saves the next set (a new recording of the same results) and gives the stored record.
    QJsonObject saveSet(CloudSavingTab& tab) {
        rig.container.clearLoggedData();
        test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
        const int before = stored().recordingCount();
        save(tab);
        EXPECT_EQ(stored().recordingCount(), before + 1)
            << rig.host.errorDialogs().join("|").toStdString();
        return QJsonDocument::fromJson(
                   stored().recording(stored().recordingIds().last())->recording)
            .object();
    }

    void advancePoll() {
        rig.clock.advance(30s);
        test::SavingRig::settle();
    }
};

TEST_F(CloudSessionChoiceTest, AnAthleteRenamedInThePortalGetsEverySetOfTheSession) {
    signIn("coach@northvalley.example", "coach-demo");
    CloudSavingTab tab(cloudServices());
    chooseLeo(tab);
    account.cloud.server().tree().write(
        {"organisations", "north-valley", "athlete_metadata", "ath-leo", "name"},
        QStringLiteral("Leo Marchetti-Rossi"));
    advancePoll();
    ASSERT_TRUE(test::AccountRig::waitUntil([&] {
        const auto& athletes = account.organisation().athletes();
        return std::any_of(athletes.begin(), athletes.end(),
                           [](const auto& a) { return a.name == "Leo Marchetti-Rossi"; });
    }));

    // The first set's own saving flag is a change of the organisation; the second set still
    // goes to Leo, shown under his new name.
    EXPECT_EQ(saveSet(tab)["athlete_id"].toString().toStdString(), "ath-leo");
    test::SavingRig::settle();
    EXPECT_EQ(tab.athleteDropdown()->shownText().toStdString(), "Leo Marchetti-Rossi");
    const QJsonObject second = saveSet(tab);
    EXPECT_EQ(second["athlete_id"].toString().toStdString(), "ath-leo");
    EXPECT_EQ(second["team_name"].toString().toStdString(), "Sprinters");
}

TEST_F(CloudSessionChoiceTest, WhileTheListsAreFetchedThePickerShowsNobodyAndNothingIsSaved) {
    signIn("coach@northvalley.example", "coach-demo");
    CloudSavingTab tab(cloudServices());
    chooseLeo(tab);
    EXPECT_TRUE(tab.saveButton()->isEnabled());
    account.cloud.addFault(QJsonObject{{"path", "/north-valley/teams.json"},
                                       {"action", "pass"},
                                       {"delay_ms", 2000},
                                       {"times", 1}});
    ASSERT_TRUE(tab.refreshButton());
    const int teamReads = account.requestsTo("/north-valley/teams.json");
    tab.refreshButton()->click();
    // The clock moves only once vg-cloud holds the read: its delay runs from the read's arrival.
    ASSERT_TRUE(account.waitForRequests("/north-valley/teams.json", teamReads + 1));
    test::SavingRig::settle();
    EXPECT_TRUE(account.organisation().isFetchingData());
    EXPECT_TRUE(tab.athletePicker()->showsProgressOnly());
    EXPECT_FALSE(tab.saveButton()->isEnabled());
    account.passTime(2s);
    ASSERT_TRUE(
        test::AccountRig::waitUntil([&] { return !account.organisation().isFetchingData(); }));
    test::SavingRig::settle();
    EXPECT_TRUE(tab.saveButton()->isEnabled());
    EXPECT_EQ(tab.athleteDropdown()->shownText().toStdString(), "Leo Marchetti");
}

TEST_F(CloudSessionChoiceTest, ARefusedListPollShowsAndSavesNobodyAndMovesNobody) {
    signIn("coach@northvalley.example", "coach-demo");
    for (const char* list : {"teams", "athlete_metadata"}) {
        SCOPED_TRACE(list);
        CloudSavingTab tab(cloudServices());
        chooseLeo(tab);
        account.cloud.addFault(
            QJsonObject{{"path", QStringLiteral("/north-valley/%1.json").arg(list)},
                        {"status", 503},
                        {"times", 1}});
        advancePoll();
        const bool teams = std::string(list) == "teams";
        ASSERT_TRUE(test::AccountRig::waitUntil([&] {
            return teams ? account.organisation().teams().empty()
                         : account.organisation().athletes().empty();
        }));
        test::SavingRig::settle();
        // The dialog shows nobody, and the disk icon cannot save to nobody.
        ASSERT_TRUE(tab.athletePicker()->noAthletesText());
        EXPECT_EQ(tab.athletePicker()->noTeamsText() != nullptr, teams);
        EXPECT_FALSE(tab.saveButton()->isEnabled());
        EXPECT_FALSE(choices.chosenAthlete().has_value());
        tab.resize(400, 720);
        tab.show();
        test::SavingRig::saveScreenshot(tab, QStringLiteral("cloud_saving_tab_refused_") + list);

        // Refresh brings the list back, and Leo with it.
        ASSERT_TRUE(tab.refreshButton());
        tab.refreshButton()->click();
        ASSERT_TRUE(test::AccountRig::waitUntil([&] {
            return !account.organisation().isFetchingData() &&
                   !account.organisation().teams().empty() &&
                   !account.organisation().athletes().empty();
        }));
        test::SavingRig::settle();
        ASSERT_TRUE(tab.athleteDropdown());
        EXPECT_EQ(tab.athleteDropdown()->shownText().toStdString(), "Leo Marchetti");
        EXPECT_EQ(tab.teamDropdown()->shownText().toStdString(), "Sprinters");
        EXPECT_TRUE(tab.saveButton()->isEnabled());
        const QJsonObject record = saveSet(tab);
        EXPECT_EQ(record["athlete_id"].toString().toStdString(), "ath-leo");
        EXPECT_EQ(record["team_id"].toString().toStdString(), "team-sprinters");
        EXPECT_EQ(record["team_name"].toString().toStdString(), "Sprinters");
    }
}

// The cloud tab while the lists of the demo organisation are polled, with the replies vg-cloud
// is told to give.
class CloudListPollTest : public CloudSessionChoiceTest {
  protected:
    static QString path(const char* list) {
        return QStringLiteral("/north-valley/%1.json").arg(QLatin1String(list));
    }
    int reads(const char* list) const { return account.requestsTo(path(list)); }
    void advance(std::chrono::milliseconds step) {
        rig.clock.advance(step);
        test::SavingRig::settle();
    }
    // Moves the clock a second at a time up to the next poll and takes in its replies: the
    // one after it comes 29 to 30 s from now, and the faults added next meet the refresh.
    void pollNow() {
        const int before = reads("teams");
        const auto polled = [&] {
            return reads("teams") > before ||
                   test::AccountRig::unfinishedReplies(path("teams")) > 0;
        };
        for (int second = 0; second <= 30 && !polled(); ++second)
            advance(1s);
        ASSERT_TRUE(polled());
        ASSERT_TRUE(test::AccountRig::waitForReplies("/north-valley/"));
    }
};

// The refresh of the cloud tab while list reads get no reply: each read ends when the
// database's silence limit runs out, as a refused poll does, and the ring gives way.
class CloudRefreshWithoutReplyTest : public CloudListPollTest {
  protected:
    void hang(const char* list) {
        account.cloud.addFault(QJsonObject{{"path", path(list)}, {"action", "hang"}, {"times", 1}});
    }
    // Presses the refresh and waits until vg-cloud holds its team read.
    void refresh(CloudSavingTab& tab) {
        const int teamReads = reads("teams");
        ASSERT_TRUE(tab.refreshButton());
        tab.refreshButton()->click();
        ASSERT_TRUE(account.waitForRequests(path("teams"), teamReads + 1));
        test::SavingRig::settle();
    }
    bool reported(const QString& text) const {
        const QJsonArray events = account.cloud.crashEvents();
        return std::any_of(events.begin(), events.end(), [&](const QJsonValue& event) {
            return event["exception"]["values"][0]["value"].toString() == text;
        });
    }
    bool fetching() { return account.organisation().isFetchingData(); }

    const QString noTeamReply =
        QStringLiteral("Failed to load all teams: Nothing received for %1 s")
            .arg(CloudDatabase::stallTimeout.count());
};

TEST_F(CloudRefreshWithoutReplyTest, ATeamReadWithoutReplyEndsTheRefreshAsARefusedPoll) {
    signIn("coach@northvalley.example", "coach-demo");
    CloudSavingTab tab(cloudServices());
    chooseLeo(tab);
    pollNow();
    hang("teams");
    refresh(tab);
    EXPECT_FALSE(tab.refreshButton());  // its ring
    EXPECT_FALSE(tab.saveButton()->isEnabled());
    advance(CloudDatabase::stallTimeout - 1ms);
    EXPECT_TRUE(fetching());

    // The read ends as a refused one: the team list has no answer, the failure is reported,
    // the ring goes, and Leo waits for the list.
    advance(1ms);
    ASSERT_TRUE(test::AccountRig::waitUntil([&] { return !fetching(); }));
    test::SavingRig::settle();
    EXPECT_TRUE(account.organisation().teamListFailed());
    EXPECT_TRUE(tab.refreshButton());
    EXPECT_TRUE(tab.athletePicker()->noTeamsText());
    EXPECT_FALSE(tab.saveButton()->isEnabled());
    EXPECT_TRUE(test::AccountRig::waitUntil([&] { return reported(noTeamReply); }));

    // The next poll brings the teams back, with Leo and the disk icon.
    advance(BaseOrganisationDataGetter::pollInterval - CloudDatabase::stallTimeout);
    ASSERT_TRUE(
        test::AccountRig::waitUntil([&] { return !account.organisation().teamListFailed(); }));
    test::SavingRig::settle();
    ASSERT_TRUE(tab.athleteDropdown());
    EXPECT_EQ(tab.athleteDropdown()->shownText().toStdString(), "Leo Marchetti");
    EXPECT_TRUE(tab.saveButton()->isEnabled());
    EXPECT_EQ(saveSet(tab)["athlete_id"].toString().toStdString(), "ath-leo");
}

// Two reads without reply: the refresh ends at twice the limit. The poll that falls due between
// them reads the teams again but starts no second read of the athletes, whose read is under way;
// the athletes are unread once it runs out, and the poll after it brings them back.
TEST_F(CloudRefreshWithoutReplyTest, TwoReadsWithoutReplyEndTheRefreshAndThePollAfterReadsAgain) {
    signIn("coach@northvalley.example", "coach-demo");
    CloudSavingTab tab(cloudServices());
    chooseLeo(tab);
    pollNow();
    hang("teams");
    hang("athlete_metadata");
    const int athleteReads = reads("athlete_metadata");
    refresh(tab);

    // The team read runs out; the athlete read after it hangs too.
    advance(CloudDatabase::stallTimeout);
    ASSERT_TRUE(
        test::AccountRig::waitUntil([&] { return account.organisation().teamListFailed(); }));
    ASSERT_TRUE(account.waitForRequests(path("athlete_metadata"), athleteReads + 1));
    EXPECT_TRUE(test::AccountRig::waitUntil([&] { return reported(noTeamReply); }));
    EXPECT_TRUE(fetching());
    EXPECT_FALSE(tab.saveButton()->isEnabled());

    // The poll meanwhile answers the teams; Leo is renamed in the portal, and the athlete read
    // under way goes on alone.
    account.cloud.server().tree().write(
        {"organisations", "north-valley", "athlete_metadata", "ath-leo", "name"},
        QStringLiteral("Leo Marchetti-Rossi"));
    advance(BaseOrganisationDataGetter::pollInterval - CloudDatabase::stallTimeout);
    ASSERT_TRUE(
        test::AccountRig::waitUntil([&] { return !account.organisation().teamListFailed(); }));
    ASSERT_TRUE(test::AccountRig::waitForReplies(path("exercises")));
    EXPECT_EQ(reads("athlete_metadata"), athleteReads + 1);
    EXPECT_EQ(test::AccountRig::unfinishedReplies(path("athlete_metadata")), 1);
    EXPECT_TRUE(fetching());

    // The athlete read runs out: the refresh ends, with the athletes unread.
    advance(2 * CloudDatabase::stallTimeout - BaseOrganisationDataGetter::pollInterval);
    ASSERT_TRUE(test::AccountRig::waitUntil([&] { return !fetching(); }));
    test::SavingRig::settle();
    EXPECT_TRUE(account.organisation().athleteListFailed());
    EXPECT_TRUE(tab.refreshButton());
    EXPECT_FALSE(tab.saveButton()->isEnabled());

    // The next poll brings them back, Leo renamed.
    advance(2 * BaseOrganisationDataGetter::pollInterval - 2 * CloudDatabase::stallTimeout);
    ASSERT_TRUE(test::AccountRig::waitUntil([&] {
        const auto& athletes = account.organisation().athletes();
        return !account.organisation().athleteListFailed() &&
               std::any_of(athletes.begin(), athletes.end(),
                           [](const auto& a) { return a.name == "Leo Marchetti-Rossi"; });
    }));
    test::SavingRig::settle();
    EXPECT_EQ(reads("athlete_metadata"), athleteReads + 2);
    ASSERT_TRUE(tab.athleteDropdown());
    EXPECT_EQ(tab.athleteDropdown()->shownText().toStdString(), "Leo Marchetti-Rossi");
    EXPECT_EQ(tab.teamDropdown()->shownText().toStdString(), "Sprinters");
    EXPECT_TRUE(tab.saveButton()->isEnabled());
}

// A list whose every read arrives slowly, over more than twice the database's silence limit, is
// read to its end: the refresh fills it, and the disk icon saves to Leo again.
TEST_F(CloudRefreshWithoutReplyTest, AListThatArrivesSlowlyFillsAndSaveComesBack) {
    signIn("coach@northvalley.example", "coach-demo");
    for (const char* list : {"teams", "athlete_metadata"}) {
        SCOPED_TRACE(list);
        CloudSavingTab tab(cloudServices());
        chooseLeo(tab);
        pollNow();
        const qsizetype size =
            cloud::jsonText(account.cloud.server().tree().read(
                                {"organisations", "north-valley", QString::fromLatin1(list)}))
                .size();
        const qsizetype perSecond = std::max<qsizetype>(1, size / 45);
        ASSERT_GT(std::chrono::seconds(size / perSecond), 2 * CloudDatabase::stallTimeout);
        account.cloud.addFault(QJsonObject{
            {"path", path(list)}, {"action", "slow"}, {"bytes_per_second", int(perSecond)}});
        refresh(tab);
        EXPECT_FALSE(tab.saveButton()->isEnabled());

        auto passed = 0s;
        while (fetching() && passed < 120s) {
            account.passTimeSlowly(1s);
            passed += 1s;
        }
        EXPECT_FALSE(fetching());
        EXPECT_GT(passed, 2 * CloudDatabase::stallTimeout);
        EXPECT_FALSE(account.organisation().teamListFailed());
        EXPECT_FALSE(account.organisation().athleteListFailed());
        test::SavingRig::settle();
        ASSERT_TRUE(tab.refreshButton());
        ASSERT_TRUE(tab.athleteDropdown());
        EXPECT_EQ(tab.athleteDropdown()->shownText().toStdString(), "Leo Marchetti");
        EXPECT_EQ(tab.teamDropdown()->shownText().toStdString(), "Sprinters");
        EXPECT_TRUE(tab.saveButton()->isEnabled());

        // The slow reads still under way end with their rule; then a save stores to Leo.
        account.cloud.clearFaults();
        account.passTimeSlowly(60s);
        EXPECT_EQ(saveSet(tab)["athlete_id"].toString().toStdString(), "ath-leo");
    }
}

// A list whose last read was refused says, in the language of the interface, that it could not
// be loaded and is tried again, not that there is none; the poll that reads it again brings the
// drop-downs back.
TEST_F(CloudListPollTest, AListThatCouldNotBeReadSaysSoInEveryLanguage) {
    signIn("coach@northvalley.example", "coach-demo");
    choices.setPickedAnalysisType(AnalysisType::isometric);
    OrganisationProvider& organisation = account.organisation();
    pollNow();
    for (const char* list : {"teams", "athlete_metadata", "exercises"})
        account.cloud.addFault(QJsonObject{{"path", path(list)}, {"status", 503}, {"times", 1}});
    pollNow();
    ASSERT_TRUE(test::AccountRig::waitUntil([&] {
        return organisation.teamListFailed() && organisation.athleteListFailed() &&
               organisation.exerciseListFailed();
    }));
    const std::string english[] = {"Teams could not be loaded. Trying again...",
                                   "Athletes could not be loaded. Trying again...",
                                   "Exercises could not be loaded. Trying again..."};
    for (const char* language :
         {"cs", "de", "en", "es", "fi", "fr", "it", "pl", "th", "tr", "zh", "zh_TW"}) {
        SCOPED_TRACE(language);
        rig.scope.load(Locale::parse(language));
        CloudSavingTab tab(cloudServices());
        const auto texts = AppLocalizations::of();
        QLabel* shown[] = {tab.athletePicker()->noTeamsText(),
                           tab.athletePicker()->noAthletesText(),
                           tab.exercisePicker()->noExercisesText()};
        const std::string expected[] = {texts->teamsNotLoaded(), texts->athletesNotLoaded(),
                                        texts->exercisesNotLoaded()};
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            ASSERT_TRUE(shown[row]);
            EXPECT_EQ(shown[row]->text().toStdString(), expected[row]);
            if (std::string(language) != "en")
                EXPECT_NE(expected[row], english[row]);
        }
        EXPECT_FALSE(tab.saveButton()->isEnabled());
        tab.resize(400, 720);
        tab.show();
        test::SavingRig::saveScreenshot(tab, QStringLiteral("cloud_saving_tab_lists_not_loaded_") +
                                                 QString::fromLatin1(language));
    }
    rig.scope.load(Locale("en"));

    CloudSavingTab tab(cloudServices());
    pollNow();
    ASSERT_TRUE(test::AccountRig::waitUntil([&] {
        return !organisation.teamListFailed() && !organisation.athleteListFailed() &&
               !organisation.exerciseListFailed();
    }));
    test::SavingRig::settle();
    EXPECT_FALSE(tab.athletePicker()->noTeamsText());
    EXPECT_FALSE(tab.athletePicker()->noAthletesText());
    EXPECT_FALSE(tab.exercisePicker()->noExercisesText());
    EXPECT_TRUE(tab.teamDropdown());
    EXPECT_TRUE(tab.athleteDropdown());
    EXPECT_TRUE(tab.exercisePicker()->dropdown());
}

// What an empty row says follows the list's last read: a first read that is refused, ends with
// the connection closed or gets a page that is no JSON leaves the lists unread (the athletes,
// shown by team, with the teams), until a poll reads them; a list read empty has none found.
TEST_F(CloudListPollTest, AnUnreadListIsToldApartFromAnEmptyOne) {
    choices.setPickedAnalysisType(AnalysisType::isometric);
    OrganisationProvider& organisation = account.organisation();
    const auto rowTexts = [](CloudSavingTab& tab) {
        const auto text = [](const QLabel* label) {
            return label ? label->text().toStdString() : std::string("(none)");
        };
        return std::vector<std::string>{text(tab.athletePicker()->noTeamsText()),
                                        text(tab.athletePicker()->noAthletesText()),
                                        text(tab.exercisePicker()->noExercisesText())};
    };
    const struct {
        const char* name;
        QJsonObject fault;
    } cases[] = {
        {"refused", {{"status", 503}}},
        {"connection closed", {{"action", "close"}}},
        {"no JSON", {{"action", "html"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* list : {"teams", "exercises"}) {
            QJsonObject fault = c.fault;
            fault["path"] = path(list);
            account.cloud.addFault(fault);
        }
        account.signIn("coach@northvalley.example", "coach-demo");
        ASSERT_TRUE(test::AccountRig::waitUntil([&] {
            return !organisation.isFetchingData() && organisation.teamListFailed() &&
                   organisation.exerciseListFailed() && organisation.athleteGetter().isLoaded();
        }));
        // The tag library, due 2 s after the sign-in, is in before the clock moves on.
        advance(TagsProvider::loadDelay);
        ASSERT_TRUE(test::AccountRig::waitUntil([&] { return account.tags().isInitialized(); }));
        CloudSavingTab tab(cloudServices());
        EXPECT_EQ(rowTexts(tab),
                  (std::vector<std::string>{"Teams could not be loaded. Trying again...",
                                            "Athletes could not be loaded. Trying again...",
                                            "Exercises could not be loaded. Trying again..."}));
        EXPECT_FALSE(tab.saveButton()->isEnabled());

        account.cloud.clearFaults();
        pollNow();
        ASSERT_TRUE(test::AccountRig::waitUntil(
            [&] { return !organisation.teamListFailed() && !organisation.exerciseListFailed(); }));
        test::SavingRig::settle();
        EXPECT_EQ(rowTexts(tab), (std::vector<std::string>{"(none)", "(none)", "(none)"}));
        EXPECT_TRUE(tab.teamDropdown());
        EXPECT_TRUE(tab.athleteDropdown());
        EXPECT_TRUE(tab.exercisePicker()->dropdown());
        account.signOut();
    }

    // An athlete account whose own athlete could not be read.
    account.cloud.addFault(
        QJsonObject{{"path", "/north-valley/athlete_metadata/"}, {"status", 503}, {"times", 1}});
    account.signIn("maya@northvalley.example", "athlete-demo");
    ASSERT_TRUE(test::AccountRig::waitUntil(
        [&] { return !organisation.isFetchingData() && organisation.athleteListFailed(); }));
    test::SavingRig::settle();
    {
        CloudSavingTab tab(cloudServices());
        ASSERT_TRUE(tab.athleteBox());
        EXPECT_EQ(tab.athleteBox()->text(), "Athletes could not be loaded. Trying again...");
    }
    account.signOut();

    // Read, and empty: none found (seen when the tab is next built, as any list a poll
    // changes).
    signIn("coach@northvalley.example", "coach-demo");
    for (const char* list : {"teams", "exercises"})
        account.cloud.server().tree().write({"organisations", "north-valley", list}, QJsonValue());
    pollNow();
    ASSERT_TRUE(test::AccountRig::waitUntil([&] {
        return organisation.teams().empty() && organisation.exercisesFor(DeviceType::plate).empty();
    }));
    CloudSavingTab tab(cloudServices());
    test::SavingRig::settle();
    EXPECT_EQ(rowTexts(tab), (std::vector<std::string>{"No teams found...", "No athletes found...",
                                                       "No exercises found for plate..."}));
    tab.resize(400, 720);
    tab.show();
    test::SavingRig::saveScreenshot(tab, "cloud_saving_tab_lists_empty");
}

// The saving dialog in a window as the application shows it, in every language: the header
// line may wrap in the tab's column, and every row below keeps the height it asks for (the
// dialog grows, or its rows scroll), the drop-downs above all.
TEST_F(CloudSavingTabAgainstCloudTest, TheCloudTabKeepsEveryRowWholeInEveryLanguage) {
    signIn("coach@northvalley.example", "coach-demo");
    CloudOrganisationChangers changers{account.urls(), HttpClient(rig.clock)};
    ASSERT_TRUE(choices.chosenAthlete());
    for (const char* language :
         {"cs", "de", "en", "es", "fi", "fr", "it", "pl", "th", "tr", "zh", "zh_TW"}) {
        SCOPED_TRACE(language);
        rig.scope.load(Locale::parse(language));
        QWidget window;
        window.resize(1600, 1000);
        window.show();
        WidgetDialogHost host(&window, rig.clock);
        SavingServices services = cloudServices();
        services.changers = &changers;
        SavingDialog::registerDialog(host, services);
        test::TaskResult<QVariant> opened(host.openDialog(SavingFlow::dialogName));
        auto* dialog = qobject_cast<SavingDialog*>(host.topDialog());
        ASSERT_TRUE(dialog);
        rig.clock.advance(1s);
        test::SavingRig::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        CloudSavingTab& tab = *dialog->cloudTab();
        ASSERT_TRUE(tab.teamDropdown());
        ASSERT_TRUE(tab.athleteDropdown());
        const QWidget* rows[] = {tab.findChild<QLabel*>("cloud_portal_link"),
                                 tab.organisationSelector(),
                                 tab.teamDropdown(),
                                 tab.athleteDropdown(),
                                 tab.athletePicker()->addTeamButton(),
                                 tab.athletePicker()->addAthleteButton(),
                                 tab.commentField(),
                                 tab.saveButton()};
        for (const QWidget* row : rows) {
            ASSERT_TRUE(row);
            SCOPED_TRACE(row->objectName().toStdString());
            const int hint = row->hasHeightForWidth() ? row->heightForWidth(row->width())
                                                      : row->sizeHint().height();
            const int wanted = std::min(hint, row->maximumHeight());
            EXPECT_GE(row->height(), wanted);
        }
        // The boxes of the drop-downs, under their captions, stay whole.
        for (const SearchableDropdown* dropdown : {tab.teamDropdown(), tab.athleteDropdown()}) {
            const auto* box = dropdown->findChild<QFrame*>("dropdown_box");
            ASSERT_TRUE(box);
            EXPECT_GE(box->height(), box->minimumHeight());
        }
        const std::string name = language;
        if (name == "de" || name == "fi" || name == "en")
            test::SavingRig::saveScreenshot(
                window, QStringLiteral("saving_dialog_cloud_window_") + language);
        host.closeAllDialogs();
    }
    rig.scope.load(Locale("en"));
}

// A finished balance trial saved through the organisation provider to vg-cloud.
class CloudBalanceSaveTest : public CloudSavingTabAgainstCloudTest {
  protected:
    CloudBalanceSaveTest() {
        rig.results.jumps.clear();
        rig.results.copTrial = test::balanceTrial();
        conditions.chosenDurationSecs(30);
        conditions.eyesClosed(true);
        conditions.hasSecondaryTask(true);
    }

    SavingServices balanceServices() {
        SavingServices s = cloudServices();
        s.copConditions = &conditions;
        return s;
    }

    CopConditionsManager conditions{rig.prefs.preferences()};
};

TEST_F(CloudBalanceSaveTest, ABalanceTrialWithItsConditionsAndTagsReachesTheCloud) {
    signIn("coach@northvalley.example", "coach-demo");
    choices.setPickedAnalysisType(AnalysisType::centerOfPressure);
    test::SavingRig::settle();
    CloudSavingTab tab(balanceServices());
    ASSERT_TRUE(tab.tagDropdown());
    test::RunningTask<void> change(tab.tagDropdown()->changeSelection(QStringList{"tag-baseline"}));
    ASSERT_TRUE(change.waitUntilDone());
    tab.commentField()->setPlainText("Quiet stance");

    const int before = stored().recordingCount();
    save(tab);
    EXPECT_TRUE(rig.host.errorDialogs().empty()) << rig.host.errorDialogs().join("|").toStdString();
    ASSERT_EQ(stored().recordingCount(), before + 1);
    const auto saved = stored().recording(stored().recordingIds().last());
    ASSERT_TRUE(saved.has_value());
    const QJsonObject recording = QJsonDocument::fromJson(saved->recording).object();
    const QJsonObject cop = recording.value("cop_analysis").toObject();
    ASSERT_FALSE(cop.isEmpty()) << saved->recording.toStdString();
    EXPECT_TRUE(recording.value("jump_analysis").isNull());
    EXPECT_EQ(cop.value("athlete_firebase_id").toString().toStdString(),
              choices.chosenAthlete()->id);
    EXPECT_EQ(cop.value("recording_comment").toString(), "Quiet stance");
    const QJsonArray trials = cop.value("cop_trials").toArray();
    ASSERT_EQ(trials.size(), 1);
    const QJsonObject trial = trials[0].toObject();
    const QJsonObject stance = trial.value("test_conditions").toObject();
    EXPECT_EQ(stance.value("duration_seconds").toInt(), 30);
    EXPECT_TRUE(stance.value("eyes_closed").toBool());
    EXPECT_FALSE(stance.value("unstable_surface").toBool());
    EXPECT_TRUE(stance.value("has_secondary_task").toBool());
    EXPECT_EQ(trial.value("tags").toArray(), QJsonArray({"tag-baseline"}));
    // The provider's own trial keeps what it was saved with.
    EXPECT_EQ(rig.results.copTrial->tags, std::vector<std::string>{"tag-baseline"});
    EXPECT_TRUE(rig.container.savedToCloud());
}

TEST_F(CloudBalanceSaveTest, WithoutAFinishedTrialThereIsNothingToSave) {
    signIn("coach@northvalley.example", "coach-demo");
    choices.setPickedAnalysisType(AnalysisType::centerOfPressure);
    rig.results.copTrial.reset();
    const int before = stored().recordingCount();
    CloudSavingTab tab(balanceServices());
    save(tab);
    ASSERT_EQ(rig.host.errorDialogs().size(), 1);
    EXPECT_EQ(stored().recordingCount(), before);
    EXPECT_FALSE(rig.container.savedToCloud());
}

// The dialog dismissed during a slow upload, the coach restarts and records the next athlete;
// then the first upload ends. Its outcome belongs to the recording it carried: the new
// recording stays unsaved and on its page, and the outcome names the first recording.
TEST_F(CloudSavingTabTest, AnUploadEndingAfterTheNextRecordingStartedMarksNothingAndNamesItsOwn) {
    signIn("coach@northvalley.example", "coach-demo");
    choices.setChosenAthlete(choices.athletesInChosenTeam().front().id);
    const std::string athlete = choices.chosenAthlete()->name;
    enum class Outcome { saved, failed, replyLost };
    for (const Outcome outcome : {Outcome::saved, Outcome::failed, Outcome::replyLost}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        const bool fails = outcome != Outcome::saved;
        rig.container.clearLoggedData();
        test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
        const std::uint64_t first = rig.container.recordingNumber();
        const QString time = rig.clock.now().toLocalTime().toString("HH:mm");
        test::SuspendingCloudSaver upload;
        if (fails)
            upload.failure = "Network error. Please check your internet connection.";
        upload.replyLost = outcome == Outcome::replyLost;
        SavingServices s = services();
        s.cloudSaver = &upload;
        auto tab = std::make_unique<CloudSavingTab>(s);
        test::RunningTask<void> run(tab->saveBtnClicked());
        ASSERT_TRUE(test::AccountRig::waitUntil([&] { return upload.isSaving(); }));
        EXPECT_TRUE(rig.uploads.isRunning(first));
        tab.reset();
        // "Restart recording": the next athlete's recording.
        rig.container.clearLoggedData();
        test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
        EXPECT_FALSE(rig.uploads.isRunning(rig.container.recordingNumber()));
        const int returned = rig.returnedToFirstPage;
        const auto messages = rig.host.overlayMessages().size();
        const auto errors = rig.host.errorDialogs().size();

        upload.release();
        ASSERT_TRUE(run.waitUntilDone());
        EXPECT_FALSE(rig.uploads.isRunning(first));
        EXPECT_FALSE(rig.container.savedToCloud());
        EXPECT_EQ(rig.returnedToFirstPage, returned);
        const QString named = QString::fromStdString(athlete) + " from " + time;
        if (outcome == Outcome::failed) {
            ASSERT_EQ(rig.host.errorDialogs().size(), errors + 1);
            EXPECT_EQ(rig.host.errorDialogs().back(),
                      "The recording of " + named +
                          " could not be saved (Network error. Please check your internet "
                          "connection.).");
        } else if (outcome == Outcome::replyLost) {
            // It may be stored: said so, without the retry that only the newest recording has.
            ASSERT_EQ(rig.host.errorDialogs().size(), errors + 1);
            EXPECT_EQ(rig.host.errorDialogs().back(),
                      "The cloud did not confirm the save of the recording of " + named +
                          ": it may already be stored.");
        } else {
            ASSERT_EQ(rig.host.overlayMessages().size(), messages + 1);
            EXPECT_EQ(rig.host.overlayMessages().back().message,
                      "The recording of " + named + " was saved to the cloud.");
            EXPECT_EQ(rig.host.overlayMessages().back().type, SnackbarType::info);
        }

        // The new recording's own save goes out, under its own key.
        const auto sent = saver.saved.size();
        CloudSavingTab next(services());
        save(next);
        ASSERT_EQ(saver.saved.size(), sent + 1);
        EXPECT_NE(saver.keys.back().key, upload.keys.front().key);
        EXPECT_TRUE(rig.container.savedToCloud());
    }
}

// The coach presses Save and turns to another application while the upload runs; the upload
// fails. Back in the window, the coach dismisses the message with OK: the saving dialog has the
// keyboard again, on the widget that had it before (Escape closes the dialog), and takes the
// clicks. Nothing of the dialog (its summary line; the exercise picker of isometric trials)
// opened as a window of its own.
TEST_F(CloudSavingTabTest, AfterAFailedSaveTheDialogHasTheKeyboardAgain) {
    test::loadIsometricDefinitions();
    signIn("coach@northvalley.example", "coach-demo");
    const struct {
        const char* name;
        AnalysisType type;
        std::function<void()> record;
    } kinds[] = {
        {"jumps", AnalysisType::jump, [] {}},
        {"isometric", AnalysisType::isometric,
         [this] {
             rig.results.jumps.clear();
             rig.results.isometrics.emplace(std::vector<IsometricTrial>{test::isometricTrial({})},
                                            std::nullopt, 2, std::string("Mid-thigh pull"),
                                            std::nullopt);
             rig.results.peaks = 1;
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        kind.record();
        choices.setPickedAnalysisType(kind.type);
        QWidget window;
        window.resize(900, 900);
        window.show();
        WidgetDialogHost host(&window, rig.clock);
        ExcelSaver workbooks(host);
        test::SuspendingCloudSaver upload;
        upload.failure = "Network error. Please check your internet connection.";
        SavingServices s = services(host, workbooks);
        s.cloudSaver = &upload;
        SavingDialog::registerDialog(host, s);
        test::WindowsShown windows(window);
        test::TaskResult<QVariant> opened(host.openDialog(SavingFlow::dialogName));
        auto* dialog = qobject_cast<SavingDialog*>(host.topDialog());
        ASSERT_TRUE(dialog);
        ASSERT_EQ(dialog->currentTabIndex(), 0);
        rig.clock.advance(1s);
        test::SavingRig::settle();
        EXPECT_EQ(windows.windows().join(", ").toStdString(), "");
        ASSERT_TRUE(dialog->cloudTab()->exercisePicker());
        EXPECT_EQ(dialog->cloudTab()->exercisePicker()->isVisible(),
                  kind.type == AnalysisType::isometric);
        QApplication::setActiveWindow(&window);
        QPushButton& save = *dialog->cloudTab()->saveButton();
        ASSERT_TRUE(save.isEnabled());

        test::clickInWindow(save);
        ASSERT_TRUE(test::AccountRig::waitUntil([&] { return upload.isSaving(); }));
        QApplication::setActiveWindow(nullptr);
        // The pressed button, held while the upload runs, passed the focus on in the dialog.
        const QWidget* focused = window.focusWidget();
        EXPECT_NE(focused, &save);
        upload.release();
        ASSERT_TRUE(test::AccountRig::waitUntil(
            [&] { return host.openDialogs().contains(ErrorDialog::dialogName); }));
        ASSERT_NO_FATAL_FAILURE(test::dismissErrorThenEscape(host, save, focused));
        EXPECT_TRUE(opened.isDone());
    }
}

// A retry of the same recording carries the key of its first attempt, and the number of the
// attempt.
TEST_F(CloudSavingTabTest, EverySaveOfOneRecordingCarriesOneKey) {
    signIn("coach@northvalley.example", "coach-demo");
    choices.setChosenAthlete(choices.athletesInChosenTeam().front().id);
    saver.failure = "Failed to save data. Please try again or contact support.";
    CloudSavingTab tab(services());
    save(tab);
    saver.failure.reset();
    save(tab);
    ASSERT_EQ(saver.keys.size(), 2u);
    EXPECT_EQ(saver.keys[0].key, saver.keys[1].key);
    EXPECT_FALSE(saver.keys[0].key.isEmpty());
    EXPECT_EQ(saver.keys[0].attempt, 1);
    EXPECT_EQ(saver.keys[1].attempt, 2);
    EXPECT_TRUE(rig.container.savedToCloud());
}

// While a save of the recording is under way, its typed fields show what is being saved and take
// no input, in the dialog that pressed and in one opened again: nothing typed then is forgotten
// with the draft when the save succeeds. A refused or unconfirmed save gives the fields back with
// the draft as it was; a save that succeeds gives them back empty.
TEST_F(CloudSavingTabTest, WhatIsTypedIsHeldWhileItsSaveIsUnderWay) {
    signIn("coach@northvalley.example", "coach-demo");
    choices.setChosenAthlete(choices.athletesInChosenTeam().front().id);
    choices.setPickedAnalysisType(AnalysisType::centerOfPressure);
    rig.results.copTrial = test::balanceTrial();
    test::SavingRig::settle();
    enum class Outcome { refused, replyLost, saved };
    for (const Outcome outcome : {Outcome::refused, Outcome::replyLost, Outcome::saved}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        test::SuspendingCloudSaver upload;
        if (outcome != Outcome::saved)
            upload.failure = "Failed to save data. Please try again or contact support.";
        upload.replyLost = outcome == Outcome::replyLost;
        SavingServices s = services();
        s.cloudSaver = &upload;
        CloudSavingTab tab(s);
        tab.commentField()->setPlainText(QStringLiteral("Quiet stance"));
        test::RunningTask<void> tags(tab.tagDropdown()->changeSelection(QStringList{"tag-pre"}));
        ASSERT_TRUE(tags.waitUntilDone());
        test::RunningTask<void> run(tab.saveBtnClicked());
        ASSERT_TRUE(test::AccountRig::waitUntil([&] { return upload.isSaving(); }));

        // The dialog that pressed, and one opened again over the same recording.
        CloudSavingTab again(s);
        if (outcome == Outcome::refused) {
            again.resize(400, 640);
            test::SavingRig::saveScreenshot(again, "cloud_saving_tab_held_while_saving");
        }
        for (CloudSavingTab* shown : {&tab, &again}) {
            QPlainTextEdit* comment = shown->commentField();
            EXPECT_TRUE(comment->isReadOnly());
            EXPECT_EQ(comment->property("held").toBool(), true);
            comment->setFocus();
            QTest::keyClicks(comment, QStringLiteral(" after the press"));
            EXPECT_EQ(comment->toPlainText(), "Quiet stance");
            ASSERT_TRUE(shown->tagDropdown());
            EXPECT_FALSE(shown->tagDropdown()->isEnabled());
            EXPECT_EQ(shown->tagDropdown()->shownTagIds(), QStringList{"tag-pre"});
        }
        upload.release();
        ASSERT_TRUE(run.waitUntilDone());
        ASSERT_EQ(upload.saved.size(), 1u);
        EXPECT_EQ(upload.saved[0].comment, "Quiet stance");
        const bool kept = outcome != Outcome::saved;
        EXPECT_EQ(rig.container.savedToCloud(), !kept);
        for (CloudSavingTab* shown : {&tab, &again}) {
            EXPECT_FALSE(shown->commentField()->isReadOnly());
            EXPECT_EQ(shown->commentField()->property("held").toBool(), false);
            EXPECT_EQ(shown->commentField()->toPlainText(),
                      kept ? QStringLiteral("Quiet stance") : QString());
            EXPECT_TRUE(shown->tagDropdown()->isEnabled());
            EXPECT_EQ(shown->selectedTagIds(), kept ? QStringList{"tag-pre"} : QStringList());
        }
        if (kept) {
            // Typed again after a failure: it is the draft the next press carries.
            again.commentField()->moveCursor(QTextCursor::End);
            QTest::keyClicks(again.commentField(), QStringLiteral(", second try"));
            EXPECT_EQ(tab.selectedTagIds(), QStringList{"tag-pre"});
            EXPECT_EQ(rig.drafts.cloud(rig.container.recordingNumber()).comment,
                      "Quiet stance, second try");
        }
        rig.host.closeAllDialogs();
        rig.container.clearLoggedData();
        test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
    }
}

// What the coach typed belongs to the recording it was typed for. A new recording opens
// empty, also when the one before was never saved; an open tab follows the container to the
// new recording, and typing there writes the new recording's draft; an upload of the recording
// before that succeeds afterwards leaves the new recording's draft alone.
TEST_F(CloudSavingTabTest, WhatWasTypedBelongsToItsOwnRecording) {
    signIn("coach@northvalley.example", "coach-demo");
    choices.setChosenAthlete(choices.athletesInChosenTeam().front().id);
    const auto nextRecording = [this] {
        rig.container.clearLoggedData();
        test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
        test::SavingRig::settle();
    };

    // Typed, never saved, and the next recording starts: its dialog opens empty and its record
    // holds no comment of the recording before.
    {
        CloudSavingTab tab(services());
        QTest::keyClicks(tab.commentField(), QStringLiteral("first athlete"));
    }
    nextRecording();
    {
        CloudSavingTab tab(services());
        EXPECT_TRUE(tab.commentField()->toPlainText().isEmpty());
        save(tab);
        ASSERT_FALSE(saver.saved.empty());
        EXPECT_EQ(saver.saved.back().comment, "");
    }
    rig.host.closeAllDialogs();

    // A tab left open while the next recording starts shows that recording's empty draft, and
    // what is typed there is that recording's.
    nextRecording();
    {
        CloudSavingTab tab(services());
        QTest::keyClicks(tab.commentField(), QStringLiteral("third athlete"));
        nextRecording();
        EXPECT_TRUE(tab.commentField()->toPlainText().isEmpty());
        QTest::keyClicks(tab.commentField(), QStringLiteral("fourth athlete"));
        CloudSavingTab again(services());
        EXPECT_EQ(again.commentField()->toPlainText(), "fourth athlete");
    }

    // An upload of one recording that succeeds once the next has started and has a comment.
    nextRecording();
    test::SuspendingCloudSaver upload;
    SavingServices s = services();
    s.cloudSaver = &upload;
    {
        CloudSavingTab tab(s);
        QTest::keyClicks(tab.commentField(), QStringLiteral("fifth athlete"));
        test::RunningTask<void> run(tab.saveBtnClicked());
        ASSERT_TRUE(test::AccountRig::waitUntil([&] { return upload.isSaving(); }));
        nextRecording();
        EXPECT_FALSE(tab.commentField()->isReadOnly());
        QTest::keyClicks(tab.commentField(), QStringLiteral("sixth athlete"));
        upload.release();
        ASSERT_TRUE(run.waitUntilDone());
        EXPECT_EQ(upload.saved.back().comment, "fifth athlete");
        EXPECT_EQ(tab.commentField()->toPlainText(), "sixth athlete");
    }
    CloudSavingTab reopened(services());
    EXPECT_EQ(reopened.commentField()->toPlainText(), "sixth athlete");
}

// The saves of one recording that come after its first, against vg-cloud: whatever way the next
// press comes, the record it stores names only files the cloud holds for it, each with the
// forces of its own trial, and no file of another trial or another record is replaced.
class CloudSecondPressTest : public CloudLostReplyTest {
  protected:
    using CloudLostReplyTest::CloudLostReplyTest;

    // Every raw-data file the record names is held for it and holds the forces of the trial
    // that names it in `trials` (the live trials, in the record's order).
    void expectFilesOf(const QString& id, const std::vector<const ResultTrial*>& trials) {
        const QJsonObject record = storedRecord(id);
        QStringList named = jumpPaths(record);
        if (record["pogo_jump_analysis"].isObject())
            named << record["pogo_jump_analysis"]["path_to_raw_csv"].toString();
        for (const QJsonValue& trial : record["isometric_analysis"]["trials"].toArray())
            named << trial["path_to_raw_csv"].toString();
        ASSERT_EQ(static_cast<std::size_t>(named.size()), trials.size());
        for (std::size_t i = 0; i < trials.size(); ++i) {
            const QString& path = named[static_cast<qsizetype>(i)];
            EXPECT_TRUE(stored().filesOf(id).contains(path)) << path.toStdString();
            const std::optional<cloud::StoredObject> object = stored().object(path);
            ASSERT_TRUE(object.has_value()) << path.toStdString();
            EXPECT_EQ(object->content.toStdString(), trials[i]->rawData()->toCsvBytes())
                << path.toStdString();
        }
    }

    // The library on its way again for two seconds, as after a sign-in.
    void reloadTheTagLibrary() {
        account.tags().clearOrganization();
        runDetached(account.tags().setOrganizationId(account.organisation().activeOrganisationId()),
                    "test", "tag library");
        test::SavingRig::settle();
        ASSERT_EQ(account.tags().libraryState(), TagsProvider::LibraryState::loading);
    }

    // A new recording of three jumps, a minute after the one before.
    void recordThreeJumps(AnalysisType type = AnalysisType::jump) {
        recordAnew(
            [this] {
                rig.results.jumps = threeJumpsOfOneDate(std::chrono::minutes(++recordings_));
                rig.results.pogo = test::pogoResults(3);
                rig.results.pogo->date = rig.results.jumps.front()->date;
                rig.results.pogoJumps = 3;
            },
            type);
    }

    std::vector<const ResultTrial*> liveTrials() const {
        return trialsOf(choices.pickedAnalysisType(), rig.results);
    }

    // The trials of the results that a save of the analysis carries.
    static std::vector<const ResultTrial*> trialsOf(AnalysisType type,
                                                    const test::FakeSaveableResults& results) {
        std::vector<const ResultTrial*> trials;
        if (type == AnalysisType::pogo) {
            trials.push_back(results.pogo.get());
            return trials;
        }
        if (type == AnalysisType::isometric) {
            for (const IsometricTrial& trial : results.isometrics->trials)
                trials.push_back(&trial);
            return trials;
        }
        for (const auto& jump : results.jumps)
            trials.push_back(jump.get());
        return trials;
    }

    int recordings_ = 0;

    // The raw-data files that the save requests vg-cloud had after the first `calls` carried.
    QStringList filesSentSince(int calls) const {
        QStringList paths;
        int seen = 0;
        for (const QJsonValue& entry : account.cloud.requestLog()) {
            if (!entry["path"].toString().contains("save_recording") || seen++ < calls)
                continue;
            for (const QJsonValue& file : entry["body"]["data"]["rawDataFiles"].toArray())
                paths << file["storagePath"].toString();
        }
        return paths;
    }

    // Presses save while vg-cloud answers only a second later, makes `edit` meanwhile, and
    // returns once the tab has said that the edits are not stored yet.
    void pressAndEditDuringTheUpload(CloudSavingTab& tab, const std::function<void()>& edit) {
        account.cloud.addFault(QJsonObject{
            {"path", "save_recording"}, {"action", "pass"}, {"delay_ms", 1000}, {"times", 1}});
        const int calls = account.requestsTo("save_recording");
        const auto messages = rig.host.successDialogs().size();
        test::RunningTask<void> saving(tab.saveBtnClicked());
        ASSERT_TRUE(account.waitForRequests("save_recording", calls + 1));
        edit();
        rig.results.announce();
        account.passTime(1s);
        ASSERT_TRUE(saving.waitUntilDone());
        ASSERT_EQ(rig.host.successDialogs().size(), messages + 1)
            << rig.host.errorDialogs().join("|").toStdString();
        EXPECT_EQ(rig.host.successDialogs().back().toStdString(),
                  AppLocalizations::of()->savedWithLaterChanges());
        ASSERT_FALSE(rig.container.savedToCloud());
    }
};

// What the coach sets or discards during a save is stored by the press that "Saved. What you
// changed…" asks for, in the one record, which keeps every file it names: those of the first
// save, which the press does not send again, and a file of its own for a jump kept again.
TEST_F(CloudSecondPressTest, ThePressAfterChangesDuringTheSaveKeepsEveryFile) {
    signIn("coach@northvalley.example", "coach-demo");
    std::shared_ptr<SingleJumpResult> discarded;
    struct Case {
        const char* name;
        AnalysisType type;
        std::function<void()> beforeThePress;
        std::function<void()> duringTheSave;
    };
    const std::vector<Case> cases{
        {"jumps, a tag set", AnalysisType::jump, [] {},
         [this] { rig.results.jumps[1]->tags = {"tag-baseline"}; }},
        {"jumps, one discarded", AnalysisType::jump, [] {},
         [this] { rig.results.jumps.erase(rig.results.jumps.begin() + 1); }},
        {"jumps, one discarded at the press and kept again", AnalysisType::jump,
         [&] {
             discarded = rig.results.jumps[1];
             rig.results.jumps.erase(rig.results.jumps.begin() + 1);
         },
         [&] { rig.results.jumps.insert(rig.results.jumps.begin() + 1, discarded); }},
        {"pogo, a tag set", AnalysisType::pogo, [] {},
         [this] { rig.results.pogo->tags = {"tag-baseline"}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordThreeJumps(c.type);
        c.beforeThePress();
        const int before = stored().recordingCount();
        CloudSavingTab tab(lostReplyServices());
        ASSERT_NO_FATAL_FAILURE(pressAndEditDuringTheUpload(tab, c.duringTheSave));
        ASSERT_EQ(stored().recordingCount(), before + 1);
        const QString id = stored().recordingIds().last();

        save(tab);
        ASSERT_TRUE(rig.container.savedToCloud())
            << rig.host.errorDialogs().join("|").toStdString();
        EXPECT_EQ(stored().recordingIds().last(), id);
        EXPECT_EQ(stored().recordingCount(), before + 1);
        EXPECT_NO_FATAL_FAILURE(expectFilesOf(id, liveTrials()));
        const QJsonObject record = storedRecord(id);
        if (c.type == AnalysisType::pogo)
            EXPECT_EQ(record["pogo_jump_analysis"]["tags"].toArray(), QJsonArray{"tag-baseline"});
        else
            EXPECT_EQ(record["jump_analysis"].toArray().size(),
                      static_cast<int>(rig.results.jumps.size()));
        rig.host.closeAllDialogs();
    }
}

// Another user of the organisation saves the recording after the coach's save (a second record:
// a save key is one user's): its files are its own, and the first record's stay as they were,
// whether the coach's reply was lost or the coach's save succeeded with changes made meanwhile.
TEST_F(CloudSecondPressTest, AnotherUsersRecordHasFilesOfItsOwn) {
    struct Case {
        const char* name;
        std::function<void(CloudSavingTab&)> firstSave;
    };
    const std::vector<Case> cases{
        {"the reply lost",
         [this](CloudSavingTab& tab) {
             ASSERT_NO_FATAL_FAILURE(
                 pressWithTheReplyLost(tab, Loss{"cut short", {{"action", "truncate"}}}));
         }},
        {"saved with changes made meanwhile",
         [this](CloudSavingTab& tab) {
             ASSERT_NO_FATAL_FAILURE(pressAndEditDuringTheUpload(
                 tab, [this] { rig.results.jumps[0]->tags = {"tag-baseline"}; }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signIn("coach@northvalley.example", "coach-demo");
        recordThreeJumps();
        // Held here: the owner's discard drops the second jump from the live results.
        const std::vector<std::shared_ptr<SingleJumpResult>> recordedJumps = rig.results.jumps;
        const std::vector<const ResultTrial*> recorded = liveTrials();
        const int before = stored().recordingCount();
        {
            CloudSavingTab tab(lostReplyServices());
            ASSERT_NO_FATAL_FAILURE(c.firstSave(tab));
        }
        rig.host.closeAllDialogs();
        ASSERT_EQ(stored().recordingCount(), before + 1);
        const QString first = stored().recordingIds().last();
        ASSERT_NO_FATAL_FAILURE(expectFilesOf(first, recorded));

        account.signOut();
        test::SavingRig::settle();
        signIn("owner@northvalley.example", "owner-demo");
        // The owner discards the second jump and saves.
        rig.results.jumps.erase(rig.results.jumps.begin() + 1);
        {
            CloudSavingTab tab(lostReplyServices());
            save(tab);
        }
        ASSERT_TRUE(rig.container.savedToCloud())
            << rig.host.errorDialogs().join("|").toStdString();
        ASSERT_EQ(stored().recordingCount(), before + 2);
        const QString second = stored().recordingIds().last();
        EXPECT_NO_FATAL_FAILURE(expectFilesOf(second, liveTrials()));
        EXPECT_NO_FATAL_FAILURE(expectFilesOf(first, recorded));
        rig.host.closeAllDialogs();
        account.signOut();
        test::SavingRig::settle();
    }
}

// From the press on a recording has one save: one pressed while the tag library is on its way
// holds Save in a saving dialog opened again, a press there sends nothing, and the one save
// reaches vg-cloud once the library is in, with one outcome.
TEST_F(CloudSecondPressTest, ASaveWaitingForTheTagLibraryHoldsSaveInEveryDialog) {
    signIn("coach@northvalley.example", "coach-demo");
    recordThreeJumps();
    rig.results.jumps[0]->tags = {"tag-baseline"};
    ASSERT_NO_FATAL_FAILURE(reloadTheTagLibrary());
    const int calls = account.requestsTo("save_recording");
    const int before = stored().recordingCount();
    auto* pressed = new CloudSavingTab(lostReplyServices());
    test::RunningTask<void> first(pressed->saveBtnClicked());
    test::SavingRig::settle();
    EXPECT_FALSE(first.isDone());
    // The dialog closed and opened again.
    delete pressed;
    CloudSavingTab reopened(lostReplyServices());
    reopened.show();
    test::SavingRig::settle();
    EXPECT_FALSE(reopened.saveButton()->isEnabled());
    EXPECT_NO_FATAL_FAILURE(test::expectSaveRing(*reopened.saveButton(), true));
    test::RunningTask<void> second(reopened.saveBtnClicked());
    EXPECT_TRUE(second.waitUntilDone());

    account.passTime(TagsProvider::loadDelay);
    ASSERT_TRUE(first.waitUntilDone());
    EXPECT_TRUE(rig.container.savedToCloud()) << rig.host.errorDialogs().join("|").toStdString();
    EXPECT_EQ(account.requestsTo("save_recording"), calls + 1);
    EXPECT_EQ(stored().recordingCount(), before + 1);
    EXPECT_TRUE(rig.host.overlayMessages().empty());
    EXPECT_TRUE(rig.host.errorDialogs().isEmpty());
    EXPECT_TRUE(reopened.saveButton()->isEnabled());
    EXPECT_EQ(storedRecord(stored().recordingIds().last())["jump_analysis"][0]["tags"].toArray(),
              QJsonArray{"tag-baseline"});
}

// A save that the tag library ends (it cannot be loaded, twice) gives Save back in a saving
// dialog opened while it waited: nothing else of the dialog's world changes then.
TEST_F(CloudSecondPressTest, ASaveTheTagLibraryEndsGivesSaveBackInEveryDialog) {
    signIn("coach@northvalley.example", "coach-demo");
    recordThreeJumps();
    rig.results.jumps[0]->tags = {"tag-baseline"};
    account.cloud.addFault(QJsonObject{{"path", "tag_library"}, {"status", 503}});
    ASSERT_NO_FATAL_FAILURE(reloadTheTagLibrary());
    const int calls = account.requestsTo("save_recording");
    auto* pressed = new CloudSavingTab(lostReplyServices());
    test::RunningTask<void> saving(pressed->saveBtnClicked());
    test::SavingRig::settle();
    ASSERT_FALSE(saving.isDone());
    delete pressed;
    CloudSavingTab reopened(lostReplyServices());
    test::SavingRig::settle();
    ASSERT_FALSE(reopened.saveButton()->isEnabled());

    account.passTime(TagsProvider::loadDelay);
    ASSERT_TRUE(test::AccountRig::waitUntil([&] {
        account.passTime(TagsProvider::loadDelay);
        return saving.isDone();
    }));
    ASSERT_EQ(rig.host.errorDialogs().value(0).toStdString(),
              AppLocalizations::of()->tagsNotChecked());
    EXPECT_EQ(account.requestsTo("save_recording"), calls);
    EXPECT_TRUE(reopened.saveButton()->isEnabled());
    EXPECT_NO_FATAL_FAILURE(test::expectSaveRing(*reopened.saveButton(), false));
    account.cloud.clearFaults();
}

// A save waiting for the tag library that a switch of organisation or a sign-out ends stores
// nothing and says what ended it; a library cleared with no organisation to go to is no switch.
// The trials keep their tags.
TEST_F(CloudSecondPressTest, ASaveEndedWhileItWaitsForTheTagLibrarySaysWhy) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        std::string shown;
    };
    const auto texts = AppLocalizations::of();
    const std::vector<Case> cases{
        {"switched to another organisation",
         [this] {
             test::RunningTask<void> switching(
                 account.organisation().switchOrganisation(QStringLiteral("harbour-city")));
             ASSERT_TRUE(switching.waitUntilDone());
         },
         texts->tagsNotCheckedOrganisationLeft()},
        {"signed out", [this] { account.signOut(); }, texts->tagsNotCheckedSignedOut()},
        // Last: the library then follows no organisation, as after a refused token.
        {"the library cleared with no organisation",
         [this] {
             account.tags().setActiveOrganisation([] { return QString(); });
             account.tags().clearOrganization();
         },
         texts->tagsNotChecked()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signIn("admin@vigrant.example", "admin-demo");
        if (account.organisation().activeOrganisationId() != "north-valley") {
            test::RunningTask<void> back(
                account.organisation().switchOrganisation(QStringLiteral("north-valley")));
            ASSERT_TRUE(back.waitUntilDone());
            account.waitForOrganisation();
        }
        recordThreeJumps();
        rig.results.jumps[0]->tags = {"tag-baseline"};
        ASSERT_NO_FATAL_FAILURE(reloadTheTagLibrary());
        const int calls = account.requestsTo("save_recording");
        const auto errors = rig.host.errorDialogs().size();
        CloudSavingTab tab(lostReplyServices());
        test::RunningTask<void> saving(tab.saveBtnClicked());
        test::SavingRig::settle();
        ASSERT_FALSE(saving.isDone());
        ASSERT_NO_FATAL_FAILURE(c.meanwhile());
        account.passTime(TagsProvider::loadDelay);
        ASSERT_TRUE(saving.waitUntilDone());
        ASSERT_EQ(rig.host.errorDialogs().size(), errors + 1);
        EXPECT_EQ(rig.host.errorDialogs().back().toStdString(), c.shown);
        EXPECT_EQ(account.requestsTo("save_recording"), calls);
        EXPECT_FALSE(rig.container.savedToCloud());
        EXPECT_EQ(rig.results.jumps[0]->tags, std::vector<std::string>{"tag-baseline"});
        rig.host.closeAllDialogs();
        if (account.organisation().isLoggedIn())
            account.signOut();
        test::SavingRig::settle();
    }
}

// The demo seed with identity tokens that fall due for renewal 10 s after they came, in a folder
// that lives as long as the test.
struct ShortTokenSeed {
    ShortTokenSeed()
        : file(test::CloudServer::seedWithTokensLasting(
              QString::fromUtf8(VG_DEMO_SEED), folder,
              WindowsAuthProvider::refreshLeadTime + 10s)) {}
    QTemporaryDir folder;
    QString file;
};

// The tab against vg-cloud while the session renews its token over a slow link.
class CloudTokenRenewalTest : private ShortTokenSeed, public CloudSecondPressTest {
  protected:
    CloudTokenRenewalTest() : CloudSecondPressTest(ShortTokenSeed::file) {}

    static constexpr const char* renewal = "/token/v1/token";

    // The renewal due now is answered only 10 s after vg-cloud has it; returns once it has it.
    void holdTheNextRenewal() {
        account.cloud.addFault(
            QJsonObject{{"path", renewal}, {"action", "pass"}, {"delay_ms", 10'000}, {"times", 1}});
        const int renewals = account.requestsTo(renewal);
        account.passTime(10s);
        ASSERT_TRUE(account.waitForRequests(renewal, renewals + 1));
    }

    // The records vg-cloud holds that the user saved.
    int recordsOf(const QString& uid) {
        int count = 0;
        for (const QString& id : stored().recordingIds())
            count += stored().recording(id)->uid == uid;
        return count;
    }
};

// A press while the session renews its token, the coach signing out and the owner signing in
// before the renewal has come: the save never goes out under the owner's token. Nothing is sent,
// the tab says why, and the coach, signed in again, stores the change made after the first save
// in the coach's own record by the next press, every file held with its trial's forces.
TEST_F(CloudTokenRenewalTest, APressDuringARenewalGoesOutUnderItsOwnUserOrNotAtAll) {
    signIn("coach@northvalley.example", "coach-demo");
    recordThreeJumps();
    const int before = stored().recordingCount();
    {
        CloudSavingTab tab(lostReplyServices());
        ASSERT_NO_FATAL_FAILURE(pressAndEditDuringTheUpload(
            tab, [this] { rig.results.jumps[2]->tags = {"tag-baseline"}; }));
    }
    rig.host.closeAllDialogs();
    ASSERT_EQ(stored().recordingCount(), before + 1);
    const QString record = stored().recordingIds().last();
    ASSERT_EQ(stored().recording(record)->uid, "u-coach");

    ASSERT_NO_FATAL_FAILURE(holdTheNextRenewal());
    const int calls = account.requestsTo("save_recording");
    const auto errors = rig.host.errorDialogs().size();
    {
        CloudSavingTab tab(lostReplyServices());
        test::RunningTask<void> saving(tab.saveBtnClicked());
        test::SavingRig::settle();
        ASSERT_FALSE(saving.isDone());
        account.signOut();
        test::SavingRig::settle();
        signIn("owner@northvalley.example", "owner-demo");
        ASSERT_EQ(account.auth().currentUser()->localId(), "u-owner");
        // The renewal comes.
        account.passTime(10s);
        ASSERT_TRUE(saving.waitUntilDone());
    }
    EXPECT_EQ(account.requestsTo("save_recording"), calls);
    EXPECT_EQ(recordsOf(QStringLiteral("u-owner")), 0);
    EXPECT_EQ(stored().recordingCount(), before + 1);
    ASSERT_EQ(rig.host.errorDialogs().size(), errors + 1);
    EXPECT_EQ(rig.host.errorDialogs().back().toStdString(),
              AppLocalizations::of()->saveEndedAnotherUserSignedIn());
    EXPECT_FALSE(rig.container.savedToCloud());
    rig.host.closeAllDialogs();

    account.signOut();
    test::SavingRig::settle();
    signIn("coach@northvalley.example", "coach-demo");
    {
        CloudSavingTab tab(lostReplyServices());
        save(tab);
    }
    ASSERT_TRUE(rig.container.savedToCloud()) << rig.host.errorDialogs().join("|").toStdString();
    EXPECT_EQ(stored().recordingCount(), before + 1);
    EXPECT_EQ(recordsOf(QStringLiteral("u-owner")), 0);
    EXPECT_EQ(stored().recording(record)->uid, "u-coach");
    EXPECT_EQ(storedRecord(record)["jump_analysis"][2]["tags"].toArray(),
              QJsonArray{"tag-baseline"});
    EXPECT_NO_FATAL_FAILURE(expectFilesOf(record, liveTrials()));
}

// A press whose first attempt the cloud refuses for a name another recording holds, the coach
// signing out and the owner signing in before that refusal comes: the press's cure, sent again
// under new names, is the coach's too, so it never goes out under the owner's session.
TEST_F(CloudTokenRenewalTest, APressCuredAfterAnotherUserSignedInSendsNothingMore) {
    signIn("coach@northvalley.example", "coach-demo");
    recordThreeJumps();
    const int before = stored().recordingCount();
    const int calls = account.requestsTo("save_recording");
    const QString taken = QStringLiteral("organisations/north-valley/athletes/elsewhere_0.csv");
    account.cloud.addFault(QJsonObject{
        {"path", "save_recording"},
        {"times", 1},
        {"delay_ms", 5000},
        {"status", 409},
        {"body", QJsonObject{{"error", "already-exists: storagePath " + taken +
                                           " is a file of another recording"},
                             {"details", QJsonObject{{"takenPaths", QJsonArray{taken}}}}}}});
    {
        CloudSavingTab tab(lostReplyServices());
        test::RunningTask<void> saving(tab.saveBtnClicked());
        ASSERT_TRUE(account.waitForRequests("save_recording", calls + 1));
        account.signOut();
        test::SavingRig::settle();
        signIn("owner@northvalley.example", "owner-demo");
        ASSERT_EQ(account.auth().currentUser()->localId(), "u-owner");
        // The refusal comes.
        account.passTime(5s);
        ASSERT_TRUE(saving.waitUntilDone());
    }
    EXPECT_EQ(account.requestsTo("save_recording"), calls + 1);
    EXPECT_EQ(recordsOf(QStringLiteral("u-owner")), 0);
    EXPECT_EQ(stored().recordingCount(), before);
    ASSERT_FALSE(rig.host.errorDialogs().isEmpty());
    EXPECT_EQ(rig.host.errorDialogs().back().toStdString(),
              AppLocalizations::of()->saveEndedAnotherUserSignedIn());
    EXPECT_FALSE(rig.container.savedToCloud());
}

// A save that its owner ends while it waits (closing the application ends the provider's saves
// first) was ended on purpose, wherever it waits: for the tag library, for its upload's answer
// (the request goes with the owner), for the report of the cloud's refusal, or for the renewal
// of its token. It says nothing and reports nothing as a failure (the dialog host and the
// reports outlive it, as the window's do), marks nothing saved, and leaves Save to the recording.
TEST_F(CloudTokenRenewalTest, ASaveItsOwnerEndsIsNoFailureWhereverItWaits) {
    signIn("coach@northvalley.example", "coach-demo");
    const QString reports = QStringLiteral("/events");
    struct Case {
        const char* name;
        // Before the press: what holds the save.
        std::function<void()> hold;
        // After it: returns once the save waits there.
        std::function<void(int saveCalls, int reportCalls)> waiting;
        // Once the save has ended: lets what it waited for end by itself.
        std::function<void()> after;
    };
    const auto settled = [](int, int) { test::SavingRig::settle(); };
    // Last: its renewal moves the clock past the tokens' term.
    const std::vector<Case> cases{
        {"the tag library",
         [this] {
             rig.results.jumps[0]->tags = {"tag-baseline"};
             ASSERT_NO_FATAL_FAILURE(reloadTheTagLibrary());
         },
         settled, [this] { account.passTime(TagsProvider::loadDelay); }},
        {"the upload's answer",
         [this] {
             account.cloud.addFault(
                 QJsonObject{{"path", "save_recording"}, {"action", "hang"}, {"times", 1}});
         },
         [this](int saveCalls, int) {
             ASSERT_TRUE(account.waitForRequests("save_recording", saveCalls + 1));
             test::SavingRig::settle();
         },
         [] {}},
        {"the report of a refusal",
         [&] {
             account.cloud.addFault(QJsonObject{{"path", "save_recording"},
                                                {"status", 500},
                                                {"body", QJsonObject{{"error", "internal"}}},
                                                {"times", 1}});
             account.cloud.addFault(QJsonObject{
                 {"path", reports}, {"action", "pass"}, {"delay_ms", 5000}, {"times", 1}});
         },
         [&](int, int reportCalls) {
             ASSERT_TRUE(account.waitForRequests(reports, reportCalls + 1));
             test::SavingRig::settle();
         },
         [this] { account.passTime(5s); }},
        {"the renewal of its token",
         [this] {
             // The renewal due now is answered a second after vg-cloud has it.
             account.cloud.addFault(QJsonObject{
                 {"path", renewal}, {"action", "pass"}, {"delay_ms", 1000}, {"times", 1}});
             const int renewals = account.requestsTo(renewal);
             account.passTime(10s);
             ASSERT_TRUE(account.waitForRequests(renewal, renewals + 1));
         },
         settled,
         [this] {
             // A second at a time, so that the renewal's answer is taken in before its own time
             // limit could run out in the same step: the session renews, and what the ended
             // save left waiting on the renewal ends with it.
             for (int second = 0; second < 5 && test::AccountRig::unfinishedReplies(renewal) > 0;
                  ++second) {
                 rig.clock.advance(1s);
                 test::waitUntil([] { return test::AccountRig::unfinishedReplies(renewal) == 0; },
                                 500ms);
             }
             EXPECT_EQ(test::AccountRig::unfinishedReplies(renewal), 0);
             test::SavingRig::settle();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordThreeJumps();
        ASSERT_NO_FATAL_FAILURE(c.hold());
        const std::uint64_t recording = rig.container.recordingNumber();
        const int saveCalls = account.requestsTo("save_recording");
        const int before = stored().recordingCount();
        const auto errors = rig.host.errorDialogs().size();
        const auto successes = rig.host.successDialogs().size();
        const auto reported = crashReports.reports.size();
        CloudSavingTab tab(lostReplyServices());
        test::RunningTask<void> saving(tab.saveBtnClicked());
        ASSERT_NO_FATAL_FAILURE(c.waiting(saveCalls, account.requestsTo(reports)));
        ASSERT_FALSE(saving.isDone());

        account.organisation().endSaves();
        ASSERT_TRUE(saving.waitUntilDone());
        test::SavingRig::settle();
        EXPECT_EQ(rig.host.errorDialogs().size(), errors)
            << rig.host.errorDialogs().join("|").toStdString();
        EXPECT_EQ(rig.host.successDialogs().size(), successes);
        EXPECT_TRUE(rig.host.overlayMessages().empty());
        EXPECT_EQ(crashReports.reports.size(), reported);
        EXPECT_FALSE(rig.container.savedToCloud());
        EXPECT_FALSE(rig.uploads.isRunning(recording));
        EXPECT_TRUE(tab.saveButton()->isEnabled());
        EXPECT_EQ(stored().recordingCount(), before);
        ASSERT_NO_FATAL_FAILURE(c.after());
        account.cloud.clearFaults();
        rig.host.closeAllDialogs();
    }
}

// Another analysis picked while the upload runs (the next athlete's test chosen on the live
// page) is no change of the results the save carried: the recording is saved as usual.
TEST_F(CloudSavingTabTest, AnotherAnalysisPickedDuringTheUploadIsNoChange) {
    signIn("coach@northvalley.example", "coach-demo");
    test::loadIsometricDefinitions();
    for (const auto& [from, to] : {std::pair{AnalysisType::jump, AnalysisType::pogo},
                                   std::pair{AnalysisType::pogo, AnalysisType::isometric},
                                   std::pair{AnalysisType::golf, AnalysisType::jump}}) {
        SCOPED_TRACE(toString(from) + " then " + toString(to));
        rig.container.clearLoggedData();
        test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
        rig.results.jumps = test::twoJumpsToSave();
        rig.results.pogo = test::pogoResults(3);
        rig.results.golfSwings = {std::make_shared<GolfSwingResult>(Date{}, GolfMetricTable(),
                                                                    GolfAnnotations(true, 1.0, 3.0),
                                                                    nullptr, GolfSwingSeries{})};
        rig.results.isometrics.emplace(std::vector<IsometricTrial>{test::isometricTrial({})},
                                       std::nullopt, 2, std::string("Mid-thigh pull"),
                                       std::nullopt);
        choices.setPickedAnalysisType(from);
        test::SavingRig::settle();
        const auto messages = rig.host.overlayMessages().size();
        ASSERT_NO_FATAL_FAILURE(saveChangingDuringTheUpload(
            services(), [&, to = to] { choices.setPickedAnalysisType(to); }));
        EXPECT_TRUE(rig.container.savedToCloud());
        EXPECT_EQ(rig.host.overlayMessages().size(), messages);
        EXPECT_TRUE(rig.host.history().contains(QStringLiteral("close ") + SavingFlow::dialogName));
        rig.host.closeAllDialogs();
    }
}

// A balance trial's conditions or a golf swing discarded while the upload runs is a change of
// what the save carried, as a tag is: the recording stays unsaved and says so.
TEST_F(CloudLostReplyTest,
       BalanceConditionsAndGolfSwingsChangedDuringTheUploadAreNotTakenForSaved) {
    signIn("coach@northvalley.example", "coach-demo");
    struct Case {
        const char* name;
        AnalysisType type;
        std::function<void()> duringTheUpload;
    };
    const std::vector<Case> cases{
        {"balance, eyes closed", AnalysisType::centerOfPressure,
         [this] { conditions.eyesClosed(!conditions.conditions().eyesClosed()); }},
        {"golf, a swing discarded", AnalysisType::golf,
         [this] { rig.results.golfSwings.pop_back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordAnew(
            [this] {
                rig.results.copTrial = test::balanceTrial();
                rig.results.golfSwings.clear();
                for (int i = 0; i < 2; ++i)
                    rig.results.golfSwings.push_back(std::make_shared<GolfSwingResult>(
                        Date(std::chrono::seconds(1'715'000'000 + i)), GolfMetricTable(),
                        GolfAnnotations(true, 1.0, 3.0), nullptr, GolfSwingSeries{}));
            },
            c.type);
        const auto messages = rig.host.successDialogs().size();
        ASSERT_NO_FATAL_FAILURE(
            saveChangingDuringTheUpload(lostReplyServices(), c.duringTheUpload));
        EXPECT_FALSE(rig.container.savedToCloud());
        // Said in a notice that stays until the coach closes it.
        ASSERT_EQ(rig.host.successDialogs().size(), messages + 1);
        EXPECT_EQ(rig.host.successDialogs().back().toStdString(),
                  AppLocalizations::of()->savedWithLaterChanges());
        rig.host.closeAllDialogs();
    }
}

// The balance trial's tags chosen in one organisation stay with the recording when tags are
// chosen for it in another: back in the first, the dialog shows them and the record stores them.
TEST_F(CloudLostReplyTest, ABalanceTrialsTagsStayWhenTagsAreChosenInAnotherOrganisation) {
    signIn("admin@vigrant.example", "admin-demo");
    ASSERT_TRUE(account.switchOrganisation(QStringLiteral("north-valley")));
    recordAnew([this] { rig.results.copTrial = test::balanceTrial(); },
               AnalysisType::centerOfPressure);
    const auto choose = [this](const QStringList& tags) {
        CloudSavingTab tab(lostReplyServices());
        ASSERT_TRUE(tab.tagDropdown());
        test::RunningTask<void> change(tab.tagDropdown()->changeSelection(tags));
        ASSERT_TRUE(change.waitUntilDone());
    };
    ASSERT_NO_FATAL_FAILURE(choose({"tag-baseline"}));
    ASSERT_TRUE(account.switchOrganisation(QStringLiteral("harbour-city")));
    ASSERT_NO_FATAL_FAILURE(choose({"tag-h1"}));
    ASSERT_TRUE(account.switchOrganisation(QStringLiteral("north-valley")));
    CloudSavingTab tab(lostReplyServices());
    EXPECT_EQ(tab.tagDropdown()->shownTagIds(), QStringList{"tag-baseline"});
    save(tab);
    ASSERT_TRUE(rig.container.savedToCloud()) << rig.host.errorDialogs().join("|").toStdString();
    const QJsonObject record = storedRecord(stored().recordingIds().last());
    EXPECT_EQ(record["cop_analysis"]["cop_trials"][0]["tags"].toArray(),
              QJsonArray{"tag-baseline"});
}

// A jump the coach discards during an upload, or after its "Saved. What you changed…", is left
// out by the press that message asks for. When that press's reply is lost although vg-cloud
// stored it and removed the jump's file (cut short, or answered after the client stopped
// waiting), or its connection closed before vg-cloud had it, the jump kept again is stored by
// one press: a file counts as held only when the record holds it whichever way the press went,
// so the press sends the kept jump's file, and that one alone.
TEST_F(CloudSecondPressTest, AJumpKeptAgainAfterARepeatWithoutReplyIsStoredByOnePress) {
    signIn("coach@northvalley.example", "coach-demo");
    struct Case {
        const char* name;
        QJsonObject loss;
        bool discardedDuringTheUpload;
        // Whether vg-cloud had the repeat (and removed the left-out jump's file).
        bool repeatStored;
    };
    const QJsonObject cutShort{{"action", "truncate"}};
    const QJsonObject late{{"action", "pass"}, {"delay_ms", 90000}};
    const QJsonObject closed{{"action", "close"}, {"times", 2}};
    const std::vector<Case> cases{
        {"cut short, discarded during the upload", cutShort, true, true},
        {"cut short, discarded after the message", cutShort, false, true},
        {"answered too late, discarded during the upload", late, true, true},
        {"answered too late, discarded after the message", late, false, true},
        {"connection closed, discarded during the upload", closed, true, false},
        {"connection closed, discarded after the message", closed, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordThreeJumps();
        const std::shared_ptr<SingleJumpResult> discarded = rig.results.jumps[1];
        const auto discard = [this] { rig.results.jumps.erase(rig.results.jumps.begin() + 1); };
        const int before = stored().recordingCount();
        CloudSavingTab tab(lostReplyServices());
        ASSERT_NO_FATAL_FAILURE(pressAndEditDuringTheUpload(tab, [&] {
            if (c.discardedDuringTheUpload)
                discard();
            else
                rig.results.jumps[0]->tags = {"tag-baseline"};
        }));
        if (!c.discardedDuringTheUpload) {
            discard();
            rig.results.announce();
        }
        ASSERT_EQ(stored().recordingCount(), before + 1);
        const QString id = stored().recordingIds().last();
        ASSERT_NO_FATAL_FAILURE(pressLosingTheReply(tab, c.loss));
        const qsizetype named = c.repeatStored ? 2 : 3;
        ASSERT_TRUE(test::AccountRig::waitUntil(
            [&] { return jumpPaths(storedRecord(id)).size() == named; }));
        rig.host.closeAllDialogs();

        rig.results.jumps.insert(rig.results.jumps.begin() + 1, discarded);
        rig.results.announce();
        const int calls = account.requestsTo("save_recording");
        const auto errors = rig.host.errorDialogs().size();
        save(tab);
        EXPECT_EQ(rig.host.errorDialogs().size(), errors)
            << rig.host.errorDialogs().join("|").toStdString();
        ASSERT_TRUE(rig.container.savedToCloud());
        EXPECT_EQ(stored().recordingCount(), before + 1);
        EXPECT_EQ(stored().recordingIds().last(), id);
        EXPECT_NO_FATAL_FAILURE(expectFilesOf(id, liveTrials()));
        EXPECT_EQ(account.requestsTo("save_recording"), calls + 1);
        EXPECT_EQ(filesSentSince(calls).size(), 1);
        rig.host.closeAllDialogs();
    }
}

// Each press after the first sends only the files the record may lack: none for a tag, none for
// a pogo result already held, the new result's file after a new analysis (under its own name,
// which the record's file had), and the file of a jump whose file a confirmed save left out,
// once; every press is one request.
TEST_F(CloudSecondPressTest, EachPressSendsOnlyTheFilesTheRecordMayLack) {
    signIn("coach@northvalley.example", "coach-demo");
    std::shared_ptr<SingleJumpResult> discarded;
    struct Press {
        std::function<void()> before;
        // A change while its upload runs: the press ends "Saved. What you changed…".
        std::function<void()> during;
        int filesSent;
    };
    struct Case {
        const char* name;
        AnalysisType type;
        std::vector<Press> presses;
    };
    const auto nothing = [] {};
    const auto tagJump = [this](std::size_t i) {
        return [this, i] { rig.results.jumps[i]->tags = {"tag-baseline"}; };
    };
    const auto tagPogo = [this] { rig.results.pogo->tags = {"tag-baseline"}; };
    const std::vector<Case> cases{
        {"jumps, a tag set during the save",
         AnalysisType::jump,
         {{nothing, tagJump(1), 3}, {nothing, {}, 0}}},
        {"pogo, a tag set during the save",
         AnalysisType::pogo,
         {{nothing, tagPogo, 1}, {nothing, {}, 0}}},
        {"pogo, analysed again after a save",
         AnalysisType::pogo,
         {{nothing, tagPogo, 1},
          {[this] {
               const Date date = rig.results.pogo->date;
               rig.results.pogo = test::pogoResults(4);
               rig.results.pogo->date = date;
               rig.results.pogoJumps = 4;
           },
           {},
           1}}},
        {"a jump discarded before a confirmed save and kept again during it",
         AnalysisType::jump,
         {{nothing, tagJump(0), 3},
          {[&] {
               discarded = rig.results.jumps[1];
               rig.results.jumps.erase(rig.results.jumps.begin() + 1);
           },
           [&] { rig.results.jumps.insert(rig.results.jumps.begin() + 1, discarded); }, 0},
          {nothing, tagJump(2), 1},
          {nothing, {}, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordThreeJumps(c.type);
        CloudSavingTab tab(lostReplyServices());
        QStringList firstNames;
        for (std::size_t i = 0; i < c.presses.size(); ++i) {
            SCOPED_TRACE("press " + std::to_string(i + 1));
            const Press& press = c.presses[i];
            press.before();
            rig.results.announce();
            const int calls = account.requestsTo("save_recording");
            if (press.during)
                ASSERT_NO_FATAL_FAILURE(pressAndEditDuringTheUpload(tab, press.during));
            else
                save(tab);
            EXPECT_EQ(account.requestsTo("save_recording"), calls + 1);
            const QStringList sent = filesSentSince(calls);
            EXPECT_EQ(sent.size(), press.filesSent) << sent.join(" ").toStdString();
            if (i == 0)
                firstNames = sent;
            else if (c.type == AnalysisType::pogo && !sent.isEmpty())
                EXPECT_EQ(sent, firstNames);
        }
        ASSERT_TRUE(rig.container.savedToCloud())
            << rig.host.errorDialogs().join("|").toStdString();
        EXPECT_NO_FATAL_FAILURE(expectFilesOf(stored().recordingIds().last(), liveTrials()));
        rig.host.closeAllDialogs();
    }
}

// A record naming a file the cloud no longer holds for it (lost there since the save that
// stored it) is refused; the press sends every file again at once and the record is stored, as
// one press with no word of the refusal.
TEST_F(CloudSecondPressTest, AFileTheCloudLostIsSentAgainByTheSamePress) {
    signIn("coach@northvalley.example", "coach-demo");
    recordThreeJumps();
    CloudSavingTab tab(lostReplyServices());
    ASSERT_NO_FATAL_FAILURE(pressAndEditDuringTheUpload(
        tab, [this] { rig.results.jumps[0]->tags = {"tag-baseline"}; }));
    const QString id = stored().recordingIds().last();
    const QString lost = jumpPaths(storedRecord(id)).at(1);
    stored().removeFile(id, lost);
    ASSERT_FALSE(stored().object(lost).has_value());
    const int calls = account.requestsTo("save_recording");
    save(tab);
    EXPECT_TRUE(rig.host.errorDialogs().isEmpty())
        << rig.host.errorDialogs().join("|").toStdString();
    ASSERT_TRUE(rig.container.savedToCloud());
    EXPECT_EQ(stored().recordingIds().last(), id);
    EXPECT_NO_FATAL_FAILURE(expectFilesOf(id, liveTrials()));
    // The refused attempt carried no file; the cure, every one.
    EXPECT_EQ(account.requestsTo("save_recording"), calls + 2);
    EXPECT_EQ(filesSentSince(calls).size(), 3);
}

// Two recordings of one athlete whose trials carry the same local second (two computers of one
// organisation, or the hour an autumn clock change gives twice) take the same file names. The
// second recording's first press stores a record with files of its own: the names another
// recording holds are refused, and the press sends those files again under the next free names
// (a pogo file too, numbered then); the first record keeps its files and their names.
TEST_F(CloudSecondPressTest, TwoRecordingsOfOneSecondEachKeepFilesOfTheirOwn) {
    // Each pair of recordings has a second of its own.
    Date second(std::chrono::seconds(1'715'100'000));
    struct Kind {
        const char* name;
        AnalysisType type;
        // The results of a recording of that second, with forces from `level` on.
        std::function<void(double level)> record;
        // The first record's name of a file, as the name format gives it (%1: the date).
        const char* firstName;
    };
    QString date;
    const std::vector<Kind> kinds{
        {"jumps", AnalysisType::jump,
         [&](double level) {
             rig.results.jumps = threeJumpsWithRawData(level);
             for (const auto& jump : rig.results.jumps)
                 jump->date = second;
         },
         "/single_jumps_raw_data/%1_[0-2]\\.csv$"},
        {"pulls", AnalysisType::isometric,
         [&](double level) {
             std::vector<IsometricTrial> trials;
             for (int i = 0; i < 3; ++i) {
                 IsometricTrial trial = test::isometricTrial({});
                 trial.date = second;
                 const double force = level + 10 * i;
                 trial.setRawData(std::make_shared<RawData>(
                     std::vector<double>{force, force + 1}, std::vector<double>{force, force},
                     std::vector<double>{2 * force, 2 * force}, 960));
                 trials.push_back(std::move(trial));
             }
             rig.results.isometrics.emplace(std::move(trials), std::nullopt, 2,
                                            std::string("Mid-thigh pull"), std::nullopt);
             rig.results.peaks = 3;
         },
         "/isometric_trials_raw_data/%1_[0-2]\\.csv$"},
        {"pogo", AnalysisType::pogo,
         [&](double level) {
             rig.results.pogo = test::pogoResults(level > 700 ? 4 : 3);
             rig.results.pogo->date = second;
             rig.results.pogoJumps = 3;
         },
         "/pogo_jumps_raw_data/%1_pogo\\.csv$"},
    };
    struct Saver {
        const char* name;
        const char* email;
        const char* password;
    };
    const std::vector<Saver> savers{
        {"the same coach", "coach@northvalley.example", "coach-demo"},
        {"another user", "owner@northvalley.example", "owner-demo"},
    };
    for (const Kind& kind : kinds) {
        for (const Saver& saver : savers) {
            SCOPED_TRACE(std::string(kind.name) + ", " + saver.name);
            second = second + std::chrono::seconds(1);
            date = RawDataUploads::fileDate(second);
            const QRegularExpression firstName(QString::fromLatin1(kind.firstName).arg(date));
            signIn("coach@northvalley.example", "coach-demo");
            recordAnew([&] { kind.record(700); }, kind.type);
            const std::string athlete = choices.chosenAthlete()->id;
            // Held here: the next recording replaces the live results.
            test::FakeSaveableResults firstResults;
            firstResults.jumps = rig.results.jumps;
            firstResults.pogo = rig.results.pogo;
            firstResults.isometrics = rig.results.isometrics;
            const std::vector<const ResultTrial*> firstTrials = trialsOf(kind.type, firstResults);
            {
                CloudSavingTab tab(lostReplyServices());
                save(tab);
            }
            ASSERT_TRUE(rig.container.savedToCloud())
                << rig.host.errorDialogs().join("|").toStdString();
            const QString first = stored().recordingIds().last();
            const QJsonObject firstRecord = storedRecord(first);
            QStringList firstNames = jumpPaths(firstRecord);
            firstNames << firstRecord["pogo_jump_analysis"]["path_to_raw_csv"].toString();
            for (const QJsonValue& trial : firstRecord["isometric_analysis"]["trials"].toArray())
                firstNames << trial["path_to_raw_csv"].toString();
            firstNames.removeAll(QString());
            for (const QString& name : std::as_const(firstNames))
                EXPECT_TRUE(firstName.match(name).hasMatch()) << name.toStdString();
            rig.host.closeAllDialogs();
            if (std::string(saver.email) != "coach@northvalley.example") {
                account.signOut();
                test::SavingRig::settle();
                signIn(saver.email, saver.password);
                choices.setChosenAthlete(athlete);
            }

            recordAnew([&] { kind.record(800); }, kind.type);
            const int before = stored().recordingCount();
            {
                CloudSavingTab tab(lostReplyServices());
                save(tab);
            }
            EXPECT_TRUE(rig.host.errorDialogs().isEmpty())
                << rig.host.errorDialogs().join("|").toStdString();
            ASSERT_TRUE(rig.container.savedToCloud());
            ASSERT_EQ(stored().recordingCount(), before + 1);
            const QString next = stored().recordingIds().last();
            EXPECT_NO_FATAL_FAILURE(expectFilesOf(next, liveTrials()));
            EXPECT_NO_FATAL_FAILURE(expectFilesOf(first, firstTrials));
            for (const QString& name : stored().filesOf(next))
                EXPECT_FALSE(firstNames.contains(name)) << name.toStdString();
            const QJsonObject nextRecord = storedRecord(next);
            if (kind.type == AnalysisType::pogo)
                EXPECT_TRUE(nextRecord["pogo_jump_analysis"]["path_to_raw_csv"].toString().endsWith(
                    date + "_1_pogo.csv"));
            rig.host.closeAllDialogs();
            account.signOut();
            test::SavingRig::settle();
        }
    }
}

// Each recording keeps its own save key, whatever order the presses of several recordings take
// their keys in: a late key of an earlier recording leaves a later one's as it is.
TEST(RecordingUploadsTest, EachRecordingKeepsItsOwnSaveKey) {
    RecordingUploads uploads;
    const RecordingSaveKey first = uploads.nextSaveAttempt(1);
    const RecordingSaveKey next = uploads.nextSaveAttempt(2);
    const RecordingSaveKey firstAgain = uploads.nextSaveAttempt(1);
    const RecordingSaveKey nextAgain = uploads.nextSaveAttempt(2);
    EXPECT_NE(first.key, next.key);
    EXPECT_EQ(firstAgain.key, first.key);
    EXPECT_EQ(firstAgain.attempt, 2);
    EXPECT_EQ(nextAgain.key, next.key);
    EXPECT_EQ(nextAgain.attempt, 2);
    // The names its files took are the recording's, for every attempt.
    EXPECT_EQ(firstAgain.fileNames, first.fileNames);
    EXPECT_NE(first.fileNames, next.fileNames);
}

}  // namespace
}  // namespace vg
