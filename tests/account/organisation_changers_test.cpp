// The create calls against vg-cloud in-process: what they add, what the lists then show, and
// the fixed texts every failure ends with.
#include "account/cloud_organisation_changers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "support/account_rig.h"
#include "support/running_task.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::AccountRig;

constexpr const char* kAthleteFailure = "Failed to upload player. Please try again later...";
constexpr const char* kTeamFailure = "Failed to create team. Please try again later...";

class OrganisationChangersTest : public testing::Test {
  protected:
    OrganisationChangersTest() : rig_(clock_), changers_(rig_.urls(), HttpClient(clock_)) {}

    void signIn(const char* user) {
        rig_.signIn(QString::fromLatin1(user) + "@alpha.example",
                    QString::fromLatin1(user) + "-pass");
        rig_.waitForOrganisation();
    }

    QString token() {
        test::RunningTask<QString> token(rig_.auth().getIdToken());
        EXPECT_TRUE(token.waitUntilDone());
        return token.value();
    }

    OrganisationProvider& org() { return rig_.organisation(); }

    // Runs a call to its end; its failure's text, empty on success.
    static std::string run(QCoro::Task<> task) {
        test::RunningTask<void> running(std::move(task));
        EXPECT_TRUE(running.waitUntilDone());
        try {
            running.value();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    void refresh() { ASSERT_EQ(run(org().refreshData()), ""); }

    template <typename Record>
    static bool hasName(const std::vector<Record>& records, const std::string& name) {
        return std::any_of(records.begin(), records.end(),
                           [&](const Record& record) { return record.name == name; });
    }

    void answerOnce(const char* function, int status, const QJsonValue& body) {
        rig_.cloud.addFault(
            QJsonObject{{"path", function}, {"status", status}, {"body", body}, {"times", 1}});
    }

    test::ManualClock clock_;
    AccountRig rig_;
    CloudOrganisationChangers changers_;
};

TEST_F(OrganisationChangersTest, ATeamAndAnAthleteCreatedAppearInTheListsAfterARefresh) {
    signIn("coach");
    ASSERT_EQ(
        run(changers_.addNewTeam(QStringLiteral("org-a"), Team{"", "Tour Team", {}}, token())), "");
    refresh();
    ASSERT_TRUE(hasName(org().teams(), "Tour Team"));
    // A copy: the next refresh replaces the list.
    const Team team = *std::find_if(org().teams().begin(), org().teams().end(),
                                    [](const Team& t) { return t.name == "Tour Team"; });
    // Created now, on the clock.
    ASSERT_TRUE(team.creationDate.has_value());
    EXPECT_EQ(millisecondsSinceEpoch(*team.creationDate), clock_.now().toMSecsSinceEpoch());

    AthleteInfo info;
    info.heightCm = 181.5;
    info.gender = Gender::female;
    ASSERT_EQ(run(changers_.addNewAthlete(QStringLiteral("org-a"), org().teams(),
                                          QString::fromStdString(team.id),
                                          QStringLiteral("Nia New"), info, token())),
              "");
    refresh();
    const auto athlete = std::find_if(org().athletes().begin(), org().athletes().end(),
                                      [](const AthleteMetadata& a) { return a.name == "Nia New"; });
    ASSERT_NE(athlete, org().athletes().end());
    EXPECT_EQ(athlete->teamId, team.id);
    ASSERT_TRUE(athlete->athleteInfo.has_value());
    EXPECT_EQ(athlete->athleteInfo->heightCm, 181.5);
    EXPECT_EQ(athlete->athleteInfo->gender, Gender::female);

    Exercise exercise{"", "Drop landing", DeviceType::plate, std::nullopt};
    ASSERT_EQ(run(changers_.addExerciseFor(QStringLiteral("org-a"), exercise, DeviceType::plate,
                                           token())),
              "");
    refresh();
    EXPECT_TRUE(hasName(org().exercisesFor(DeviceType::plate), "Drop landing"));
}

TEST_F(OrganisationChangersTest, FailuresEndWithTheCallsFixedText) {
    signIn("coach");
    const std::vector<Team> teams = org().teams();
    const Team team{"", "Extra", {}};
    // A refusal without a reason is a refusal.
    answerOnce("create_team", 200, QJsonObject{{"result", QJsonObject{{"success", false}}}});
    EXPECT_EQ(run(changers_.addNewTeam("org-a", team, token())), kTeamFailure);
    answerOnce("create_team", 200,
               QJsonObject{{"result", QJsonObject{{"success", false}, {"error", "no"}}}});
    EXPECT_EQ(run(changers_.addNewTeam("org-a", team, token())), kTeamFailure);
    answerOnce("create_team", 200, QJsonObject{{"result", QJsonObject{{"success", "yes"}}}});
    EXPECT_EQ(run(changers_.addNewTeam("org-a", team, token())), kTeamFailure);
    answerOnce("create_team", 500, QJsonObject{{"error", "internal"}});
    EXPECT_EQ(run(changers_.addNewTeam("org-a", team, token())), kTeamFailure);
    // Without a token the function refuses the call.
    EXPECT_EQ(run(changers_.addNewTeam("org-a", team, std::nullopt)), kTeamFailure);
    EXPECT_EQ(run(changers_.addNewTeam("", team, token())),
              "Failed to create team. No organisationId provided.");
    EXPECT_EQ(run(changers_.addExerciseFor("org-b", Exercise{"", "Squat", DeviceType::plate, {}},
                                           DeviceType::plate, token())),
              "Failed to create exercise. Please try again later...");
    refresh();
    EXPECT_FALSE(hasName(org().teams(), "Extra"));

    // A team that is not the organisation's: nothing is sent.
    const int calls = rig_.requestsTo("create_athlete");
    EXPECT_EQ(run(changers_.addNewAthlete("org-a", teams, "t-unknown", "Zed", {}, token())),
              kAthleteFailure);
    EXPECT_EQ(rig_.requestsTo("create_athlete"), calls);
}

TEST_F(OrganisationChangersTest, AnAthleteMemberCreatesNothing) {
    signIn("athlete");
    const std::vector<Team> teams{Team{"t-1", "Jumpers", {}}};
    EXPECT_EQ(run(changers_.addNewAthlete("org-a", teams, "t-1", "Zed", {}, token())),
              kAthleteFailure);
    EXPECT_EQ(rig_.requestsTo("create_athlete"), 1);
}

TEST_F(OrganisationChangersTest, ACallWithoutAReplyEndsAfterThirtySeconds) {
    signIn("coach");
    rig_.cloud.addFault(QJsonObject{{"path", "create_team"}, {"action", "hang"}, {"times", 1}});
    const QString idToken = token();
    test::RunningTask<void> creating(changers_.addNewTeam("org-a", Team{"", "Late", {}}, idToken));
    ASSERT_TRUE(rig_.waitForRequests("create_team", 1));
    clock_.advance(29s);
    AccountRig::settle();
    EXPECT_FALSE(creating.isDone());
    clock_.advance(1s);
    ASSERT_TRUE(creating.waitUntilDone());
    EXPECT_TRUE(creating.failed());
    EXPECT_NE(creating.errorText().find(kTeamFailure), std::string::npos);
}

// The calls under way are the changers': when they go (as at the application's end), a call
// the cloud holds ends at once with its fixed text, through the shared client or one of its own.
TEST_F(OrganisationChangersTest, ACallUnderWayEndsWithTheChangers) {
    signIn("coach");
    const QString idToken = token();
    const std::pair<const char*, HttpClient> clients[] = {
        {"shared client", HttpClient(clock_)}, {"client per call", HttpClient::perCall(clock_)}};
    for (const auto& [name, client] : clients) {
        SCOPED_TRACE(name);
        rig_.cloud.addFault(QJsonObject{{"path", "create_team"}, {"action", "hang"}, {"times", 1}});
        const int calls = rig_.requestsTo("create_team");
        auto changers = std::make_unique<CloudOrganisationChangers>(rig_.urls(), client);
        test::RunningTask<void> creating(
            changers->addNewTeam("org-a", Team{"", "Left", {}}, idToken));
        ASSERT_TRUE(rig_.waitForRequests("create_team", calls + 1));
        AccountRig::settle();
        EXPECT_FALSE(creating.isDone());
        changers.reset();
        ASSERT_TRUE(creating.isDone());
        EXPECT_NE(creating.errorText().find(kTeamFailure), std::string::npos);
    }
}

}  // namespace
}  // namespace vg
