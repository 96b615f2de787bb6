/*
 * Checks how a ChoiceProvider keeps its team, athlete, settings and analysis pick in step with
 * what surrounds it. The organisation tests edit the lists of an in-memory organisation in place
 * and then call reload(), which makes the provider match its stored choices against the new lists
 * and emit changed. Getters also see edits made without a reload, so several tests leave it out on
 * purpose. The device tests connect a plate or a cable through a rig, pick an analysis type and
 * compare the recorded Bluetooth commands with their send times. Time is moved by hand, so a delay
 * passes when a test advances it.
 */
#include "live/choice_provider.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>
#include <limits>

#include "support/device_link_rig.h"
#include "support/in_memory_organisation.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

Team team(std::string id, std::string name) {
    return Team{std::move(id), std::move(name), std::nullopt};
}

AthleteMetadata athlete(std::string id, std::string teamId, std::string name) {
    AthleteMetadata a;
    a.id = std::move(id);
    a.teamId = std::move(teamId);
    a.name = std::move(name);
    return a;
}

// An empty choice becomes an empty optional, so comparing it with an id fails the expectation
// instead of dereferencing nothing.
std::optional<std::string> idOf(const std::optional<AthleteMetadata>& a) {
    return a ? std::optional(a->id) : std::nullopt;
}

// --- following the organisation ---

class ChoiceOrganisationTest : public testing::Test {
  protected:
    // The members are constructed before this body runs, so the Qt application is there for the
    // test steps but not yet for the members' own constructors.
    ChoiceOrganisationTest() { test::qtApplication(); }

    // Two teams: A with Anna and Alex, B with Bea; team C has nobody.
    void seedClub() {
        // Tests address these entries by index: teamList[1] is Team B, athleteList[1] is Alex and
        // athleteList[2] is Bea. Reordering or inserting entries would make them edit the wrong
        // one.
        org_.teamList = {team("a", "Team A"), team("b", "Team B"), team("c", "Team C")};
        // Anna stands before Alex although Alex sorts first by name, so expecting "anna" shows
        // that the first athlete is taken in list order.
        org_.athleteList = {athlete("anna", "a", "Anna"), athlete("alex", "a", "Alex"),
                            athlete("bea", "b", "Bea")};
        org_.reload();
    }

    test::ManualClock clock_;
    test::InMemoryOrganisation org_;
    // Holds on to org_ and clock_, so it has to be declared after them: it is then built last and
    // destroyed first. The null session means no sign-in events reach it.
    ChoiceProvider choice_{org_, nullptr, clock_};
};

TEST_F(ChoiceOrganisationTest, TheFirstLoadChoosesTheFirstTeamAndItsFirstAthlete) {
    QSignalSpy changes(&choice_, &ChoiceProvider::changed);
    seedClub();
    EXPECT_EQ(choice_.chosenTeam(), team("a", "Team A"));
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "anna");
    EXPECT_EQ(choice_.athletesInChosenTeam().size(), 2u);
    EXPECT_GE(changes.count(), 1);
}

TEST_F(ChoiceOrganisationTest, AnOrganisationWithoutTeamsShowsAndSavesNoAthlete) {
    // Anna names team "a", which is not listed, so an athlete alone is not enough for a choice.
    org_.athleteList = {athlete("anna", "a", "Anna")};
    org_.reload();
    EXPECT_FALSE(choice_.chosenTeam().has_value());
    EXPECT_TRUE(choice_.athletesInChosenTeam().empty());
    EXPECT_FALSE(choice_.chosenAthlete().has_value());

    seedClub();
    ASSERT_EQ(idOf(choice_.chosenAthlete()), "anna");
    // The list is emptied without setting teamsFailed, so this stands for an organisation that
    // really has no teams, unlike the refused lists further down.
    org_.teamList.clear();
    org_.reload();
    EXPECT_FALSE(choice_.chosenTeam().has_value());
    EXPECT_TRUE(choice_.athletesInChosenTeam().empty());
    // The picker shows no athlete, so none is there to save to; Anna stays stored and is
    // chosen again once her team is listed.
    EXPECT_FALSE(choice_.chosenAthlete().has_value());
    org_.teamList = {team("a", "Team A")};
    org_.reload();
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "anna");
}

TEST_F(ChoiceOrganisationTest, ChoosingATeamMovesTheAthleteIntoIt) {
    seedClub();
    // Anna was chosen and is not in Team B, so the choice falls to that team's first athlete.
    choice_.setChosenTeam(team("b", "Team B"));
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "bea");

    // A team of nobody leaves no athlete chosen.
    choice_.setChosenTeam(team("c", "Team C"));
    EXPECT_EQ(choice_.chosenTeam(), team("c", "Team C"));
    EXPECT_FALSE(choice_.chosenAthlete().has_value());
    EXPECT_TRUE(choice_.athletesInChosenTeam().empty());

    // An athlete of the chosen team stays.
    choice_.setChosenTeam(team("a", "Team A"));
    // Alex is the second athlete of Team A. If choosing the team again reset the athlete, the
    // result would be Anna and the difference would show.
    choice_.setChosenAthlete("alex");
    choice_.setChosenTeam(team("a", "Team A"));
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "alex");
}

TEST_F(ChoiceOrganisationTest, AnUnlistedTeamClearsTheChoiceSilently) {
    seedClub();
    // Created after seeding, so the count covers just the two setChosenTeam calls below and not
    // the first load.
    QSignalSpy changes(&choice_, &ChoiceProvider::changed);
    choice_.setChosenTeam(team("x", "Elsewhere"));
    EXPECT_FALSE(choice_.chosenTeam().has_value());
    choice_.setChosenTeam(std::nullopt);
    EXPECT_EQ(changes.count(), 0);
    // An unknown athlete id chooses nobody, without an error.
    choice_.setChosenAthlete("nobody");
    EXPECT_FALSE(choice_.chosenAthlete().has_value());
}

TEST_F(ChoiceOrganisationTest, AReloadKeepsTheChoicesAsTheNewEntriesOfTheSameIds) {
    seedClub();
    choice_.setChosenTeam(team("b", "Team B"));
    // Changes a field other than the id, so the checks can tell the organisation's new entry from
    // a copy kept since the earlier choice.
    org_.teamList[1].creationDate = Date(std::chrono::milliseconds(1'700'000'000'000));
    org_.athleteList[2].organisationId = "club";
    org_.reload();
    ASSERT_TRUE(choice_.chosenTeam().has_value());
    EXPECT_EQ(choice_.chosenTeam()->creationDate, org_.teamList[1].creationDate);
    ASSERT_TRUE(choice_.chosenAthlete().has_value());
    EXPECT_EQ(choice_.chosenAthlete()->organisationId, "club");

    // The chosen team leaves the organisation: its first team is chosen.
    org_.teamList.erase(org_.teamList.begin() + 1);
    // Bea is still chosen and still names the removed team "b", so her team cannot be followed and
    // the first listed team takes over.
    org_.reload();
    EXPECT_EQ(choice_.chosenTeam(), team("a", "Team A"));
}

TEST_F(ChoiceOrganisationTest, ARenameInThePortalKeepsTheChosenTeamAndAthlete) {
    seedClub();
    choice_.setChosenAthlete("alex");
    org_.teamList[0].name = "Team Alpha";
    org_.athleteList[1].name = "Alexander";
    // The lists are renamed by a poll, which does not tell; the next change of the
    // organisation does.
    EXPECT_EQ(choice_.chosenAthlete()->name, "Alexander");
    org_.reload();
    EXPECT_EQ(choice_.chosenTeam(), team("a", "Team Alpha"));
    ASSERT_EQ(idOf(choice_.chosenAthlete()), "alex");
    EXPECT_EQ(choice_.chosenAthlete()->name, "Alexander");
    // A team chosen under its old name is still that team.
    choice_.setChosenTeam(team("b", "Team B"));
    // Teams are matched by id: the argument carries the old name, and the choice comes back as the
    // listed entry with the new one.
    choice_.setChosenTeam(team("a", "Team A"));
    EXPECT_EQ(choice_.chosenTeam(), team("a", "Team Alpha"));
}

TEST_F(ChoiceOrganisationTest, TheTeamFollowsTheChosenAthlete) {
    seedClub();
    choice_.setChosenAthlete("alex");
    // With Alex moved, Team B holds him and Bea, which gives the two athletes expected below.
    org_.athleteList[1].teamId = "b";
    org_.reload();
    EXPECT_EQ(choice_.chosenTeam(), team("b", "Team B"));
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "alex");
    EXPECT_EQ(choice_.athletesInChosenTeam().size(), 2u);
    // So does an athlete of another team chosen by id.
    choice_.setChosenAthlete("anna");
    EXPECT_EQ(choice_.chosenTeam(), team("a", "Team A"));
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "anna");

    // The chosen athlete's team leaves the organisation and she moves to another: she stays
    // chosen, with her new team, not the first team's first athlete.
    choice_.setChosenAthlete("bea");
    // Removing the team and moving Bea happen before a single reload, so the provider never sees
    // her without a listed team.
    org_.teamList.erase(org_.teamList.begin() + 1);
    org_.athleteList[2].teamId = "c";
    org_.reload();
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "bea");
    EXPECT_EQ(choice_.chosenTeam(), team("c", "Team C"));
    // Moved by a poll that has not told yet: choosing her new team keeps her.
    org_.athleteList[2].teamId = "a";
    // No reload comes before this call. Bea is kept because membership is checked against the list
    // as it stands now.
    choice_.setChosenTeam(team("a", "Team A"));
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "bea");
}

// A list emptied by a refused fetch, then answered again.
struct RefusedList {
    // Becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores and must differ between the entries.
    const char* name;
    bool teams;
};

class ChoiceRefusedListTest : public ChoiceOrganisationTest,
                              public testing::WithParamInterface<RefusedList> {
  protected:
    // Empties one list and sets its failure flag together. The flag is what separates a refused
    // fetch from an organisation that really has no entries.
    void refuse() {
        if (GetParam().teams) {
            org_.teamList.clear();
            org_.teamsFailed = true;
        } else {
            org_.athleteList.clear();
            org_.athletesFailed = true;
        }
        org_.reload();
    }
};

TEST_P(ChoiceRefusedListTest, NeitherTheFailureNorTheRecoveryMovesTheChoice) {
    seedClub();
    choice_.setChosenTeam(team("a", "Team A"));
    // Neither the failure nor the recovery may fall back to the default. Alex is not the first
    // athlete, so a fallback to Anna would be noticed.
    choice_.setChosenAthlete("alex");
    QSignalSpy changes(&choice_, &ChoiceProvider::changed);
    refuse();
    EXPECT_GE(changes.count(), 1);
    // Nothing shown, nothing to save to.
    EXPECT_FALSE(choice_.chosenAthlete().has_value());
    EXPECT_TRUE(choice_.athletesInChosenTeam().empty());
    // Further changes of the organisation while the list stays refused (a refresh, the save's
    // own flag) keep the choice waiting.
    org_.fetching = true;
    org_.reload();
    org_.fetching = false;
    org_.reload();
    EXPECT_FALSE(choice_.chosenAthlete().has_value());

    // Both flags are cleared whichever list was refused, so one recovery path serves both
    // parameters. They must be down before seedClub() reloads.
    org_.teamsFailed = false;
    org_.athletesFailed = false;
    seedClub();
    EXPECT_EQ(choice_.chosenTeam(), team("a", "Team A"));
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "alex");
}

INSTANTIATE_TEST_SUITE_P(Lists, ChoiceRefusedListTest,
                         testing::Values(RefusedList{"teams", true},
                                         RefusedList{"athletes", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChoiceOrganisationTest, AnAthleteAccountSavesNothingWhileItsTeamsAreRefused) {
    seedClub();
    org_.athleteAccount = true;
    org_.linkedAthlete = "alex";
    org_.reload();
    org_.teamList.clear();
    // The athletes stay listed, the linked one included, so it is the refused team list alone that
    // withholds the choice.
    org_.teamsFailed = true;
    org_.reload();
    EXPECT_FALSE(choice_.chosenAthlete().has_value());
    // A team the organisation really no longer lists does not stop the account's saves.
    org_.teamsFailed = false;
    // The team list is just as empty as before. With only the flag changed, the linked athlete is
    // available again.
    org_.reload();
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "alex");
}

TEST_F(ChoiceOrganisationTest, AnAthleteAccountAlwaysHasItsLinkedAthlete) {
    seedClub();
    org_.athleteAccount = true;
    org_.linkedAthlete = "alex";
    org_.reload();
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "alex");
    choice_.setChosenAthlete("anna");
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "alex");
    // Team A holds two athletes, yet an athlete account gets a single entry for it.
    EXPECT_EQ(choice_.athletesForTeam(team("a", "Team A")).size(), 1u);
    EXPECT_EQ(choice_.athletesInChosenTeam().front().id, "anna");

    // A link to nobody listed falls back to the first athlete; no athletes, to none.
    org_.linkedAthlete = "gone";
    EXPECT_EQ(idOf(choice_.chosenAthlete()), "anna");
    org_.athleteList.clear();
    EXPECT_FALSE(choice_.chosenAthlete().has_value());
}

TEST_F(ChoiceOrganisationTest, SettingsThatDoNotChangeDoNotNotify) {
    QSignalSpy changes(&choice_, &ChoiceProvider::changed);
    // Both values equal the provider's initial ones, so neither call counts as a change. Another
    // default would break the zero count.
    choice_.setMovementSymmetryThreshold(5.0);
    choice_.setMovementAnalysisMode(MovementAnalysisMode::none);
    EXPECT_EQ(changes.count(), 0);
    choice_.setMovementAnalysisMode(MovementAnalysisMode::golfSwing);
    choice_.setMovementSymmetryThreshold(7.5);
    EXPECT_EQ(changes.count(), 2);
    // NaN never compares equal to itself, so setting it twice counts as two changes and takes the
    // total from 2 to 4.
    choice_.setMovementSymmetryThreshold(std::numeric_limits<double>::quiet_NaN());
    choice_.setMovementSymmetryThreshold(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(changes.count(), 4);

    // With false as the second argument the exercise is stored without a signal. The count stays
    // at 4, also after the Excel flag is set.
    choice_.setChosenExercise(Exercise{"k", "Squat", DeviceType::plate, std::nullopt}, false);
    EXPECT_EQ(choice_.chosenExercise()->name, "Squat");
    choice_.setLastSaveWasExcel(true);
    EXPECT_EQ(changes.count(), 4);
    EXPECT_TRUE(choice_.lastSaveWasExcel());
}

TEST_F(ChoiceOrganisationTest, SigningOutNotifiesAndLoadingFollowsTheOrganisation) {
    // Declared before the provider that listens to it, so it is destroyed after it.
    SignInSession session;
    ChoiceProvider choice(org_, &session, clock_);
    QSignalSpy changes(&choice, &ChoiceProvider::changed);
    // Signing in is silent here and only the sign-out below emits changed.
    emit session.userChanged(true);
    EXPECT_EQ(changes.count(), 0);
    emit session.userChanged(false);
    EXPECT_EQ(changes.count(), 1);
    org_.fetching = true;
    EXPECT_TRUE(choice.isLoading());
}

// --- the analysis pick and the device ---

Device hubPlate() {
    Device device;
    device.deviceType = DeviceType::plate;
    device.serialNumber = "PL-R010124-0001";
    // Marks the plate as sitting on the hub, which is what brings the channel mode commands. The
    // simulated plate below gets none.
    device.isBridge = true;
    device.metaData = StadexMetaData({1, 6, 0}, true, ADCType::CS5530);
    return device;
}

class ChoiceDeviceTest : public testing::Test {
  protected:
    ChoiceDeviceTest() { test::qtApplication(); }

    ChoiceProvider& choice() { return rig_.choiceProvider; }

    test::DeviceLinkRig rig_{test::DeviceLinkRig::Choice::real};
};

TEST_F(ChoiceDeviceTest, PickingCopAgainNotifiesAgainAndSendsTheRateAgain) {
    rig_.connectBluetooth(hubPlate());
    // Created after connecting, so signals from the connection itself stay out of the count of 6.
    QSignalSpy changes(&choice(), &ChoiceProvider::changed);
    choice().setPickedAnalysisType(AnalysisType::centerOfPressure);
    rig_.advance(500ms);
    choice().setPickedAnalysisType(AnalysisType::centerOfPressure);
    // The second pick sends the rate again but not the channel mode, which is why there is a
    // single command at 500 ms.
    rig_.advance(500ms);
    EXPECT_EQ(rig_.ble->commands(), (QStringList{"0 ms: individual channels", "0 ms: rate 120 Hz",
                                                 "500 ms: rate 120 Hz"}));
    // Each pick, and the rate flag up and down twice.
    EXPECT_EQ(changes.count(), 6);
}

TEST_F(ChoiceDeviceTest, LeavingCopOnTheHubRestoresCombinedChannels) {
    rig_.connectBluetooth(hubPlate());
    choice().setPickedAnalysisType(AnalysisType::centerOfPressure);
    rig_.advance(500ms);
    choice().setPickedAnalysisType(AnalysisType::movement);
    rig_.advance(500ms);
    // Picked at 1000 ms. The expected list has no entry for that time, so moving on from movement
    // to jump sends nothing more.
    choice().setPickedAnalysisType(AnalysisType::jump);
    EXPECT_EQ(rig_.ble->commands(),
              (QStringList{"0 ms: individual channels", "0 ms: rate 120 Hz",
                           "500 ms: combined channels", "500 ms: rate 120 Hz"}));
}

TEST_F(ChoiceDeviceTest, APlateOffTheHubGetsTheRateButNoChannelMode) {
    rig_.connectSimulated("Stadex");
    choice().setPickedAnalysisType(AnalysisType::centerOfPressure);
    // Read before any time is advanced: the rate is already recorded on the device when the pick
    // returns.
    EXPECT_EQ(rig_.facade->connectedDevice()->lastSentSampleRate(),
              SampleRate(BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::CS5530));
    rig_.advance(500ms);
    EXPECT_TRUE(rig_.ble->commands().isEmpty());
}

TEST_F(ChoiceDeviceTest, WithoutAConnectedPlateOnlyThePickChanges) {
    choice().setPickedAnalysisType(AnalysisType::centerOfPressure);
    EXPECT_FALSE(choice().isSettingSampleRate());
    EXPECT_EQ(choice().pickedAnalysisType(), AnalysisType::centerOfPressure);

    // A connected device is not enough. This one is a cable, so picking centre of pressure sends
    // no rate and leaves the flag down.
    Device cable;
    cable.deviceType = DeviceType::cable;
    cable.serialNumber = "CABLE-R2B1-0125-0042";
    rig_.connectBluetooth(cable);  // moves the pick to isometric
    choice().setPickedAnalysisType(AnalysisType::centerOfPressure);
    EXPECT_FALSE(choice().isSettingSampleRate());
    EXPECT_TRUE(rig_.ble->commands().isEmpty());
}

TEST_F(ChoiceDeviceTest, TheRateFlagFallsHalfASecondAfterTheSendOrAtOnceWhenItFails) {
    rig_.connectBluetooth(hubPlate());
    choice().setPickedAnalysisType(AnalysisType::movement);
    EXPECT_TRUE(choice().isSettingSampleRate());
    // Stops 1 ms short of the half second, so the two steps pin the fall of the flag to exactly
    // 500 ms.
    rig_.advance(499ms);
    EXPECT_TRUE(choice().isSettingSampleRate());
    rig_.advance(1ms);
    EXPECT_FALSE(choice().isSettingSampleRate());

    rig_.ble->setRateCommandFails("write refused");
    QSignalSpy changes(&choice(), &ChoiceProvider::changed);
    // Calls the send directly, because its error can be seen here and not through a pick. It
    // finishes without advancing the clock, so a failure does not wait out the half second.
    const auto direct = rig_.start(choice().setSampleRateFor120Hz());
    ASSERT_TRUE(direct->finished);
    EXPECT_EQ(direct->errorText(), "write refused");
    EXPECT_FALSE(choice().isSettingSampleRate());
    // One signal for the flag going up and one for it coming down.
    EXPECT_EQ(changes.count(), 2);
    // Through the pick, the failure reaches nobody.
    choice().setPickedAnalysisType(AnalysisType::movement);
    EXPECT_FALSE(choice().isSettingSampleRate());
}

}  // namespace
}  // namespace vg
