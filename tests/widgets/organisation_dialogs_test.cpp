// The athlete and team dialogs opened over the window for the signed-in user's organisation,
// saving through the create calls to vg-cloud in-process; the lists show the new records
// after the save's refresh.
#include "widgets/organisation_dialogs.h"

#include <QComboBox>
#include <QJsonObject>
#include <QTest>

#include "account/cloud_organisation_changers.h"
#include "shared_widgets_fixture.h"
#include "support/account_rig.h"
#include "support/running_task.h"
#include "support/task_result.h"
#include "widgets/add_athlete_dialog.h"
#include "widgets/ov_form_field.h"
#include "widgets/titled_snackbar_view.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

class OrganisationDialogsTest : public test::SharedWidgetTest {
  protected:
    OrganisationDialogsTest() : rig_(clock_), changers_(rig_.urls(), HttpClient(clock_)) {}

    void signIn(const char* user) {
        rig_.signIn(QString::fromLatin1(user) + "@alpha.example",
                    QString::fromLatin1(user) + "-pass");
        rig_.waitForOrganisation();
    }

    OrganisationDialogServices services() {
        return {rig_.organisation(), rig_.auth(), changers_, *host_, clock_};
    }

    // Waits until the dialog of that name is the only one open; its content.
    QWidget* waitForDialog(const char* name) {
        const bool open = test::waitUntil(
            [&] { return host_->openDialogs() == QStringList{QString::fromLatin1(name)}; });
        return open ? host_->topDialog() : nullptr;
    }

    QString snackbarText() const {
        const TitledSnackbarView* view = host_->currentSnackbar();
        return view != nullptr ? view->snackbar().message : QString();
    }

    // The save has ended: moves the clock to the refresh that follows it, then waits for the
    // refresh's reply (real events) with the clock standing still.
    bool waitForRefresh(const std::function<bool()>& condition) {
        clock_.advance(AddAthleteDialogContent::savedDelay);
        return test::waitUntil(condition);
    }

    template <typename Record>
    static const Record* named(const std::vector<Record>& records, const std::string& name) {
        for (const Record& record : records) {
            if (record.name == name)
                return &record;
        }
        return nullptr;
    }

    test::AccountRig rig_;
    CloudOrganisationChangers changers_;
};

TEST_F(OrganisationDialogsTest, ATeamAndAnAthleteAddedThroughTheDialogsAppearInTheLists) {
    signIn("coach");
    test::TaskResult<void> teamDialog(openAddTeamDialog(services()));
    auto* team = qobject_cast<AddTeamDialog*>(waitForDialog(AddTeamDialog::dialogName));
    ASSERT_NE(team, nullptr);
    team->nameField()->setText(QStringLiteral("Tour Team"));
    saveScreenshot(window_->grab(), "add_team_filled");
    team->savePressed();
    ASSERT_TRUE(test::waitUntil([&] { return teamDialog.isDone(); }));
    EXPECT_EQ(snackbarText(), "New team uploaded successfully");
    saveScreenshot(window_->grab(), "add_team_saved");
    ASSERT_TRUE(waitForRefresh([&] { return named(rig_.organisation().teams(), "Tour Team"); }));
    const std::string teamId = named(rig_.organisation().teams(), "Tour Team")->id;
    clock_.advance(3s);  // the message's time runs out
    ASSERT_EQ(host_->currentSnackbar(), nullptr);

    test::TaskResult<void> athleteDialog(
        openAddAthleteDialog(services(), QString::fromStdString(teamId)));
    QWidget* wrapper = waitForDialog(AddAthleteSingleDialogWrapper::dialogName);
    ASSERT_NE(wrapper, nullptr);
    auto* form = wrapper->findChild<AddAthleteDialogContent*>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->teamDropdown()->currentText(), "Tour Team");
    form->nameField()->setText(QStringLiteral("  Tess Tour "));
    form->showChosenDateInTextfield(QDate(2001, 4, 12));
    form->heightField()->setText(QStringLiteral("172.5"));
    saveScreenshot(window_->grab(), "add_athlete_filled");
    form->savePressed();
    ASSERT_TRUE(test::waitUntil([&] { return athleteDialog.isDone(); }));
    EXPECT_EQ(snackbarText(), "Athlete added successfully");
    saveScreenshot(window_->grab(), "add_athlete_saved");
    ASSERT_TRUE(waitForRefresh([&] { return named(rig_.organisation().athletes(), "Tess Tour"); }));
    const AthleteMetadata* athlete = named(rig_.organisation().athletes(), "Tess Tour");
    EXPECT_EQ(athlete->teamId, teamId);
    ASSERT_TRUE(athlete->athleteInfo.has_value());
    EXPECT_EQ(athlete->athleteInfo->heightCm, 172.5);
}

// A team added while a slow read of the team list is under way, a read vg-cloud took before the
// team existed: the refresh after the save waits for that read, then reads the list again, and
// ends with the team listed.
TEST_F(OrganisationDialogsTest, ATeamAddedDuringASlowReadOfTheTeamsIsListedWhenTheRefreshEnds) {
    signIn("coach");
    const QString teams = QStringLiteral("/org-a/teams.json");
    // The next poll's read of the teams takes some 12 s.
    rig_.cloud.addFault(
        QJsonObject{{"path", teams}, {"action", "slow"}, {"bytes_per_second", 10}, {"times", 1}});
    const int before = rig_.sent.count(teams);
    for (int second = 0; second < 30 && rig_.sent.count(teams) == before; ++second)
        rig_.passTimeSlowly(1s);
    ASSERT_EQ(rig_.sent.count(teams), before + 1);

    test::TaskResult<void> teamDialog(openAddTeamDialog(services()));
    auto* team = qobject_cast<AddTeamDialog*>(waitForDialog(AddTeamDialog::dialogName));
    ASSERT_NE(team, nullptr);
    team->nameField()->setText(QStringLiteral("Tour Team"));
    team->savePressed();
    ASSERT_TRUE(test::waitUntil([&] { return teamDialog.isDone(); }));
    const OrganisationProvider& organisation = rig_.organisation();
    rig_.passTimeSlowly(2s);
    ASSERT_TRUE(organisation.isFetchingData());
    for (int second = 0; second < 30 && organisation.isFetchingData(); ++second)
        rig_.passTimeSlowly(1s);
    ASSERT_TRUE(test::waitUntil([&] { return !organisation.isFetchingData(); }));
    EXPECT_NE(named(organisation.teams(), "Tour Team"), nullptr);
    EXPECT_EQ(rig_.sent.count(teams), before + 2);
}

TEST_F(OrganisationDialogsTest, AnAthleteMemberSeesTheFixedFailureAndTheFormStays) {
    signIn("athlete");
    test::TaskResult<void> dialog(openAddAthleteDialog(services(), QStringLiteral("t-1")));
    QWidget* wrapper = waitForDialog(AddAthleteSingleDialogWrapper::dialogName);
    ASSERT_NE(wrapper, nullptr);
    auto* form = wrapper->findChild<AddAthleteDialogContent*>();
    ASSERT_NE(form, nullptr);
    form->nameField()->setText(QStringLiteral("Zed"));
    form->savePressed();
    ASSERT_TRUE(test::waitUntil([&] { return !snackbarText().isEmpty(); }));
    EXPECT_EQ(snackbarText(),
              "Something went wrong : Failed to upload player. Please try again later...");
    EXPECT_FALSE(dialog.isDone());
    EXPECT_FALSE(form->isSaving());
    host_->closeAllDialogs();
    ASSERT_TRUE(test::waitUntil([&] { return dialog.isDone(); }));
}

}  // namespace
}  // namespace vg
