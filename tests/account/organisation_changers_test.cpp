// The create calls against vg-cloud in-process: what they add, what the lists then show, and
// the fixed texts every failure ends with.
#include "account/cloud_organisation_changers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "support/account_rig.h"
#include "support/running_task.h"
#include "vg-cloud/data_tree.h"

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

    // One create of the table: its cloud function, where the cloud stores its records, and the
    // call for a record of the name (the same fields each time).
    struct CreateCase {
        const char* function;
        QStringList folder;
        std::function<QCoro::Task<>(OrganisationChangersTest&, const QString& name)> create;
    };
    static std::vector<CreateCase> creates() {
        return {{"create_athlete",
                 {"organisations", "org-a", "athlete_metadata"},
                 [](OrganisationChangersTest& test, const QString& name) {
                     AthleteInfo info;
                     info.heightCm = 170;
                     return test.changers_.addNewAthlete("org-a", test.org().teams(), "t-1", name,
                                                         info, test.token(), test.form_);
                 }},
                {"create_team",
                 {"organisations", "org-a", "teams"},
                 [](OrganisationChangersTest& test, const QString& name) {
                     return test.changers_.addNewTeam("org-a",
                                                      Team{"", name.toStdString(), std::nullopt},
                                                      test.token(), test.form_);
                 }},
                {"create_exercise",
                 {"organisations", "org-a", "exercises", "PLATE_DEVICE"},
                 [](OrganisationChangersTest& test, const QString& name) {
                     return test.changers_.addExerciseFor(
                         "org-a", Exercise{"", name.toStdString(), DeviceType::plate, std::nullopt},
                         DeviceType::plate, test.token(), test.form_);
                 }}};
    }

    // The records of that name the cloud holds in the folder.
    int storedNamed(const QStringList& folder, const QString& name) {
        const QJsonObject records = rig_.cloud.server().tree().read(folder).toObject();
        return int(std::count_if(records.begin(), records.end(),
                                 [&](const QJsonValue& record) { return record["name"] == name; }));
    }

    test::ManualClock clock_;
    AccountRig rig_;
    CloudOrganisationChangers changers_;
    // The form that asks for the creates, there to be told their outcome.
    QObject form_;
};

// How a create ended: "" when made, "unknown: …" when the cloud may have made it, else the
// failure's text.
std::string outcome(const test::RunningTask<void>& running) {
    try {
        running.value();
    } catch (const CreateOutcomeUnknown& e) {
        return std::string("unknown: ") + e.what();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// The cloud acts and its answer is lost before a byte of it: the transport sends the call again
// by itself, and that repeat is the same record.
TEST_F(OrganisationChangersTest, ACreateWhoseAnswerIsLostAfterTheCloudActedMakesOneRecord) {
    signIn("coach");
    for (const CreateCase& c : creates()) {
        SCOPED_TRACE(c.function);
        const int calls = rig_.requestsTo(c.function);
        rig_.cloud.addFault(
            QJsonObject{{"path", c.function}, {"action", "lose_reply"}, {"times", 1}});
        EXPECT_EQ(run(c.create(*this, "Once Lost")), "");
        EXPECT_EQ(rig_.requestsTo(c.function), calls + 2);
        EXPECT_EQ(storedNamed(c.folder, "Once Lost"), 1);
    }
}

// A reply cut short, later than the call waits, or lost on both of the transport's attempts
// after the cloud acted: the create ends as unknown (the record is there), and the coach's next
// press of the same form is that record. Once confirmed, the same fields again are a new
// record, as the coach asks.
TEST_F(OrganisationChangersTest, AfterAnUnknownOutcomeThePressAgainIsTheSameRecord) {
    struct Fault {
        const char* name;
        QJsonObject rule;  // path added per create
    };
    const Fault faults[] = {
        {"cut", {{"action", "truncate"}, {"times", 1}}},
        {"late", {{"action", "pass"}, {"delay_ms", 31'000}, {"times", 1}}},
        {"lost", {{"action", "lose_reply"}, {"times", 2}}},
    };
    signIn("coach");
    for (const CreateCase& c : creates()) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(c.function) + ", " + fault.name);
            const QString name = QStringLiteral("Unknown %1").arg(fault.name);
            QJsonObject rule = fault.rule;
            rule["path"] = c.function;
            rig_.cloud.addFault(rule);
            const int calls = rig_.requestsTo(c.function);
            test::RunningTask<void> first(c.create(*this, name));
            ASSERT_TRUE(rig_.waitForRequests(c.function, calls + 1));
            if (fault.rule.contains("delay_ms")) {
                clock_.advance(CloudOrganisationChangers::callTimeout);
                ASSERT_TRUE(first.waitUntilDone());
                // The cloud acts after the client stopped waiting.
                clock_.advance(1s);
                AccountRig::settle();
            }
            ASSERT_TRUE(first.waitUntilDone());
            EXPECT_EQ(outcome(first).rfind("unknown: ", 0), 0u) << outcome(first);
            EXPECT_EQ(storedNamed(c.folder, name), 1);

            EXPECT_EQ(run(c.create(*this, name)), "");
            EXPECT_EQ(storedNamed(c.folder, name), 1);
            EXPECT_EQ(run(c.create(*this, name)), "");
            EXPECT_EQ(storedNamed(c.folder, name), 2);
        }
    }
}

TEST_F(OrganisationChangersTest, ATeamAndAnAthleteCreatedAppearInTheListsAfterARefresh) {
    signIn("coach");
    ASSERT_EQ(run(changers_.addNewTeam(QStringLiteral("org-a"), Team{"", "Tour Team", {}}, token(),
                                       form_)),
              "");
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
                                          QStringLiteral("Nia New"), info, token(), form_)),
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
                                           token(), form_)),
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
    EXPECT_EQ(run(changers_.addNewTeam("org-a", team, token(), form_)), kTeamFailure);
    answerOnce("create_team", 200,
               QJsonObject{{"result", QJsonObject{{"success", false}, {"error", "no"}}}});
    EXPECT_EQ(run(changers_.addNewTeam("org-a", team, token(), form_)), kTeamFailure);
    answerOnce("create_team", 200, QJsonObject{{"result", QJsonObject{{"success", "yes"}}}});
    EXPECT_EQ(run(changers_.addNewTeam("org-a", team, token(), form_)), kTeamFailure);
    answerOnce("create_team", 500, QJsonObject{{"error", "internal"}});
    EXPECT_EQ(run(changers_.addNewTeam("org-a", team, token(), form_)), kTeamFailure);
    // Without a token the function refuses the call.
    EXPECT_EQ(run(changers_.addNewTeam("org-a", team, std::nullopt, form_)), kTeamFailure);
    EXPECT_EQ(run(changers_.addNewTeam("", team, token(), form_)),
              "Failed to create team. No organisationId provided.");
    EXPECT_EQ(run(changers_.addExerciseFor("org-b", Exercise{"", "Squat", DeviceType::plate, {}},
                                           DeviceType::plate, token(), form_)),
              "Failed to create exercise. Please try again later...");
    refresh();
    EXPECT_FALSE(hasName(org().teams(), "Extra"));

    // A team that is not the organisation's: nothing is sent.
    const int calls = rig_.requestsTo("create_athlete");
    EXPECT_EQ(run(changers_.addNewAthlete("org-a", teams, "t-unknown", "Zed", {}, token(), form_)),
              kAthleteFailure);
    EXPECT_EQ(rig_.requestsTo("create_athlete"), calls);
}

TEST_F(OrganisationChangersTest, AnAthleteMemberCreatesNothing) {
    signIn("athlete");
    const std::vector<Team> teams{Team{"t-1", "Jumpers", {}}};
    EXPECT_EQ(run(changers_.addNewAthlete("org-a", teams, "t-1", "Zed", {}, token(), form_)),
              kAthleteFailure);
    EXPECT_EQ(rig_.requestsTo("create_athlete"), 1);
}

TEST_F(OrganisationChangersTest, ACallWithoutAReplyEndsAfterThirtySeconds) {
    signIn("coach");
    rig_.cloud.addFault(QJsonObject{{"path", "create_team"}, {"action", "hang"}, {"times", 1}});
    const QString idToken = token();
    test::RunningTask<void> creating(
        changers_.addNewTeam("org-a", Team{"", "Late", {}}, idToken, form_));
    ASSERT_TRUE(rig_.waitForRequests("create_team", 1));
    clock_.advance(29s);
    AccountRig::settle();
    EXPECT_FALSE(creating.isDone());
    clock_.advance(1s);
    ASSERT_TRUE(creating.waitUntilDone());
    // The cloud had the call: it may have made the team.
    EXPECT_EQ(outcome(creating), "unknown: Request timeout: No reply within 30 s");
}

// The calls under way are the changers': when they go (as at the application's end), a call
// the cloud holds ends at once, as one whose outcome is unknown (the cloud had it), through the
// shared client or one of its own.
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
            changers->addNewTeam("org-a", Team{"", "Left", {}}, idToken, form_));
        ASSERT_TRUE(rig_.waitForRequests("create_team", calls + 1));
        AccountRig::settle();
        EXPECT_FALSE(creating.isDone());
        changers.reset();
        ASSERT_TRUE(creating.isDone());
        EXPECT_EQ(outcome(creating).rfind("unknown: ", 0), 0u) << outcome(creating);
    }
}

}  // namespace
}  // namespace vg
