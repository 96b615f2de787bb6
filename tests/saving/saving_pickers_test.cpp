// The athlete and exercise pickers of the cloud tab and the exercise dialog, against vg-cloud's
// demo organisation in-process, with the real create calls.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include "account/cloud_organisation_changers.h"
#include "platform/http_client.h"
#include "platform/run_detached.h"
#include "saving/add_exercise_dialog.h"
#include "saving/athlete_picker.h"
#include "saving/exercise_picker.h"
#include "saving/saving_rig.h"
#include "support/account_rig.h"
#include "support/running_task.h"
#include "vg-cloud/data_tree.h"
#include "vg-cloud/server.h"
#include "widgets/ov_form_field.h"
#include "widgets/searchable_dropdown.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// Works the pickers and the exercise dialog through their own widgets and checks the outcome in
// three places: the ChoiceProvider, the dialog host's records and the in-process server. The
// fixture hands the same organisation, choices and changers to them, so a choice or an exercise
// made through one shows up in the others. Tests that need lists sign in before they build a
// picker, and log samples of a device to set the device type. Time is the rig's clock, which a
// test advances to bring on a poll or the delayed refresh; answers are then waited for, because
// they arrive through the event loop.
QStringList dropdownTexts(const SearchableDropdown& dropdown) {
    QStringList texts;
    for (const auto& item : dropdown.items())
        texts << item.text;
    return texts;
}

// Gives -1 for a text that is not listed and the first place of a repeated one. The place counts
// in the items the dropdown holds now, so look it up again whenever the list may have changed.
int dropdownIndexOf(const SearchableDropdown& dropdown, const QString& text) {
    return static_cast<int>(dropdownTexts(dropdown).indexOf(text));
}

// Only the type is replaced: the rest of the device stays that of the saving plate, even when the
// type says cable or bleHub.
std::shared_ptr<Device> pickerDevice(DeviceType type) {
    auto device = test::savingPlate();
    device->deviceType = type;
    return device;
}

// The order of the members matters. The rig comes first because its clock goes into all that
// follows, and the choices and changers are built from the account. Destruction runs the other way
// round, and a picker or dialog local to a test body is gone before any of them.
class SavingPickersTest : public testing::Test {
  protected:
    // Returns once the organisation has arrived, so a picker built next starts from filled lists
    // instead of showing only its progress.
    void signIn(const char* email, const char* password) {
        account.signIn(QString::fromLatin1(email), QString::fromLatin1(password));
        account.waitForOrganisation();
        test::SavingRig::settle();
    }

    // A failed fetch becomes nullopt, the same value a dialog gets when nobody is signed in. The
    // check is an EXPECT because googletest's ASSERT macros cannot be used in a function that
    // returns a value.
    std::optional<QString> token() {
        test::RunningTask<QString> fetch(account.auth().getIdToken());
        EXPECT_TRUE(fetch.waitUntilDone());
        return fetch.failed() ? std::nullopt : std::optional<QString>(fetch.value());
    }

    // Starts from the rig's services but with the fixture's choices, so what a picker stores is
    // what the tests read from there. The pointers lead to fixture members, which must outlive
    // every picker given these services.
    SavingServices services() {
        SavingServices s = rig.services(choices);
        s.cloudUrl = QStringLiteral("https://cloud.example/");
        s.appVersion = QStringLiteral("2.8.0");
        s.organisation = &account.organisation();
        s.auth = &account.auth();
        s.crashReporter = &account.crashReporter;
        s.changers = &changers;
        return s;
    }

    // Waits until the organisation's lists have been fetched again.
    void waitForLists() {
        // The flag is also false before a fetch has begun, so call this only after something has
        // started one, or it has nothing to wait for. A failure here ends the helper alone; the
        // calling test goes on.
        ASSERT_TRUE(
            test::AccountRig::waitUntil([&] { return !account.organisation().isFetchingData(); }));
        test::SavingRig::settle();
    }

    // A picker learns the device from the samples in the rig's container. Calling this again with
    // another type while a picker exists is how the tests change the device under it.
    void useDevice(DeviceType type) {
        test::logPlateSamples(rig.container, pickerDevice(type), 12, false);
        test::SavingRig::settle();
    }

    // Asks the organisation and not the picker, which gives the tests something to compare the
    // picker with. The order is kept, since the first name is the one the picker falls back to.
    std::vector<std::string> exerciseNames(DeviceType type) {
        std::vector<std::string> names;
        for (const Exercise& exercise : account.organisation().exercisesFor(type))
            names.push_back(exercise.name);
        return names;
    }

    test::SavingRig rig;
    // Shares the rig's clock, so one advance moves the account's polls as well.
    test::AccountRig account{rig.clock, QString::fromUtf8(VG_DEMO_SEED)};
    // Tied to the signed-in account's organisation, unlike the choices the rig brings along.
    ChoiceProvider choices{account.organisation(), &account.auth(), rig.clock};
    // Its HTTP client runs on the same clock, so a test can let a call time out by passing time.
    CloudOrganisationChangers changers{account.urls(), HttpClient(rig.clock)};
    // The cloud tab's column, which the exercise picker is laid out in: without a parent the
    // picker is never shown (it would open as a window of its own).
    QWidget column;
};

TEST_F(SavingPickersTest, ACoachPicksTeamAndAthleteAndCanAddBoth) {
    signIn("coach@northvalley.example", "coach-demo");
    SavingServices s = services();
    ChoiceProvider& chosen = choices;
    AthletePicker picker(s);
    EXPECT_FALSE(picker.showsProgressOnly());
    ASSERT_TRUE(picker.teamDropdown());
    ASSERT_TRUE(picker.athleteDropdown());
    EXPECT_FALSE(picker.athleteBox());
    EXPECT_EQ(dropdownTexts(*picker.teamDropdown()),
              QStringList({"Jumpers", "Sprinters", "Throwers"}));

    // The team is chosen first because the athlete dropdown lists the members of the chosen team,
    // as the three names expected below show.
    picker.teamDropdown()->choose(dropdownIndexOf(*picker.teamDropdown(), "Sprinters"));
    ASSERT_TRUE(chosen.chosenTeam());
    EXPECT_EQ(chosen.chosenTeam()->name, "Sprinters");
    EXPECT_EQ(picker.teamDropdown()->shownText(), "Sprinters");
    EXPECT_EQ(dropdownTexts(*picker.athleteDropdown()),
              QStringList({"Amara Diallo", "Jonas Berg", "Leo Marchetti"}));
    picker.athleteDropdown()->choose(dropdownIndexOf(*picker.athleteDropdown(), "Leo Marchetti"));
    ASSERT_TRUE(chosen.chosenAthlete());
    EXPECT_EQ(chosen.chosenAthlete()->name, "Leo Marchetti");
    EXPECT_EQ(picker.athleteDropdown()->shownText(), "Leo Marchetti");
    picker.resize(360, picker.sizeHint().height());
    test::SavingRig::saveScreenshot(picker, "athlete_picker_coach");

    // Clearing the athlete leaves none chosen.
    emit picker.athleteDropdown()->cleared();
    EXPECT_FALSE(chosen.chosenAthlete());
    EXPECT_TRUE(picker.athleteDropdown()->showsHint());

    // The add buttons open the team dialog and the athlete form once the token is there.
    ASSERT_TRUE(picker.addTeamButton());
    ASSERT_TRUE(picker.addAthleteButton());
    picker.addTeamButton()->click();
    picker.addAthleteButton()->click();
    // Each click first fetches a token, so neither dialog is there when click() returns. The
    // checks that follow expect them in the order of the clicks.
    ASSERT_TRUE(test::AccountRig::waitUntil([&] { return rig.host.dialogs().size() == 2; }));
    EXPECT_EQ(rig.host.dialogs()[0].name, "add_team");
    EXPECT_EQ(rig.host.dialogs()[1].name, "add_athlete");
}

TEST_F(SavingPickersTest, ATeamIsChosenByItsItemAfterAPollReorderedTheList) {
    signIn("coach@northvalley.example", "coach-demo");
    AthletePicker picker(services());
    ASSERT_TRUE(picker.teamDropdown());
    // A team made in the portal sorts first; the poll does not tell the picker.
    account.cloud.server().tree().write({"organisations", "north-valley", "teams", "team-aa"},
                                        QJsonObject{{"name", "Aardvarks"}});
    rig.clock.advance(30s);
    // Three teams come from the demo organisation and the fourth is the one written straight into
    // the server's tree.
    ASSERT_TRUE(
        test::AccountRig::waitUntil([&] { return account.organisation().teams().size() == 4; }));
    // The dropdown still holds Jumpers, Sprinters, Throwers, so the index is 1. In the
    // organisation's new list, with Aardvarks in front, place 1 is Jumpers. The id below therefore
    // shows that the item itself was chosen and not whatever now stands at its place.
    picker.teamDropdown()->choose(dropdownIndexOf(*picker.teamDropdown(), "Sprinters"));
    ASSERT_TRUE(choices.chosenTeam());
    EXPECT_EQ(choices.chosenTeam()->id, "team-sprinters");
}

TEST_F(SavingPickersTest, ACoachWithAnEmptyTeamSeesNoAthletesAndCanStillAddOne) {
    signIn("coach@northvalley.example", "coach-demo");
    test::RunningTask<void> created(
        changers.addNewTeam(account.organisation().activeOrganisationId(),
                            Team{std::string(), "Newcomers", std::nullopt}, token(), column));
    ASSERT_TRUE(created.waitUntilDone());
    ASSERT_FALSE(created.failed()) << created.errorText();
    // Fetches the lists without waiting for a poll. The picker is built only afterwards, so it has
    // the new team from the start.
    test::RunningTask<void> refresh(account.organisation().refreshData());
    ASSERT_TRUE(refresh.waitUntilDone());
    waitForLists();

    AthletePicker picker(services());
    const int newcomers = dropdownIndexOf(*picker.teamDropdown(), "Newcomers");
    // A missing team would give -1, which must not reach choose(); the message then prints the
    // teams that were listed.
    ASSERT_GE(newcomers, 0) << dropdownTexts(*picker.teamDropdown()).join(",").toStdString();
    picker.teamDropdown()->choose(newcomers);
    // With no athletes the dropdown does not exist at all and the text takes its place, so the
    // pointer has to be tested before it is used.
    EXPECT_FALSE(picker.athleteDropdown());
    ASSERT_TRUE(picker.noAthletesText());
    EXPECT_EQ(picker.noAthletesText()->text(), "No athletes found...");
    EXPECT_TRUE(picker.addAthleteButton());
    picker.resize(360, picker.sizeHint().height());
    test::SavingRig::saveScreenshot(picker, "athlete_picker_empty_team");
}

TEST_F(SavingPickersTest, AnAthleteAccountSeesItsOwnNameAndNothingToChoose) {
    signIn("maya@northvalley.example", "athlete-demo");
    AthletePicker picker(services());
    EXPECT_FALSE(picker.teamDropdown());
    // The text for missing teams must be absent too: an athlete account is not the same as a coach
    // whose organisation has no teams.
    EXPECT_FALSE(picker.noTeamsText());
    EXPECT_FALSE(picker.addTeamButton());
    EXPECT_FALSE(picker.athleteDropdown());
    EXPECT_FALSE(picker.addAthleteButton());
    ASSERT_TRUE(picker.athleteBox());
    EXPECT_EQ(picker.athleteBox()->text(), "Maya Lindqvist");
    picker.resize(360, picker.sizeHint().height());
    test::SavingRig::saveScreenshot(picker, "athlete_picker_athlete");
}

TEST_F(SavingPickersTest, TheExerciseFollowsTheAnalysisAndTheDevice) {
    signIn("coach@northvalley.example", "coach-demo");
    ChoiceProvider& chosen = choices;
    useDevice(DeviceType::plate);
    ExercisePicker picker(services(), &column);
    // Not an isometric test: nothing shown, yet the choice is kept one of the list.
    EXPECT_TRUE(picker.isHidden());
    const auto plate = exerciseNames(DeviceType::plate);
    // Guards front() here and plate[2] further down, which need three entries.
    ASSERT_EQ(plate.size(), 3u);
    ASSERT_TRUE(chosen.chosenExercise());
    EXPECT_EQ(chosen.chosenExercise()->name, plate.front());

    // The picker follows the provider's analysis type, so the same object comes into view without
    // being built again.
    chosen.setPickedAnalysisType(AnalysisType::isometric);
    ASSERT_FALSE(picker.isHidden());
    ASSERT_TRUE(picker.dropdown());
    EXPECT_EQ(picker.dropdown()->items().size(), 3u);
    EXPECT_EQ(picker.dropdown()->shownText().toStdString(), plate.front());
    // Takes the last of the three, so the change can be told from the first entry that was chosen
    // by default.
    picker.dropdown()->choose(2);
    EXPECT_EQ(chosen.chosenExercise()->name, plate[2]);
    EXPECT_TRUE(picker.addButton());
    picker.resize(360, picker.sizeHint().height());
    test::SavingRig::saveScreenshot(picker, "exercise_picker");

    // A cable device: the plate exercise is not one of its exercises, the first cable one is.
    useDevice(DeviceType::cable);
    const auto cable = exerciseNames(DeviceType::cable);
    ASSERT_FALSE(cable.empty());
    // The choice made for the plate is not carried over to a device that does not offer it; the
    // first entry of the new list replaces it.
    EXPECT_EQ(chosen.chosenExercise()->name, cable.front());
    EXPECT_EQ(picker.dropdown()->items().size(), cable.size());

    // The Harnex: hidden, but its first exercise is the one an isometric save takes.
    useDevice(DeviceType::nordic);
    EXPECT_TRUE(picker.isHidden());
    EXPECT_EQ(chosen.chosenExercise()->name, exerciseNames(DeviceType::nordic).front());

    // A device type without exercises: the text with its name, and the add button.
    useDevice(DeviceType::bleHub);
    // A device type without exercises drops the choice. A list emptied by a refused poll keeps it,
    // as the next test checks.
    EXPECT_FALSE(chosen.chosenExercise());
    EXPECT_FALSE(picker.isHidden());
    EXPECT_FALSE(picker.dropdown());
    ASSERT_TRUE(picker.noExercisesText());
    EXPECT_EQ(picker.noExercisesText()->text(), "No exercises found for bleHub...");
    EXPECT_TRUE(picker.addButton());
}

TEST_F(SavingPickersTest, TheChosenExerciseOutlivesARenameAndARefusedList) {
    signIn("coach@northvalley.example", "coach-demo");
    useDevice(DeviceType::plate);
    ExercisePicker picker(services(), &column);
    choices.setPickedAnalysisType(AnalysisType::isometric);
    const auto plate = exerciseNames(DeviceType::plate);
    ASSERT_EQ(plate.size(), 3u);
    ASSERT_TRUE(picker.dropdown());
    // The last exercise is picked on purpose: a fall back to the first one after the rename or the
    // refused poll would then be noticed.
    picker.dropdown()->choose(
        dropdownIndexOf(*picker.dropdown(), QString::fromStdString(plate[2])));
    ASSERT_TRUE(choices.chosenExercise());
    // A copy of the key, taken before the rename, is what identifies the exercise from here on;
    // the name is about to change.
    const std::string key = choices.chosenExercise()->key;
    ASSERT_FALSE(key.empty());

    // Renamed in the portal: the same exercise under its new name.
    const std::string renamed = plate[2] + " (3 s)";
    // Writes the name alone, so the record keeps its key and its other fields.
    account.cloud.server().tree().write({"organisations", "north-valley", "exercises",
                                         "PLATE_DEVICE", QString::fromStdString(key), "name"},
                                        QString::fromStdString(renamed));
    rig.clock.advance(30s);
    // The new name only gains a suffix, so the exercise is expected to stay at place 2 of the
    // list.
    ASSERT_TRUE(test::AccountRig::waitUntil(
        [&] { return exerciseNames(DeviceType::plate)[2] == renamed; }));
    // The refresh runs detached and hands back nothing to wait on, which is why waitForLists() has
    // to follow it.
    runDetached(account.organisation().refreshData(), "test", "refresh");
    waitForLists();
    EXPECT_EQ(choices.chosenExercise()->key, key);
    EXPECT_EQ(picker.dropdown()->shownText().toStdString(), renamed);

    // A refused poll empties the list; the choice waits for the next answer.
    account.cloud.addFault(
        QJsonObject{{"path", "/north-valley/exercises.json"}, {"status", 503}, {"times", 1}});
    // The fault applies once: this poll is refused, and the one 30 s later is answered and brings
    // the dropdown back.
    rig.clock.advance(30s);
    ASSERT_TRUE(test::AccountRig::waitUntil([&] { return picker.noExercisesText() != nullptr; }));
    EXPECT_EQ(choices.chosenExercise()->key, key);
    rig.clock.advance(30s);
    ASSERT_TRUE(test::AccountRig::waitUntil([&] { return picker.dropdown() != nullptr; }));
    EXPECT_EQ(choices.chosenExercise()->key, key);
    EXPECT_EQ(picker.dropdown()->shownText().toStdString(), renamed);
}

TEST_F(SavingPickersTest, AnExerciseIsCreatedTrimmedAndListedAfterTheRefresh) {
    signIn("coach@northvalley.example", "coach-demo");
    AddExerciseServices dialogServices{account.organisation(), changers, rig.host, rig.clock};
    // The picker's add button opens the dialog for the device type.
    useDevice(DeviceType::plate);
    choices.setPickedAnalysisType(AnalysisType::isometric);
    ExercisePicker picker(services(), &column);
    picker.addButton()->click();
    ASSERT_TRUE(test::AccountRig::waitUntil([&] {
        return rig.host.openDialogs().contains(QString::fromLatin1(AddExerciseDialog::dialogName));
    }));

    // The test fills in a dialog of its own, with a token fetched here, after the check that the
    // host was asked for one.
    AddExerciseDialog dialog(dialogServices, DeviceType::plate, token());
    auto* title = dialog.findChild<QLabel*>("add_exercise_title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Add New Exercise");
    // Blanks alone are refused by the form; nothing is sent.
    dialog.nameField()->setText("   ");
    test::RunningTask<void> blank(dialog.saveExercise());
    ASSERT_TRUE(blank.waitUntilDone());
    EXPECT_EQ(dialog.nameField()->errorText(), "Please enter exercise");
    EXPECT_EQ(account.requestsTo("create_exercise"), 0);
    dialog.resize(dialog.sizeHint());
    test::SavingRig::saveScreenshot(dialog, "add_exercise_blank");

    // The blanks around the name must not reach the cloud, as the list is searched below for the
    // name without them.
    dialog.nameField()->setText("  Box jump hold  ");
    test::RunningTask<void> save(dialog.saveExercise());
    ASSERT_TRUE(save.waitUntilDone());
    EXPECT_EQ(account.requestsTo("create_exercise"), 1);
    ASSERT_FALSE(rig.host.overlayMessages().empty());
    EXPECT_EQ(rig.host.overlayMessages().back().message, "Exercise created successfully");
    EXPECT_EQ(rig.host.overlayMessages().back().type, SnackbarType::success);
    EXPECT_FALSE(rig.host.openDialogs().contains("add_exercise"));
    EXPECT_FALSE(dialog.isSaving());

    // Listed only once the lists are fetched again, 1500 ms later.
    const auto listed = [&] {
        const auto names = exerciseNames(DeviceType::plate);
        return std::find(names.begin(), names.end(), "Box jump hold") != names.end();
    };
    test::SavingRig::settle();
    EXPECT_FALSE(listed());
    EXPECT_FALSE(account.organisation().isFetchingData());
    // 1499 ms is one short of the delay, so no fetch may have begun; the next millisecond
    // completes 1500 and starts it. Settling before the check lets a refresh that came too early
    // show itself.
    rig.clock.advance(1499ms);
    test::SavingRig::settle();
    EXPECT_FALSE(account.organisation().isFetchingData());
    rig.clock.advance(1ms);
    ASSERT_TRUE(test::AccountRig::waitUntil(listed));
    // The name can be listed while other lists are still being fetched, so wait for the end of the
    // fetch before looking at the picker.
    waitForLists();
    ASSERT_TRUE(picker.dropdown());
    EXPECT_GE(dropdownIndexOf(*picker.dropdown(), "Box jump hold"), 0);
}

// An exercise created while a slow read of the exercises is under way, a read vg-cloud took
// before the exercise existed: the refresh after the creation waits for that read, then reads the
// list again, and ends with the exercise listed.
TEST_F(SavingPickersTest, AnExerciseCreatedDuringASlowReadIsListedWhenTheRefreshEnds) {
    signIn("coach@northvalley.example", "coach-demo");
    const QString exercises = QStringLiteral("/north-valley/exercises.json");
    // The next poll's read of the exercises takes some 20 s.
    account.cloud.addFault(QJsonObject{
        {"path", exercises}, {"action", "slow"}, {"bytes_per_second", 22}, {"times", 1}});
    // Signing in may already have read the exercises, so the reads are counted from here.
    const int before = account.sent.count(exercises);
    // Goes on second by second and stops as soon as the poll's read is sent, so the slow read is
    // still under way when the exercise is created. The limit of 30 steps keeps the loop from
    // running on if no read comes.
    for (int second = 0; second < 30 && account.sent.count(exercises) == before; ++second)
        account.passTimeSlowly(1s);
    ASSERT_EQ(account.sent.count(exercises), before + 1);

    AddExerciseServices dialogServices{account.organisation(), changers, rig.host, rig.clock};
    AddExerciseDialog dialog(dialogServices, DeviceType::plate, token());
    dialog.nameField()->setText("Box jump hold");
    test::RunningTask<void> save(dialog.saveExercise());
    ASSERT_TRUE(save.waitUntilDone());
    const OrganisationProvider& organisation = account.organisation();
    account.passTimeSlowly(2s);
    // The 2 s take the clock past the refresh delay of 1500 ms, while the slow read, some 20 s
    // long, is not finished.
    ASSERT_TRUE(organisation.isFetchingData());
    for (int second = 0; second < 30 && organisation.isFetchingData(); ++second)
        account.passTimeSlowly(1s);
    waitForLists();
    const auto names = exerciseNames(DeviceType::plate);
    EXPECT_TRUE(std::find(names.begin(), names.end(), "Box jump hold") != names.end());
    // One read is the slow one and the second is the refresh's own. Had the refresh made do with
    // the slow read, the count would stop at before + 1 and the exercise would be missing from the
    // list.
    EXPECT_EQ(account.sent.count(exercises), before + 2);
}

TEST_F(SavingPickersTest, AFailedExerciseCreationKeepsTheDialogOpen) {
    signIn("coach@northvalley.example", "coach-demo");
    AddExerciseServices dialogServices{account.organisation(), changers, rig.host, rig.clock};
    AddExerciseDialog dialog(dialogServices, DeviceType::cable, token());
    account.cloud.addFault(QJsonObject{{"path", "create_exercise"}, {"status", 500}, {"times", 1}});
    dialog.nameField()->setText("Row");
    test::RunningTask<void> save(dialog.saveExercise());
    ASSERT_TRUE(save.waitUntilDone());
    ASSERT_FALSE(rig.host.overlayMessages().empty());
    EXPECT_EQ(rig.host.overlayMessages().back().message,
              "Error: Failed to create exercise. Please try again later...");
    EXPECT_EQ(rig.host.overlayMessages().back().type, SnackbarType::error);
    // After the error the dialog is ready for another try: it is no longer saving and its button
    // is back.
    EXPECT_FALSE(dialog.isSaving());
    EXPECT_FALSE(dialog.saveButton()->isHidden());
}

// The create's answer lost after the cloud made the exercise (the transport sends it again by
// itself), cut short, or later than the call waits while the cloud makes it after all: one
// exercise in the cloud and in the picker's list. After a cut or late answer the dialog says
// that the exercise may be there and stays; its next Save is that exercise.
TEST_F(SavingPickersTest, AnExerciseWhoseAnswerIsLostCutOrLateIsCreatedAndListedOnce) {
    struct Case {
        const char* fault;
        QJsonObject rule;
        bool unknown;  // the first Save cannot tell whether it was made
    };
    signIn("coach@northvalley.example", "coach-demo");
    useDevice(DeviceType::plate);
    choices.setPickedAnalysisType(AnalysisType::isometric);
    ExercisePicker picker(services(), &column);
    AddExerciseServices dialogServices{account.organisation(), changers, rig.host, rig.clock};
    const QStringList folder{"organisations", "north-valley", "exercises", "PLATE_DEVICE"};
    // Counts the records in the server's own tree, so a second copy would be found even if the
    // client's list did not show it.
    const auto stored = [&](const QString& name) {
        const QJsonObject records = account.cloud.server().tree().read(folder).toObject();
        return std::count_if(records.begin(), records.end(),
                             [&](const QJsonValue& record) { return record["name"] == name; });
    };
    for (const Case& c :
         {Case{"lost", {{"action", "lose_reply"}, {"times", 1}}, false},
          Case{"cut", {{"action", "truncate"}, {"times", 1}}, true},
          Case{"late", {{"action", "pass"}, {"delay_ms", 31'000}, {"times", 1}}, true}}) {
        SCOPED_TRACE(c.fault);
        // Each case has a name of its own, since the exercises of the earlier cases stay in the
        // cloud and would upset the count of one.
        const QString name = QStringLiteral("Hold %1").arg(c.fault);
        QJsonObject rule = c.rule;
        rule["path"] = "create_exercise";
        account.cloud.addFault(rule);
        AddExerciseDialog dialog(dialogServices, DeviceType::plate, token());
        dialog.nameField()->setText(name);
        // Earlier cases have sent creations too, so the wait below is for one request more than
        // there are now.
        const int calls = account.requestsTo("create_exercise");
        test::RunningTask<void> first(dialog.saveExercise());
        ASSERT_TRUE(account.waitForRequests("create_exercise", calls + 1));
        // The answer is held back for 31 s. Passing callTimeout ends the first Save without an
        // answer, and one more second lets the cloud finish. The delay must be longer than
        // callTimeout but not longer than callTimeout plus 1 s, or this is no longer the late
        // case.
        if (c.rule.contains("delay_ms")) {
            account.passTime(CloudOrganisationChangers::callTimeout);
            ASSERT_TRUE(first.waitUntilDone());
            // The cloud makes it after the client stopped waiting.
            account.passTime(1s);
        }
        // The lost and cut cases are waited for here; the late one is already done.
        ASSERT_TRUE(first.waitUntilDone());
        ASSERT_FALSE(rig.host.overlayMessages().empty());
        if (c.unknown) {
            EXPECT_EQ(rig.host.overlayMessages().back().message.toStdString(),
                      "The cloud did not confirm the new exercise: it may already be created. "
                      "Press Save again to be sure; with the same name it is created only once.");
            EXPECT_EQ(rig.host.overlayMessages().back().type, SnackbarType::error);
            EXPECT_FALSE(dialog.isSaving());
            dialog.resize(dialog.sizeHint());
            test::SavingRig::saveScreenshot(
                dialog, QStringLiteral("add_exercise_not_confirmed_%1").arg(c.fault));
            // The exercise exists although its creation was not confirmed, so the second Save has
            // to find it rather than add another.
            EXPECT_EQ(stored(name), 1);
            // Saved again from the same dialog with the name unchanged, which is what the message
            // asks of the user.
            test::RunningTask<void> again(dialog.saveExercise());
            ASSERT_TRUE(again.waitUntilDone());
        }
        EXPECT_EQ(rig.host.overlayMessages().back().message, "Exercise created successfully");
        EXPECT_EQ(stored(name), 1);
        rig.clock.advance(AddExerciseDialog::refreshDelay);
        ASSERT_TRUE(test::AccountRig::waitUntil([&] {
            const auto names = exerciseNames(DeviceType::plate);
            return std::find(names.begin(), names.end(), name.toStdString()) != names.end();
        }));
        waitForLists();
        ASSERT_TRUE(picker.dropdown());
        // Counts the name in the dropdown instead of just looking for it, so an exercise listed
        // twice fails as well.
        EXPECT_EQ(dropdownTexts(*picker.dropdown()).count(name), 1);
    }
}

TEST_F(SavingPickersTest, WithoutAnOrganisationNoExerciseIsSent) {
    // Nobody signed in: no active organisation.
    AddExerciseServices dialogServices{account.organisation(), changers, rig.host, rig.clock};
    // There is no token to fetch without an account, so none is given.
    AddExerciseDialog dialog(dialogServices, DeviceType::plate, std::nullopt);
    dialog.nameField()->setText("Squat");
    test::RunningTask<void> save(dialog.saveExercise());
    ASSERT_TRUE(save.waitUntilDone());
    ASSERT_FALSE(rig.host.overlayMessages().empty());
    EXPECT_EQ(rig.host.overlayMessages().back().message, "Error: No organisation selected");
    // The missing organisation is noticed before anything is sent, so the error comes from the
    // client and not from the cloud.
    EXPECT_EQ(account.requestsTo("create_exercise"), 0);
}

}  // namespace
}  // namespace vg
