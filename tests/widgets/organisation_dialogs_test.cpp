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
#include "vg-cloud/data_tree.h"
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

    // The two forms of the tables below: the athlete's (team t-1) and the team's.
    enum class Form { athlete, team };

    static const char* function(Form form) {
        return form == Form::athlete ? "create_athlete" : "create_team";
    }

    // Opens the form's dialog, types the name and presses Save; the dialog's run.
    std::unique_ptr<test::TaskResult<void>> openAndSave(Form form, const QString& name) {
        std::unique_ptr<test::TaskResult<void>> dialog;
        if (form == Form::athlete) {
            dialog = std::make_unique<test::TaskResult<void>>(
                openAddAthleteDialog(services(), QStringLiteral("t-1")));
            QWidget* wrapper = waitForDialog(AddAthleteSingleDialogWrapper::dialogName);
            EXPECT_NE(wrapper, nullptr);
            if (wrapper == nullptr)
                return dialog;
            wrapper->findChild<AddAthleteDialogContent*>()->nameField()->setText(name);
        } else {
            dialog = std::make_unique<test::TaskResult<void>>(openAddTeamDialog(services()));
            auto* team = qobject_cast<AddTeamDialog*>(waitForDialog(AddTeamDialog::dialogName));
            EXPECT_NE(team, nullptr);
            if (team == nullptr)
                return dialog;
            team->nameField()->setText(name);
        }
        pressSave(form);
        return dialog;
    }

    // Presses Save of the form open on top.
    void pressSave(Form form) {
        if (form == Form::athlete)
            host_->topDialog()->findChild<AddAthleteDialogContent*>()->savePressed();
        else
            qobject_cast<AddTeamDialog*>(host_->topDialog())->savePressed();
    }

    // The records of the name that the cloud holds, and that the organisation's list shows.
    int stored(Form form, const QString& name) {
        const QJsonObject records =
            rig_.cloud.server()
                .tree()
                .read({"organisations", "org-a",
                       form == Form::athlete ? "athlete_metadata" : "teams"})
                .toObject();
        return int(std::count_if(records.begin(), records.end(),
                                 [&](const QJsonValue& record) { return record["name"] == name; }));
    }
    int listed(Form form, const QString& name) {
        const auto count = [&](const auto& records) {
            return int(std::count_if(records.begin(), records.end(), [&](const auto& record) {
                return record.name == name.toStdString();
            }));
        };
        return form == Form::athlete ? count(rig_.organisation().athletes())
                                     : count(rig_.organisation().teams());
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
    EXPECT_EQ(snackbarText().toStdString(), "New team uploaded successfully");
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
    EXPECT_EQ(snackbarText().toStdString(), "Athlete added successfully");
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

// The cloud makes the record and its answer is lost before a byte of it: the transport's own
// second attempt is that record, the dialog says it is added, and the list shows it once.
TEST_F(OrganisationDialogsTest, AnAthleteOrTeamWhoseAnswerIsLostIsAddedAndListedOnce) {
    signIn("coach");
    for (const Form form : {Form::athlete, Form::team}) {
        SCOPED_TRACE(function(form));
        rig_.cloud.addFault(
            QJsonObject{{"path", function(form)}, {"action", "lose_reply"}, {"times", 1}});
        const auto dialog = openAndSave(form, QStringLiteral("Lost Once"));
        ASSERT_TRUE(test::waitUntil([&] { return dialog->isDone(); }));
        EXPECT_EQ(snackbarText().toStdString(), form == Form::athlete
                                                    ? "Athlete added successfully"
                                                    : "New team uploaded successfully");
        ASSERT_TRUE(waitForRefresh([&] { return listed(form, "Lost Once") > 0; }));
        EXPECT_EQ(listed(form, "Lost Once"), 1);
        EXPECT_EQ(stored(form, "Lost Once"), 1);
        clock_.advance(3s);  // the message's time runs out
    }
}

// A reply cut short, or later than the call waits while the cloud makes the record after all:
// the dialog says that the record may be there and that Save again adds it once; the form
// stays, and its next Save is that record, listed once.
TEST_F(OrganisationDialogsTest, AfterACutOrLateReplyTheDialogSaysSoAndSaveAgainAddsItOnce) {
    struct Case {
        Form form;
        const char* fault;
        const char* words;
        const char* done;
    };
    const char* const athleteWords =
        "The cloud did not confirm the new athlete: it may already be added. Press Save again to "
        "be sure; with the same details it is added only once.";
    const char* const teamWords =
        "The cloud did not confirm the new team: it may already be created. Press Save again to "
        "be sure; with the same name it is created only once.";
    signIn("coach");
    for (const Case& c : {Case{Form::athlete, "cut", athleteWords, "Athlete added successfully"},
                          Case{Form::athlete, "late", athleteWords, "Athlete added successfully"},
                          Case{Form::team, "cut", teamWords, "New team uploaded successfully"},
                          Case{Form::team, "late", teamWords, "New team uploaded successfully"}}) {
        SCOPED_TRACE(std::string(function(c.form)) + ", " + c.fault);
        const bool late = QByteArray(c.fault) == "late";
        const QString name = QStringLiteral("Unsure %1").arg(c.fault);
        rig_.cloud.addFault(
            late ? QJsonObject{{"path", function(c.form)},
                               {"action", "pass"},
                               {"delay_ms", 31'000},
                               {"times", 1}}
                 : QJsonObject{{"path", function(c.form)}, {"action", "truncate"}, {"times", 1}});
        const int calls = rig_.requestsTo(function(c.form));
        const auto dialog = openAndSave(c.form, name);
        ASSERT_TRUE(rig_.waitForRequests(function(c.form), calls + 1));
        if (late)
            rig_.passTime(CloudOrganisationChangers::callTimeout);
        ASSERT_TRUE(test::waitUntil([&] { return !snackbarText().isEmpty(); }));
        EXPECT_EQ(snackbarText().toStdString(), c.words);
        EXPECT_FALSE(dialog->isDone());
        saveScreenshot(window_->grab(),
                       QStringLiteral("%1_not_confirmed_%2")
                           .arg(c.form == Form::athlete ? "add_athlete" : "add_team", c.fault));
        if (late) {
            // The cloud makes it after the client stopped waiting.
            rig_.passTime(1s);
        }
        EXPECT_EQ(stored(c.form, name), 1);
        clock_.advance(3s);  // the message's time runs out

        pressSave(c.form);
        ASSERT_TRUE(test::waitUntil([&] { return dialog->isDone(); }));
        EXPECT_EQ(snackbarText().toStdString(), c.done);
        ASSERT_TRUE(waitForRefresh([&] { return listed(c.form, name) > 0; }));
        EXPECT_EQ(listed(c.form, name), 1);
        EXPECT_EQ(stored(c.form, name), 1);
        clock_.advance(3s);
    }
}

// The coach closes the athlete dialog while a slow save runs, and adds the athlete again: the
// first save's answer came while nobody could be told, or comes after the second was sent.
// Either way the cloud holds one athlete, and the list shows one.
TEST_F(OrganisationDialogsTest, AnAthleteAddedAgainAfterItsDialogWasClosedDuringTheSaveIsOne) {
    signIn("coach");
    for (const bool answeredBeforeTheSecond : {true, false}) {
        SCOPED_TRACE(answeredBeforeTheSecond ? "answered before the second"
                                             : "answered after the second");
        const QString name = answeredBeforeTheSecond ? QStringLiteral("Closed Early")
                                                     : QStringLiteral("Closed Late");
        rig_.cloud.addFault(QJsonObject{
            {"path", "create_athlete"}, {"action", "pass"}, {"delay_ms", 10'000}, {"times", 1}});
        const int calls = rig_.requestsTo("create_athlete");
        const auto first = openAndSave(Form::athlete, name);
        ASSERT_TRUE(rig_.waitForRequests("create_athlete", calls + 1));
        host_->closeAllDialogs();
        // As the application's event loop does: the closed form goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(test::waitUntil([&] { return first->isDone(); }));
        if (answeredBeforeTheSecond) {
            rig_.passTime(10s);
            ASSERT_TRUE(test::AccountRig::waitForReplies("create_athlete"));
            EXPECT_EQ(stored(Form::athlete, name), 1);
            EXPECT_EQ(snackbarText().toStdString(), "");
        }
        const auto second = openAndSave(Form::athlete, name);
        ASSERT_TRUE(test::waitUntil([&] { return second->isDone(); }));
        EXPECT_EQ(snackbarText().toStdString(), "Athlete added successfully");
        if (!answeredBeforeTheSecond)
            rig_.passTime(10s);
        ASSERT_TRUE(waitForRefresh([&] { return listed(Form::athlete, name) > 0; }));
        EXPECT_EQ(listed(Form::athlete, name), 1);
        EXPECT_EQ(stored(Form::athlete, name), 1);
        clock_.advance(3s);
    }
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
