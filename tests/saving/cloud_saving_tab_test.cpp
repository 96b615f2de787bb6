#include "saving/cloud_saving_tab.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "saving/saving_dialog.h"
#include "saving/saving_flow.h"
#include "saving/saving_rig.h"
#include "support/account_rig.h"
#include "support/recording_crash_reports.h"
#include "vg-cloud/recording_table.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// The cloud tab of a user signed in at vg-cloud's demo organisation, with the cloud save
// itself as a double.
class CloudSavingTabTest : public testing::Test {
  protected:
    CloudSavingTabTest() {
        test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
        rig.results.jumps = test::twoJumpsToSave();
    }

    void signIn(const char* email, const char* password) {
        account.signIn(QString::fromLatin1(email), QString::fromLatin1(password));
        account.waitForOrganisation();
        test::SavingRig::settle();
    }

    SavingServices services() {
        SavingServices s{rig.host,    rig.clock,     rig.container,
                         choices,     *rig.settings, rig.prefs.store(),
                         *rig.roster, rig.results,   *rig.excelSaver};
        s.organisation = &account.organisation();
        s.cloudSaver = &saver;
        s.crashReports = &crashReports;
        s.launcher = &rig.launcher;
        s.cloudUrl = QStringLiteral("https://cloud.example/");
        s.appVersion = QStringLiteral("2.8.0");
        s.returnToFirstPage = [this] { ++rig.returnedToFirstPage; };
        return s;
    }

    void save(CloudSavingTab& tab) {
        test::TaskResult<void> run(tab.saveBtnClicked());
        ASSERT_TRUE(test::AccountRig::waitUntil([&] { return run.isDone(); }));
    }

    test::SavingRig rig;
    test::AccountRig account{rig.clock, QString::fromUtf8(VG_DEMO_SEED)};
    ChoiceProvider choices{account.organisation(), &account.auth(), rig.clock};
    test::FakeCloudSaver saver;
    test::RecordingCrashReports crashReports;
};

TEST_F(CloudSavingTabTest, SignedOutOnlyTheHintAndThePortal) {
    CloudSavingTab tab(services());
    auto* hint = tab.findChild<QLabel*>("cloud_login_hint");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "Please login to save to the Cloud:");
    EXPECT_FALSE(tab.saveButton());
    // Signing in turns the tab into the signed-in layout.
    signIn("coach@northvalley.example", "coach-demo");
    EXPECT_FALSE(tab.findChild<QLabel*>("cloud_login_hint"));
    ASSERT_TRUE(tab.saveButton());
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

TEST_F(CloudSavingTabTest, FailuresAndNothingToSaveKeepTheDataUnsaved) {
    signIn("coach@northvalley.example", "coach-demo");
    struct Case {
        const char* failure;
        bool jumps;
        const char* shown;
    };
    for (const Case& c :
         {Case{"Exception: Unauthorized", true, "Failed to save (Exception: Unauthorized)"},
          Case{"Permission denied", true, "Failed to save (Exception: Permission denied)"},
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

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// The cloud save itself, through the organisation provider to vg-cloud.
class OrganisationSaver : public CloudRecordingSaver {
  public:
    explicit OrganisationSaver(OrganisationProvider& organisation) : organisation_(organisation) {}
    QCoro::Task<> addNewRecording(Recording recording) override {
        co_await organisation_.addNewRecording(std::move(recording));
    }
    bool isSaving() const override { return organisation_.isSaving(); }

  private:
    OrganisationProvider& organisation_;
};

class CloudBalanceSaveTest : public CloudSavingTabTest {
  protected:
    CloudBalanceSaveTest() {
        rig.results.jumps.clear();
        rig.results.copTrial = test::balanceTrial();
        rig.results.copConditions = CopTestConditions(30, true, false, true);
    }

    SavingServices balanceServices() {
        SavingServices s = services();
        s.cloudSaver = &cloudSaver;
        s.tags = &account.tags();
        s.copConditionsBox = [] {
            auto* box = new QLabel(QStringLiteral("Conditions"));
            box->setObjectName(QStringLiteral("cop_conditions_box"));
            return box;
        };
        return s;
    }

    OrganisationSaver cloudSaver{account.organisation()};
};

TEST_F(CloudBalanceSaveTest, ABalanceTrialWithItsConditionsAndTagsReachesTheCloud) {
    signIn("coach@northvalley.example", "coach-demo");
    choices.setPickedAnalysisType(AnalysisType::centerOfPressure);
    CloudSavingTab tab(balanceServices());
    ASSERT_NE(tab.tagDropdown(), nullptr);
    tab.setSelectedTagIds({QStringLiteral("tag-baseline")});
    ASSERT_NE(tab.tagDropdown(), nullptr);
    EXPECT_NE(tab.findChild<QLabel*>(QStringLiteral("cop_conditions_box")), nullptr);
    tab.commentField()->setPlainText("Quiet stance");
    tab.resize(400, 600);
    test::SavingRig::saveScreenshot(tab, "cloud_saving_tab_balance");

    const int before = account.cloud.server().recordings().recordingIds().size();
    save(tab);
    EXPECT_TRUE(rig.host.errorDialogs().empty()) << rig.host.errorDialogs().join("|").toStdString();
    const QStringList ids = account.cloud.server().recordings().recordingIds();
    ASSERT_EQ(ids.size(), before + 1);
    const auto stored = account.cloud.server().recordings().recording(ids.last());
    ASSERT_TRUE(stored.has_value());
    const QJsonObject recording = QJsonDocument::fromJson(stored->recording).object();
    const QJsonObject cop = recording.value("cop_analysis").toObject();
    ASSERT_FALSE(cop.isEmpty()) << stored->recording.toStdString();
    EXPECT_TRUE(recording.value("jump_analysis").isNull());
    EXPECT_EQ(cop.value("athlete_firebase_id").toString().toStdString(),
              choices.chosenAthlete()->id);
    EXPECT_EQ(cop.value("recording_comment").toString(), "Quiet stance");
    const QJsonArray trials = cop.value("cop_trials").toArray();
    ASSERT_EQ(trials.size(), 1);
    const QJsonObject trial = trials[0].toObject();
    const QJsonObject conditions = trial.value("test_conditions").toObject();
    EXPECT_EQ(conditions.value("duration_seconds").toInt(), 30);
    EXPECT_TRUE(conditions.value("eyes_closed").toBool());
    EXPECT_TRUE(conditions.value("has_secondary_task").toBool());
    EXPECT_EQ(trial.value("tags").toArray(), QJsonArray({"tag-baseline"}));
    // The provider's own trial keeps what it was saved with.
    EXPECT_EQ(rig.results.copTrial->tags, std::vector<std::string>{"tag-baseline"});
    EXPECT_TRUE(rig.container.savedToCloud());
}

TEST_F(CloudBalanceSaveTest, WithoutAFinishedTrialThereIsNothingToSave) {
    signIn("coach@northvalley.example", "coach-demo");
    choices.setPickedAnalysisType(AnalysisType::centerOfPressure);
    rig.results.copTrial.reset();
    CloudSavingTab tab(balanceServices());
    save(tab);
    ASSERT_EQ(rig.host.errorDialogs().size(), 1);
    EXPECT_FALSE(rig.container.savedToCloud());
}

}  // namespace
}  // namespace vg
