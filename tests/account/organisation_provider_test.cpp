// The organisation provider, its lists and the tag library against vg-cloud in-process.
#include "account/organisation_provider.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "core/debug_log.h"
#include "support/account_rig.h"
#include "support/running_task.h"
#include "vg-cloud/data_tree.h"
#include "vg-cloud/json_text.h"
#include "vg-cloud/listening_socket.h"
#include "vg-cloud/server.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::AccountRig;

template <typename Record>
std::vector<std::string> namesOf(const std::vector<Record>& records) {
    std::vector<std::string> names;
    for (const Record& record : records)
        names.push_back(record.name);
    return names;
}

class OrganisationProviderTest : public testing::Test {
  protected:
    OrganisationProviderTest() : rig_(clock_, test::CloudServer::seed("organisations.json")) {}

    OrganisationProvider& org() { return rig_.organisation(); }
    TagsProvider& tags() { return rig_.tags(); }

    void signIn(const char* user) {
        rig_.signIn(QString::fromLatin1(user) + "@clubs.example",
                    QString::fromLatin1(user) + "-pass");
    }
    void signInAndLoad(const char* user) {
        signIn(user);
        rig_.waitForOrganisation();
    }

    // Moves the clock and lets the replies that this causes arrive.
    void advance(std::chrono::milliseconds step) {
        clock_.advance(step);
        AccountRig::settle();
    }

    // Requests at vg-cloud whose path contains the text.
    int requests(const QString& pathPart) const { return rig_.requestsTo(pathPart); }

    QJsonArray crashEvents() const { return rig_.cloud.crashEvents(); }
    QStringList crashTexts() const {
        QStringList texts;
        for (const QJsonValue& event : crashEvents()) {
            texts << event["message"]["formatted"].toString() +
                         event["exception"]["values"][0]["value"].toString();
        }
        return texts;
    }

    void switchTo(const char* organisation) {
        test::RunningTask<void> switching(org().switchOrganisation(organisation));
        ASSERT_TRUE(switching.waitUntilDone());
        ASSERT_FALSE(switching.failed()) << switching.errorText();
    }

    test::ManualClock clock_;
    AccountRig rig_;
};

TEST_F(OrganisationProviderTest, TheUserRecordGivesMembershipsWithRolesCoachUntilRead) {
    // The role reads wait for the clock, so that the state before them can be seen.
    rig_.cloud.addFault(
        QJsonObject{{"path", "/members/"}, {"action", "pass"}, {"delay_ms", 1000}, {"times", 2}});
    signIn("multi");
    ASSERT_TRUE(AccountRig::waitUntil([&] { return requests("/members/") == 1; }));
    ASSERT_EQ(org().memberships().size(), 2u);
    EXPECT_EQ(org().memberships()[0].orgId, "o-bare");
    EXPECT_EQ(org().memberships()[0].name, "o-bare");  // its name is a number
    EXPECT_EQ(org().memberships()[1].name, "Main Club");
    for (const UserOrgMembership& membership : org().memberships())
        EXPECT_EQ(membership.role, UserOrgRole::coach);
    EXPECT_EQ(org().activeOrganisationId(), "o-main");
    EXPECT_EQ(org().userName(), "Nora Multi");
    EXPECT_TRUE(org().isAdmin());
    EXPECT_TRUE(org().isFetchingData());

    advance(1s);
    ASSERT_TRUE(AccountRig::waitUntil([&] { return requests("/members/") == 2; }));
    advance(1s);
    rig_.waitForOrganisation();
    EXPECT_EQ(org().memberships()[0].role, UserOrgRole::owner);  // "OwNeR"
    EXPECT_EQ(org().memberships()[1].role, UserOrgRole::coach);
    EXPECT_TRUE(org().isCoachOrOwner());
    EXPECT_FALSE(org().isAthlete());
    EXPECT_FALSE(org().loginJustCompleted());  // the first sign-in of the run

    // The crash reports say who is signed in and where.
    ASSERT_TRUE(rig_.crashReporter.user().has_value());
    EXPECT_EQ(rig_.crashReporter.user()->id, "u-multi");
    EXPECT_EQ(rig_.crashReporter.user()->email, "multi@clubs.example");
    EXPECT_EQ(rig_.crashReporter.user()->name, "Nora Multi");
    EXPECT_EQ(rig_.crashReporter.tags().value("organisation_id"), "o-main");
    rig_.crashReporter.captureMessage("probe");
    ASSERT_TRUE(AccountRig::waitUntil([&] { return !crashEvents().isEmpty(); }));
    EXPECT_EQ(crashEvents().last()["contexts"]["organisations"]["organisations"].toArray(),
              (QJsonArray{"o-bare", "o-main"}));
}

TEST_F(OrganisationProviderTest, WithoutAnActiveChoiceTheFirstMembershipIsActive) {
    signInAndLoad("first");
    EXPECT_EQ(org().activeOrganisationId(), "o-main");
    EXPECT_EQ(org().userName(), "Fred First");
    EXPECT_FALSE(org().isAdmin());
}

TEST_F(OrganisationProviderTest, AUserWithoutOrganisationIsToldAndSignedOut) {
    for (const char* user : {"none", "empty"}) {
        SCOPED_TRACE(user);
        const qsizetype reports = crashEvents().size();
        signIn(user);
        ASSERT_TRUE(AccountRig::waitUntil([&] { return rig_.auth().currentUser() == nullptr; }));
        AccountRig::settle();
        EXPECT_EQ(org().postAuthError(), PostAuthError::noOrganisation);
        EXPECT_TRUE(org().memberships().empty());
        EXPECT_TRUE(org().activeOrganisationId().isEmpty());
        ASSERT_TRUE(AccountRig::waitUntil([&] { return crashEvents().size() == reports + 1; }));
        const QJsonObject warning = crashEvents().last().toObject();
        EXPECT_EQ(warning["level"].toString(), "warning");
        EXPECT_EQ(warning["message"]["formatted"].toString(),
                  "User data retrieval failed - logging out: " + QString::fromLatin1(user) +
                      "@clubs.example");
        org().clearPostAuthError();
        EXPECT_EQ(org().postAuthError(), std::nullopt);
    }
    EXPECT_EQ(toString(PostAuthError::noOrganisation), "PostAuthError.noOrganisation");
}

TEST_F(OrganisationProviderTest,
       PermissionDeniedKeepsTheUserRetriesEveryThirtySecondsAndReportsOnce) {
    rig_.cloud.addFault(QJsonObject{{"path", "/db/users/u-coach.json"},
                                    {"status", 401},
                                    {"body", QJsonObject{{"error", "Permission denied"}}},
                                    {"times", 2}});
    signIn("coach");
    ASSERT_TRUE(AccountRig::waitUntil([&] { return !org().isFetchingData(); }));
    ASSERT_NE(rig_.auth().currentUser(), nullptr);
    EXPECT_TRUE(org().activeOrganisationId().isEmpty());
    const auto transientReports = [&] {
        int count = 0;
        for (const QString& text : crashTexts())
            count += text.startsWith("Transient user data retrieval error: coach@") ? 1 : 0;
        return count;
    };
    // The report reaches the sink before the clock moves on (it has a limit of its own).
    ASSERT_TRUE(AccountRig::waitUntil([&] { return transientReports() == 1; }));
    advance(29s);
    EXPECT_EQ(requests("/db/users/u-coach.json"), 1);
    advance(1s);
    ASSERT_TRUE(AccountRig::waitUntil(
        [&] { return requests("/db/users/u-coach.json") == 2 && !org().isFetchingData(); }));
    EXPECT_TRUE(org().activeOrganisationId().isEmpty());
    advance(30s);
    rig_.waitForOrganisation();
    EXPECT_EQ(org().activeOrganisationId(), "o-main");
    AccountRig::settle();
    EXPECT_EQ(transientReports(), 1);
    ASSERT_NE(rig_.auth().currentUser(), nullptr);
}

// Signed in, the tag library is on its way until the user's organisation is known; a user
// record that cannot be read ends that wait as a failed load (no spinner that never ends), and
// the retry that reads it loads the library.
TEST_F(OrganisationProviderTest, TagsWaitedForAUserRecordThatCannotBeReadCountAsNotLoaded) {
    rig_.cloud.addFault(QJsonObject{{"path", "/db/users/u-coach.json"},
                                    {"status", 401},
                                    {"body", QJsonObject{{"error", "Permission denied"}}},
                                    {"times", 1}});
    EXPECT_EQ(tags().libraryState(), TagsProvider::LibraryState::signedOut);
    signIn("coach");
    ASSERT_TRUE(AccountRig::waitUntil([&] { return !org().isFetchingData(); }));
    ASSERT_NE(rig_.auth().currentUser(), nullptr);
    EXPECT_EQ(tags().libraryState(), TagsProvider::LibraryState::failed);
    advance(30s);
    rig_.waitForOrganisation();
    EXPECT_EQ(tags().libraryState(), TagsProvider::LibraryState::loaded);
    EXPECT_FALSE(tags().tags().empty());
}

TEST_F(OrganisationProviderTest, ListsAndTagsAreSortedByName) {
    signInAndLoad("coach");
    EXPECT_EQ(namesOf(org().teams()), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(namesOf(org().athletes()), (std::vector<std::string>{"Anna", "bob", "carl"}));
    EXPECT_EQ(namesOf(org().exercisesFor(DeviceType::plate)),
              (std::vector<std::string>{"Squat", "Box jump"}));
    EXPECT_TRUE(org().exercisesFor(DeviceType::bleHub).empty());
    EXPECT_TRUE(org().exercisesFor(DeviceType::groin).empty());
    EXPECT_EQ(namesOf(tags().tags()),
              (std::vector<std::string>{"Alpha", "Hidden", "alpha", "beta"}));
    EXPECT_EQ(namesOf(tags().enabledTags()), (std::vector<std::string>{"Alpha", "alpha", "beta"}));
    EXPECT_EQ(org().currentMembership()->role, UserOrgRole::coach);  // "head coach"
}

TEST_F(OrganisationProviderTest, AnAthleteAccountSeesOnlyItsAthlete) {
    signInAndLoad("athlete");
    EXPECT_TRUE(org().isAthlete());
    EXPECT_EQ(org().linkedAthleteId(), "ath-2");
    EXPECT_EQ(namesOf(org().athletes()), (std::vector<std::string>{"Anna"}));
    EXPECT_EQ(requests("/athlete_metadata/ath-2.json"), 1);
    EXPECT_EQ(requests("/athlete_metadata.json"), 0);
}

TEST_F(OrganisationProviderTest, SwitchingStoresTheChoiceAndListsTheOtherOrganisation) {
    signInAndLoad("multi");
    DebugLog::Capture log;
    switchTo("o-bare");
    EXPECT_EQ(org().activeOrganisationId(), "o-bare");
    EXPECT_EQ(rig_.cloud.server().tree().read({"users", "u-multi", "active_organisation_vg2"}),
              QJsonValue("o-bare"));
    const QJsonObject put = [&] {
        for (const QJsonValue& entry : rig_.cloud.requestLog()) {
            if (entry["method"] == "PUT")
                return entry.toObject();
        }
        return QJsonObject();
    }();
    EXPECT_EQ(put["path"].toString(), "/db/users/u-multi/active_organisation_vg2.json");
    EXPECT_EQ(put["body"].toString(), "o-bare");
    ASSERT_TRUE(AccountRig::waitUntil(
        [&] { return org().teamListProvider().isLoaded() && !org().isFetchingData(); }));
    EXPECT_TRUE(org().teams().empty());
    EXPECT_TRUE(org().athletes().empty());
    EXPECT_TRUE(log.contains("teams: No teams yet for this organization."));
    EXPECT_EQ(org().currentMembership()->role, UserOrgRole::owner);

    // Tags of the new organisation come 2 s after the switch.
    EXPECT_EQ(requests("/o-bare/tag_library.json"), 0);
    advance(2s);
    ASSERT_TRUE(AccountRig::waitUntil([&] { return tags().isInitialized(); }));
    EXPECT_EQ(requests("/o-bare/tag_library.json"), 1);
    EXPECT_TRUE(tags().tags().empty());

    // One write of the choice: the polls that follow write it no more.
    advance(OrganisationProvider::retryInterval);
    EXPECT_EQ(requests("active_organisation_vg2"), 1);
    const auto before = rig_.cloud.requestLog().size();
    switchTo("o-bare");
    EXPECT_EQ(rig_.cloud.requestLog().size(), before);
    test::RunningTask<void> unknown(org().switchOrganisation("o-elsewhere"));
    EXPECT_EQ(unknown.errorText(),
              "Invalid argument(s): Organisation o-elsewhere not found in user organisations");
}

TEST_F(OrganisationProviderTest, TheTagLibraryRefreshesOnceAtATimeAndClearsOnRefusal) {
    signInAndLoad("coach");
    const int before = requests("tag_library");
    test::RunningTask<void> first(tags().manualRefreshTagsHttp());
    test::RunningTask<void> second(tags().manualRefreshTagsHttp());
    EXPECT_TRUE(second.isDone());
    EXPECT_TRUE(tags().isRefreshing());
    advance(2s);
    ASSERT_TRUE(first.waitUntilDone());
    EXPECT_EQ(requests("tag_library"), before + 1);
    EXPECT_FALSE(tags().isRefreshing());

    rig_.cloud.addFault(QJsonObject{{"path", "tag_library"}, {"status", 401}, {"times", 1}});
    test::RunningTask<void> refused(tags().manualRefreshTagsHttp());
    advance(2s);
    ASSERT_TRUE(refused.waitUntilDone());
    EXPECT_TRUE(tags().tags().empty());
    EXPECT_TRUE(tags().isInitialized());
    EXPECT_TRUE(tags().organisationId().isEmpty());
    // Forgotten: the same organisation loads again.
    test::RunningTask<void> again(tags().setOrganizationId("o-main"));
    advance(2s);
    ASSERT_TRUE(again.waitUntilDone());
    EXPECT_EQ(tags().tags().size(), 4u);
}

// A poll refused, or without reply within the database's silence limit, empties the teams for
// that poll and reports it.
TEST_F(OrganisationProviderTest, APollRefusedOrWithoutReplyEmptiesTheTeamsAndReportsIt) {
    signInAndLoad("coach");
    const struct {
        const char* name;
        QJsonObject fault;
        std::chrono::milliseconds endsAfter;  // the poll's read
        const char* reported;
    } cases[] = {
        {"401",
         {{"status", 401}, {"body", QJsonObject{{"error", "Permission denied"}}}},
         0ms,
         R"(Failed to load all teams: {"error":"Permission denied"})"},
        {"no reply",
         {{"action", "hang"}},
         CloudDatabase::stallTimeout,
         "Failed to load all teams: Nothing received for 20 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject fault = c.fault;
        fault["path"] = "/o-main/teams.json";
        fault["times"] = 1;
        rig_.cloud.addFault(fault);
        const int before = requests("/o-main/teams.json");
        advance(BaseOrganisationDataGetter::pollInterval);
        ASSERT_TRUE(rig_.waitForRequests("/o-main/teams.json", before + 1));
        // The poll's other lists are answered; its team read was sent as it fell due, at most
        // a moment ago.
        ASSERT_TRUE(AccountRig::waitForReplies("/o-main/athlete_metadata.json"));
        ASSERT_TRUE(AccountRig::waitForReplies("/o-main/exercises.json"));
        advance(c.endsAfter);
        ASSERT_TRUE(AccountRig::waitUntil([&] { return org().teams().empty(); }));
        ASSERT_TRUE(AccountRig::waitUntil(
            [&] { return crashTexts().contains(QString::fromUtf8(c.reported)); }));
        EXPECT_EQ(crashEvents().last()["tags"]["context"].toString(), "HTTP fetch all teams");
        // The next poll fills it again.
        advance(BaseOrganisationDataGetter::pollInterval - c.endsAfter);
        ASSERT_TRUE(AccountRig::waitUntil([&] { return org().teams().size() == 3; }));
        ASSERT_TRUE(AccountRig::waitForReplies());
    }
}

TEST_F(OrganisationProviderTest, ARefusedPollAndTheAnswerAfterItAreAnnounced) {
    signInAndLoad("coach");
    for (const char* list : {"teams", "athlete_metadata"}) {
        SCOPED_TRACE(list);
        const bool teams = std::string(list) == "teams";
        const auto failed = [&] {
            return teams ? org().teamListFailed() : org().athleteListFailed();
        };
        const auto empty = [&] { return teams ? org().teams().empty() : org().athletes().empty(); };
        rig_.cloud.addFault(QJsonObject{
            {"path", QStringLiteral("/o-main/%1.json").arg(list)}, {"status", 503}, {"times", 1}});
        QSignalSpy changes(&org(), &OrganisationLists::changed);
        // Every read of a poll is answered at once; each is read before the clock moves on,
        // as in real time, so that none of them runs out at its limit instead.
        advance(30s);
        ASSERT_TRUE(AccountRig::waitForReplies());
        EXPECT_GT(changes.count(), 0);
        EXPECT_TRUE(empty());
        EXPECT_TRUE(failed());
        // The next poll's answer is announced too.
        changes.clear();
        advance(30s);
        ASSERT_TRUE(AccountRig::waitForReplies());
        EXPECT_FALSE(empty());
        EXPECT_FALSE(failed());
        EXPECT_GE(changes.count(), 1);
    }
}

// A poll that gets no reply to read (the connection closed, a page that is no JSON) leaves
// every list as it was, but marks it unread and says so, until a poll reads it again; for an
// athlete account's own athlete a refusal does the same.
TEST_F(OrganisationProviderTest, AReadWithoutAReplyToReadKeepsTheListAndMarksItUnread) {
    const struct {
        const char* name;
        const char* user;
        const char* path;
        QJsonObject fault;
        std::function<std::size_t(OrganisationProvider&)> size;
        std::function<bool(OrganisationProvider&)> failed;
    } cases[] = {
        {"teams, connection closed",
         "coach",
         "/o-main/teams.json",
         {{"action", "close"}},
         [](auto& o) { return o.teams().size(); },
         [](auto& o) { return o.teamListFailed(); }},
        {"athletes, no JSON",
         "coach",
         "/o-main/athlete_metadata.json",
         {{"action", "html"}},
         [](auto& o) { return o.athletes().size(); },
         [](auto& o) { return o.athleteListFailed(); }},
        {"exercises, connection closed",
         "coach",
         "/o-main/exercises.json",
         {{"action", "close"}},
         [](auto& o) { return o.exercisesFor(DeviceType::plate).size(); },
         [](auto& o) { return o.exerciseListFailed(); }},
        {"own athlete, refused",
         "athlete",
         "/o-main/athlete_metadata/ath-2.json",
         {{"status", 503}},
         [](auto& o) { return o.athletes().size(); },
         [](auto& o) { return o.athleteListFailed(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signInAndLoad(c.user);
        const std::size_t listed = c.size(org());
        ASSERT_GT(listed, 0u);
        QJsonObject fault = c.fault;
        fault["path"] = QString::fromLatin1(c.path);
        rig_.cloud.addFault(fault);
        QSignalSpy changes(&org(), &OrganisationLists::changed);
        advance(BaseOrganisationDataGetter::pollInterval);
        ASSERT_TRUE(AccountRig::waitForReplies());
        EXPECT_TRUE(c.failed(org()));
        EXPECT_EQ(c.size(org()), listed);
        EXPECT_GT(changes.count(), 0);

        rig_.cloud.clearFaults();
        changes.clear();
        advance(BaseOrganisationDataGetter::pollInterval);
        ASSERT_TRUE(AccountRig::waitForReplies());
        EXPECT_FALSE(c.failed(org()));
        EXPECT_EQ(c.size(org()), listed);
        EXPECT_GT(changes.count(), 0);
        rig_.signOut();
    }
}

// vg-cloud closes a connection that stays idle, and the polls open new ones, three a poll: polls
// for longer than vg-cloud's cap of open connections lasts go on reading every list, and once
// the last poll's connections stay idle vg-cloud holds none open.
TEST_F(OrganisationProviderTest, PollsKeepReadingTheListsPastTheCloudsConnectionCap) {
    signInAndLoad("coach");
    const cloud::ListeningSocket& listener = rig_.cloud.server().listener();
    const int polls = cloud::Server::kMaxConnections / 3 + 2;
    for (int poll = 0; poll < polls; ++poll) {
        SCOPED_TRACE(poll);
        const int before = requests("/o-main/teams.json");
        rig_.passTime(BaseOrganisationDataGetter::pollInterval);
        ASSERT_TRUE(AccountRig::waitForReplies());
        ASSERT_EQ(requests("/o-main/teams.json"), before + 1);
        ASSERT_FALSE(org().teamListFailed());
        ASSERT_FALSE(org().athleteListFailed());
        ASSERT_FALSE(org().exerciseListFailed());
    }
    EXPECT_EQ(org().teams().size(), 3u);
    advance(cloud::Server::kIdleTimeout);
    EXPECT_TRUE(AccountRig::waitUntil([&] { return listener.openConnections() == 0; }))
        << listener.openConnections() << " open";
}

// A tag load without reply ends at the database's silence limit as a failed load: the ring of
// the refresh goes, and the library keeps what it held.
TEST_F(OrganisationProviderTest, ATagLoadWithoutReplyEndsAsAFailedLoad) {
    signInAndLoad("coach");
    rig_.cloud.addFault(
        QJsonObject{{"path", "/o-main/tag_library.json"}, {"action", "hang"}, {"times", 1}});
    const int before = requests("tag_library");
    test::RunningTask<void> refreshing(tags().manualRefreshTagsHttp());
    advance(TagsProvider::loadDelay);
    ASSERT_TRUE(rig_.waitForRequests("tag_library", before + 1));
    advance(CloudDatabase::stallTimeout - 1ms);
    EXPECT_FALSE(refreshing.isDone());
    EXPECT_TRUE(tags().isRefreshing());
    advance(1ms);
    ASSERT_TRUE(refreshing.waitUntilDone());
    EXPECT_FALSE(tags().isRefreshing());
    EXPECT_EQ(tags().libraryState(), TagsProvider::LibraryState::failed);
    EXPECT_EQ(tags().tags().size(), 4u);
}

// A switch whose store of the choice gets no reply ends at the database's silence limit; the
// local choice stands, and the roles and lists of the new organisation follow.
TEST_F(OrganisationProviderTest, ASwitchWhoseStoreGetsNoReplyEndsWithTheLocalChoice) {
    signInAndLoad("multi");
    DebugLog::Capture log;
    rig_.cloud.addFault(QJsonObject{
        {"method", "PUT"}, {"path", "active_organisation_vg2"}, {"action", "hang"}, {"times", 1}});
    test::RunningTask<void> switching(org().switchOrganisation("o-bare"));
    ASSERT_TRUE(rig_.waitForRequests("active_organisation_vg2", 1));
    // The lists of o-bare, sent with the store, answer before the clock moves.
    ASSERT_TRUE(AccountRig::waitForReplies("/o-bare/"));
    advance(CloudDatabase::stallTimeout - 1ms);
    EXPECT_FALSE(switching.isDone());
    EXPECT_TRUE(org().isFetchingData());
    advance(1ms);
    ASSERT_TRUE(switching.waitUntilDone());
    EXPECT_FALSE(switching.failed()) << switching.errorText();
    EXPECT_FALSE(org().isFetchingData());
    EXPECT_EQ(org().activeOrganisationId(), "o-bare");
    EXPECT_EQ(org().currentMembership()->role, UserOrgRole::owner);
    EXPECT_TRUE(log.contains("Error updating active organisation: Nothing received for 20 s"));
    EXPECT_EQ(rig_.cloud.server().tree().read({"users", "u-multi", "active_organisation_vg2"}),
              QJsonValue("o-main"));
}

// A switch whose store of the choice fails (refused, or no answer in time) keeps the local
// choice and writes it again at the next tick of the retry timer, once: the database then holds
// it, so the next start reads it, and the failure is reported once.
TEST_F(OrganisationProviderTest, AChoiceTheDatabaseDidNotTakeIsStoredByTheNextPoll) {
    const QJsonObject faults[] = {
        {{"status", 503}, {"body", QJsonObject{{"error", "unavailable"}}}},
        {{"action", "hang"}},
    };
    for (QJsonObject fault : faults) {
        const bool held = fault.value("action") == "hang";
        SCOPED_TRACE(QJsonDocument(fault).toJson(QJsonDocument::Compact).toStdString());
        test::ManualClock clock;
        AccountRig rig(clock, test::CloudServer::seed("organisations.json"));
        rig.signIn("multi@clubs.example", "multi-pass");
        rig.waitForOrganisation();
        const auto stored = [&] {
            return rig.cloud.server().tree().read({"users", "u-multi", "active_organisation_vg2"});
        };
        fault.insert("method", "PUT");
        fault.insert("path", "active_organisation_vg2");
        fault.insert("times", 1);
        rig.cloud.addFault(fault);
        const qsizetype reports = rig.cloud.crashEvents().size();
        test::RunningTask<void> switching(rig.organisation().switchOrganisation("o-bare"));
        ASSERT_TRUE(rig.waitForRequests("active_organisation_vg2", 1));
        if (held) {
            // The lists of o-bare, sent with the store, answer before the clock moves.
            ASSERT_TRUE(AccountRig::waitForReplies("/o-bare/"));
            clock.advance(CloudDatabase::stallTimeout);
            AccountRig::settle();
        }
        ASSERT_TRUE(switching.waitUntilDone());
        EXPECT_FALSE(switching.failed()) << switching.errorText();
        EXPECT_EQ(rig.organisation().activeOrganisationId(), "o-bare");
        EXPECT_EQ(stored(), QJsonValue("o-main"));
        // The report of the failed store has reached the sink before time moves on: the
        // report's own request keeps to the clock's limits too.
        ASSERT_TRUE(
            AccountRig::waitUntil([&] { return rig.cloud.crashEvents().size() == reports + 1; }));

        rig.passTime(OrganisationProvider::retryInterval);
        ASSERT_TRUE(AccountRig::waitUntil([&] { return stored() == QJsonValue("o-bare"); }));
        EXPECT_EQ(rig.requestsTo("active_organisation_vg2"), 2);
        rig.passTime(3 * OrganisationProvider::retryInterval);
        EXPECT_EQ(rig.requestsTo("active_organisation_vg2"), 2);
        // The retries are logged, not reported.
        AccountRig::settle();
        EXPECT_EQ(rig.cloud.crashEvents().size(), reports + 1);

        rig.restart();
        rig.signIn("multi@clubs.example", "multi-pass");
        rig.waitForOrganisation();
        EXPECT_EQ(rig.organisation().activeOrganisationId(), "o-bare");
    }
}

// The choice the database did not take is the user's until it is written: a later switch
// written at once ends it (the retry timer writes no former choice over it), and the same user
// signing in again before the retry keeps it over the record read, which is then written.
TEST_F(OrganisationProviderTest, AnUnstoredChoiceGivesWayOnlyToALaterChoice) {
    const auto stored = [&] {
        return rig_.cloud.server().tree().read({"users", "u-multi", "active_organisation_vg2"});
    };
    const QJsonObject refused{
        {"method", "PUT"}, {"path", "active_organisation_vg2"}, {"status", 503}, {"times", 1}};
    signInAndLoad("multi");
    rig_.cloud.addFault(refused);
    switchTo("o-bare");
    switchTo("o-main");
    rig_.passTime(2 * OrganisationProvider::retryInterval);
    EXPECT_EQ(requests("active_organisation_vg2"), 2);
    EXPECT_EQ(stored(), QJsonValue("o-main"));

    rig_.cloud.addFault(refused);
    switchTo("o-bare");
    rig_.signOut();
    signInAndLoad("multi");
    EXPECT_EQ(org().activeOrganisationId(), "o-bare");
    EXPECT_EQ(stored(), QJsonValue("o-main"));
    rig_.passTime(OrganisationProvider::retryInterval);
    ASSERT_TRUE(AccountRig::waitUntil([&] { return stored() == QJsonValue("o-bare"); }));
    EXPECT_EQ(requests("active_organisation_vg2"), 4);
}

// A read of the user's data at sign-in that gets no reply ends at the database's request
// limit: the fetch goes on without it (a name, a role) or ends and is tried again by the retry
// timer (the user record), and the organisation is listed in the end.
TEST(OrganisationProviderNoReplyTest, AUserDataReadWithoutReplyEndsAtTheRequestLimit) {
    const struct {
        const char* path;
        const char* logged;
        const char* mainName;  // o-main's name, empty while it is not read
        UserOrgRole bareRole;  // the role in o-bare, as far as it was read
    } cases[] = {
        {"/db/users/u-multi.json",
         "Transient error - keeping user logged in: Nothing received for 20 s", "Main Club",
         UserOrgRole::owner},
        {"/db/organisations/o-main/name.json",
         "Error fetching organisation names: Nothing received for 20 s", "", UserOrgRole::owner},
        {"/db/organisations/o-bare/members/u-multi.json",
         "Error fetching user role: Nothing received for 20 s", "Main Club", UserOrgRole::coach},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        test::ManualClock clock;
        AccountRig rig(clock, test::CloudServer::seed("organisations.json"));
        DebugLog::Capture log;
        rig.cloud.addFault(QJsonObject{{"path", c.path}, {"action", "hang"}, {"times", 1}});
        rig.signIn("multi@clubs.example", "multi-pass");
        ASSERT_TRUE(rig.waitForRequests(c.path, 1));
        clock.advance(CloudDatabase::stallTimeout - 1ms);
        AccountRig::settle();
        EXPECT_TRUE(rig.organisation().isFetchingData());
        clock.advance(1ms);
        ASSERT_TRUE(AccountRig::waitUntil([&] { return log.contains(c.logged); }));
        clock.advance(OrganisationProvider::retryInterval - CloudDatabase::stallTimeout);
        rig.waitForOrganisation();
        const OrganisationProvider& org = rig.organisation();
        EXPECT_FALSE(org.isFetchingData());
        EXPECT_EQ(org.activeOrganisationId(), "o-main");
        EXPECT_EQ(org.teams().size(), 3u);
        ASSERT_EQ(org.memberships().size(), 2u);
        EXPECT_EQ(org.memberships()[0].role, c.bareRole);
        EXPECT_EQ(org.memberships()[1].name, c.mainName);
    }
}

// --- one read of a list at a time ---

constexpr const char* kMainTeams = "/o-main/teams.json";

// A team of o-main written in vg-cloud, and the size of the team list as vg-cloud sends it.
qsizetype addTeam(AccountRig& rig, const QString& id, const QString& name) {
    cloud::DataTree& tree = rig.cloud.server().tree();
    tree.write({"organisations", "o-main", "teams", id},
               QJsonObject{{"name", name}, {"creation_date", 1704067200000.0}});
    return cloud::jsonText(tree.read({"organisations", "o-main", "teams"})).size();
}

// Lets the time pass a second at a time, as vg-cloud's slow replies go on, until the condition
// holds or the duration has passed; the most reads of the team list under way at once on the
// way.
int passUntil(AccountRig& rig, const std::function<bool()>& condition,
              std::chrono::seconds duration) {
    int mostUnderWay = 0;
    for (auto passed = 0s; !condition() && passed < duration; passed += 1s) {
        mostUnderWay = std::max(mostUnderWay, AccountRig::unfinishedReplies(kMainTeams));
        rig.passTimeSlowly(1s);
    }
    return std::max(mostUnderWay, AccountRig::unfinishedReplies(kMainTeams));
}

// A team list sent at 2 bytes a second needs more than three poll intervals a read. The polls
// that fall due meanwhile start no read of it, a refresh pressed during it waits for it and
// takes its answer, and the polls go on after it.
TEST_F(OrganisationProviderTest, ASlowListIsReadOnceAtATimeAndThePollsGoOnAfterIt) {
    signInAndLoad("coach");
    const qsizetype size = addTeam(rig_, "t-d", "delta");
    const auto lasts = std::chrono::seconds((size + 1) / 2);
    ASSERT_GT(lasts, 3 * BaseOrganisationDataGetter::pollInterval);
    rig_.cloud.addFault(
        QJsonObject{{"path", kMainTeams}, {"action", "slow"}, {"bytes_per_second", 2}});
    const int before = rig_.sent.count(kMainTeams);
    const auto sent = [&] { return rig_.sent.count(kMainTeams) - before; };
    passUntil(
        rig_, [&] { return sent() == 1; }, BaseOrganisationDataGetter::pollInterval);
    ASSERT_EQ(sent(), 1);

    rig_.passTimeSlowly(10s);
    test::RunningTask<void> refreshing(org().refreshData());
    EXPECT_TRUE(org().isFetchingData());
    const auto filled = [&] { return org().teams().size() == 4; };
    int mostUnderWay = passUntil(
        rig_, [&] { return filled() || refreshing.isDone(); }, lasts);
    EXPECT_EQ(mostUnderWay, 1);
    EXPECT_EQ(sent(), 1);
    // The refresh ends with the read, and with what it brought.
    ASSERT_TRUE(refreshing.waitUntilDone());
    EXPECT_TRUE(filled());
    EXPECT_FALSE(org().teamListFailed());
    EXPECT_FALSE(org().isFetchingData());

    // The first poll after that read reads the list again.
    rig_.cloud.clearFaults();
    mostUnderWay = passUntil(
        rig_, [&] { return sent() == 2; }, BaseOrganisationDataGetter::pollInterval);
    EXPECT_EQ(sent(), 2);
    EXPECT_LE(mostUnderWay, 1);
}

// A team is added while a slow read of the team list is under way, after vg-cloud took that
// read: the user's refresh takes the answer of that read, without the team; a refresh after a
// change of the list waits for it too and then reads the list again. Never two reads at once.
TEST(OrganisationProviderRefreshTest, ARefreshAfterAChangeReadsAgainOnceTheReadUnderWayHasEnded) {
    const struct {
        const char* name;
        ListRefresh answer;
        int reads;  // of the team list, the poll's included
        std::size_t teams;
    } cases[] = {
        {"the user's refresh", ListRefresh::anyRead, 1, 3},
        {"after a change", ListRefresh::newRead, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ManualClock clock;
        AccountRig rig(clock, test::CloudServer::seed("organisations.json"));
        rig.signIn("coach@clubs.example", "coach-pass");
        rig.waitForOrganisation();
        OrganisationProvider& org = rig.organisation();
        // The next poll's read of the teams takes some 16 s.
        rig.cloud.addFault(QJsonObject{
            {"path", kMainTeams}, {"action", "slow"}, {"bytes_per_second", 10}, {"times", 1}});
        const int before = rig.sent.count(kMainTeams);
        passUntil(
            rig, [&] { return rig.sent.count(kMainTeams) > before; },
            BaseOrganisationDataGetter::pollInterval);
        ASSERT_EQ(rig.sent.count(kMainTeams), before + 1);
        addTeam(rig, "t-d", "delta");

        test::RunningTask<void> refreshing(org.refreshData(c.answer));
        const int mostUnderWay = passUntil(
            rig, [&] { return refreshing.isDone(); }, BaseOrganisationDataGetter::pollInterval);
        ASSERT_TRUE(refreshing.waitUntilDone());
        EXPECT_EQ(mostUnderWay, 1);
        EXPECT_EQ(rig.sent.count(kMainTeams), before + c.reads);
        EXPECT_EQ(org.teams().size(), c.teams);
        EXPECT_FALSE(org.isFetchingData());
    }
}

// The user's refresh of the tag library while its first load is under way on a slow link waits
// for that load and takes what it brought: the library is read once.
TEST_F(OrganisationProviderTest, ATagRefreshDuringALoadWaitsForThatLoad) {
    const QString library = QStringLiteral("/o-main/tag_library.json");
    // Some 330 bytes at 33 a second: 10 s.
    rig_.cloud.addFault(
        QJsonObject{{"path", library}, {"action", "slow"}, {"bytes_per_second", 33}, {"times", 1}});
    signIn("coach");
    ASSERT_TRUE(AccountRig::waitUntil(
        [&] { return org().teamListProvider().isLoaded() && !org().isFetchingData(); }));
    advance(TagsProvider::loadDelay);
    ASSERT_TRUE(rig_.waitForRequests(library, 1));

    test::RunningTask<void> refreshing(tags().manualRefreshTagsHttp());
    EXPECT_TRUE(tags().isRefreshing());
    for (auto passed = 0s; !refreshing.isDone() && passed < 20s; passed += 1s)
        rig_.passTimeSlowly(1s);
    ASSERT_TRUE(refreshing.waitUntilDone());
    EXPECT_FALSE(tags().isRefreshing());
    EXPECT_EQ(tags().libraryState(), TagsProvider::LibraryState::loaded);
    EXPECT_EQ(tags().tags().size(), 4u);
    EXPECT_EQ(rig_.sent.count(library), 1);
}

// A team list kept alive by a byte a second for far longer than the database's bound on a whole
// request: the silence limit never ends the read, the bound does, 5 minutes after it was sent,
// and the refresh waiting on it ends there with the list unread.
TEST_F(OrganisationProviderTest, AListReadKeptAliveEndsAtTheDatabasesBoundOnAWholeRequest) {
    signInAndLoad("coach");
    const qsizetype size = addTeam(rig_, "t-long", QString(400, u'x'));
    ASSERT_GT(std::chrono::seconds(size), CloudDatabase::overallTimeout + 60s);
    rig_.cloud.addFault(QJsonObject{
        {"path", kMainTeams}, {"action", "slow"}, {"bytes_per_second", 1}, {"times", 1}});
    const int before = requests(kMainTeams);
    // Sent between two polls, so that none reads the list again at once when it ends.
    test::RunningTask<void> refreshing(org().refreshData());
    ASSERT_TRUE(rig_.waitForRequests(kMainTeams, before + 1));
    rig_.passTimeSlowly(CloudDatabase::overallTimeout - 1s);
    EXPECT_FALSE(refreshing.isDone());
    EXPECT_TRUE(org().isFetchingData());
    EXPECT_EQ(org().teams().size(), 3u);
    EXPECT_EQ(AccountRig::unfinishedReplies(kMainTeams), 1);

    rig_.passTimeSlowly(1s);
    ASSERT_TRUE(refreshing.waitUntilDone());
    EXPECT_FALSE(org().isFetchingData());
    EXPECT_TRUE(org().teamListFailed());
    EXPECT_TRUE(org().teams().empty());
    EXPECT_TRUE(AccountRig::waitUntil(
        [&] { return crashTexts().contains("Failed to load all teams: No reply within 300 s"); }));
}

// --- a switch ends the reads of what was left ---

// Slow replies of vg-cloud still open whose path contains the text.
int onTheLink(AccountRig& rig, const QString& pathPart) {
    return rig.cloud.server().slowReplies(pathPart.toUtf8()).replies;
}

// An administrator switches between two organisations every 5 s while a list (or the tag
// library) comes at 2 bytes a second, each read far longer than a switch: every switch aborts
// the read of the organisation left, so that at most one read of the list is on the link.
// Nothing of an aborted read is shown or reported, every switch ends, and the list of the
// organisation switched to last is shown once its own read ends. o-bare holds o-main's list
// less one entry, so that its reads are slow as well and its list tells from o-main's.
TEST(OrganisationProviderSwitchTest, SwitchingBackAndForthKeepsOneReadOfAListOnTheLink) {
    const struct {
        const char* kind;
        QStringList bareLacks;  // the entry of o-main's list that o-bare's lacks
        std::function<std::size_t(AccountRig&)> shown;
        std::function<bool(AccountRig&)> failed;
    } cases[] = {
        {"teams",
         {"t-a"},
         [](AccountRig& rig) { return rig.organisation().teams().size(); },
         [](AccountRig& rig) { return rig.organisation().teamListFailed(); }},
        {"athlete_metadata",
         {"ath-1"},
         [](AccountRig& rig) { return rig.organisation().athletes().size(); },
         [](AccountRig& rig) { return rig.organisation().athleteListFailed(); }},
        {"exercises",
         {"PLATE_DEVICE", "e-1"},
         [](AccountRig& rig) { return rig.organisation().exercisesFor(DeviceType::plate).size(); },
         [](AccountRig& rig) { return rig.organisation().exerciseListFailed(); }},
        {"tag_library",
         {"g-1"},
         [](AccountRig& rig) { return rig.tags().tags().size(); },
         [](AccountRig& rig) {
             return rig.tags().libraryState() != TagsProvider::LibraryState::loaded;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        test::ManualClock clock;
        AccountRig rig(clock, test::CloudServer::seed("organisations.json"));
        cloud::DataTree& tree = rig.cloud.server().tree();
        const QStringList bare{"organisations", "o-bare", c.kind};
        tree.write(bare, tree.read({"organisations", "o-main", c.kind}));
        tree.write(bare + c.bareLacks, QJsonValue::Null);
        rig.signIn("multi@clubs.example", "multi-pass");
        rig.waitForOrganisation();
        OrganisationProvider& org = rig.organisation();
        ASSERT_EQ(org.activeOrganisationId(), "o-main");
        const std::size_t mainSize = c.shown(rig);
        ASSERT_GT(mainSize, 1u);
        const QString path = "/" + QString::fromLatin1(c.kind) + ".json";
        rig.cloud.addFault(
            QJsonObject{{"path", path}, {"action", "slow"}, {"bytes_per_second", 2}});
        const qsizetype reports = rig.cloud.crashEvents().size();

        int mostOnTheLink = 0;
        std::vector<std::unique_ptr<test::RunningTask<void>>> switches;
        const auto allEnded = [&] {
            return std::all_of(switches.begin(), switches.end(),
                               [](const auto& switching) { return switching->isDone(); });
        };
        for (const char* organisation : {"o-bare", "o-main", "o-bare", "o-main"}) {
            switches.push_back(
                std::make_unique<test::RunningTask<void>>(org.switchOrganisation(organisation)));
            for (auto passed = 0s; passed < 5s; passed += 1s) {
                rig.passTimeSlowly(1s);
                mostOnTheLink = std::max(mostOnTheLink, onTheLink(rig, path));
            }
        }
        for (auto passed = 0s; !(allEnded() && c.shown(rig) == mainSize) && passed < 300s;
             passed += 1s) {
            rig.passTimeSlowly(1s);
            mostOnTheLink = std::max(mostOnTheLink, onTheLink(rig, path));
        }
        EXPECT_EQ(mostOnTheLink, 1);
        EXPECT_EQ(org.activeOrganisationId(), "o-main");
        EXPECT_EQ(c.shown(rig), mainSize);
        EXPECT_FALSE(c.failed(rig));
        EXPECT_FALSE(org.isFetchingData());
        for (const auto& switching : switches) {
            EXPECT_TRUE(switching->isDone());
            EXPECT_FALSE(switching->failed()) << switching->errorText();
        }
        AccountRig::settle();
        EXPECT_EQ(rig.cloud.crashEvents().size(), reports);
    }
}

// A sign-out while the three lists and the tag library come at 2 bytes a second aborts their
// reads: none is left on the link, the refreshes that waited on them end without a failure, and
// nothing of them is shown.
TEST_F(OrganisationProviderTest, ASignOutEndsTheReadsOfTheUserWhoLeft) {
    signInAndLoad("coach");
    rig_.cloud.addFault(
        QJsonObject{{"path", "/o-main/(teams|athlete_metadata|exercises|tag_library)"},
                    {"action", "slow"},
                    {"bytes_per_second", 2}});
    const qsizetype reports = crashEvents().size();
    // The three polls fall due and the library's load starts meanwhile.
    test::RunningTask<void> tagRefresh(tags().manualRefreshTagsHttp());
    rig_.passTimeSlowly(BaseOrganisationDataGetter::pollInterval);
    ASSERT_EQ(onTheLink(rig_, "/o-main/"), 4);
    test::RunningTask<void> refreshing(org().refreshData());

    rig_.signOut();
    rig_.passTimeSlowly(1s);
    EXPECT_EQ(onTheLink(rig_, "/o-main/"), 0);
    EXPECT_EQ(AccountRig::unfinishedReplies("/o-main/"), 0);
    ASSERT_TRUE(tagRefresh.waitUntilDone());
    ASSERT_TRUE(refreshing.waitUntilDone());
    EXPECT_FALSE(refreshing.failed()) << refreshing.errorText();
    EXPECT_FALSE(tags().isRefreshing());
    EXPECT_EQ(tags().libraryState(), TagsProvider::LibraryState::signedOut);
    EXPECT_TRUE(tags().tags().empty());
    EXPECT_TRUE(org().teams().empty());
    EXPECT_FALSE(org().teamListFailed());
    EXPECT_FALSE(org().isFetchingData());
    AccountRig::settle();
    EXPECT_EQ(crashEvents().size(), reports);
}

// Another user signs in, without a sign-out, while the former user's tag library comes at 2 bytes
// a second: that load ends with the sign-in itself (vg-cloud finds its connection closed, and a
// refresh that waited on it ends), not later, once the new user's organisation is known (vg-cloud
// holds the new user's record 5 s). Nothing of the former library shows meanwhile, and the new
// user's own library loads after.
TEST_F(OrganisationProviderTest, AnotherUsersSignInEndsTheFormerUsersTagLoad) {
    const QString mainLibrary = QStringLiteral("/o-main/tag_library.json");
    cloud::DataTree& tree = rig_.cloud.server().tree();
    tree.write({"users", "u-multi", "active_organisation_vg2"}, QStringLiteral("o-bare"));
    tree.write({"organisations", "o-bare", "tag_library"},
               QJsonObject{{"g-bare", QJsonObject{{"name", "bare"},
                                                  {"description", ""},
                                                  {"enabled", true},
                                                  {"created_at", 1714550400000.0}}}});
    rig_.cloud.addFault(
        QJsonObject{{"path", mainLibrary}, {"action", "slow"}, {"bytes_per_second", 2}});
    signIn("coach");
    ASSERT_TRUE(AccountRig::waitUntil(
        [&] { return org().teamListProvider().isLoaded() && !org().isFetchingData(); }));
    advance(TagsProvider::loadDelay);
    ASSERT_TRUE(rig_.waitForRequests(mainLibrary, 1));
    ASSERT_TRUE(AccountRig::waitUntil([&] { return onTheLink(rig_, mainLibrary) == 1; }));
    test::RunningTask<void> refreshing(tags().manualRefreshTagsHttp());
    ASSERT_TRUE(tags().isRefreshing());

    rig_.cloud.addFault(QJsonObject{
        {"path", "/db/users/u-multi.json"}, {"action", "pass"}, {"delay_ms", 5000}, {"times", 1}});
    bool formerShown = false;
    const QObject watching;
    QObject::connect(&tags(), &TagsProvider::changed, &watching, [&] {
        for (const TrialTag& tag : tags().tags())
            formerShown = formerShown || tag.id != "g-bare";
    });
    signIn("multi");
    ASSERT_TRUE(rig_.waitForRequests("/db/users/u-multi.json", 1));
    EXPECT_TRUE(AccountRig::waitUntil([&] { return onTheLink(rig_, mainLibrary) == 0; }));
    EXPECT_EQ(AccountRig::unfinishedReplies(mainLibrary), 0);
    EXPECT_TRUE(AccountRig::waitUntil([&] { return refreshing.isDone(); }));
    EXPECT_FALSE(tags().isRefreshing());
    EXPECT_EQ(tags().libraryState(), TagsProvider::LibraryState::loading);
    EXPECT_TRUE(tags().tags().empty());

    advance(5s);
    rig_.waitForOrganisation();
    EXPECT_EQ(org().activeOrganisationId(), "o-bare");
    EXPECT_EQ(tags().organisationId(), "o-bare");
    EXPECT_EQ(tags().libraryState(), TagsProvider::LibraryState::loaded);
    EXPECT_EQ(namesOf(tags().tags()), std::vector<std::string>{"bare"});
    EXPECT_FALSE(formerShown);
    EXPECT_EQ(rig_.sent.count(mainLibrary), 1);
    EXPECT_EQ(onTheLink(rig_, mainLibrary), 0);
}

// --- late replies ---

TEST_F(OrganisationProviderTest, ALateListOfTheFormerOrganisationIsDropped) {
    // The first teams reply of o-main waits for the clock.
    rig_.cloud.addFault(QJsonObject{
        {"path", "/o-main/teams.json"}, {"action", "pass"}, {"delay_ms", 5000}, {"times", 1}});
    signIn("multi");
    ASSERT_TRUE(rig_.waitForRequests("/o-main/teams.json", 1));
    switchTo("o-bare");
    advance(5s);
    ASSERT_TRUE(AccountRig::waitUntil([&] { return org().teamListProvider().isLoaded(); }));
    AccountRig::settle();
    EXPECT_TRUE(org().teams().empty());
    EXPECT_EQ(org().teamListProvider().membership()->orgId, "o-bare");
    // No poll for o-main was armed by the late reply.
    const int bare = requests("/o-bare/teams.json");
    advance(30s);
    ASSERT_TRUE(AccountRig::waitUntil([&] { return requests("/o-bare/teams.json") == bare + 1; }));
    AccountRig::settle();
    EXPECT_EQ(requests("/o-main/teams.json"), 1);
    EXPECT_TRUE(org().teams().empty());
}

TEST_F(OrganisationProviderTest, ASignOutDuringTheUserFetchLeavesNothingOfThatUser) {
    rig_.cloud.addFault(QJsonObject{
        {"path", "/db/users/u-multi.json"}, {"action", "pass"}, {"delay_ms", 1000}, {"times", 1}});
    signIn("multi");
    ASSERT_TRUE(AccountRig::waitUntil([&] { return requests("/db/users/u-multi.json") == 1; }));
    rig_.signOut();
    advance(1s);
    advance(5s);
    EXPECT_TRUE(org().memberships().empty());
    EXPECT_TRUE(org().activeOrganisationId().isEmpty());
    EXPECT_TRUE(org().userName().isEmpty());
    EXPECT_FALSE(org().isAdmin());
    EXPECT_FALSE(org().isFetchingData());
    EXPECT_TRUE(org().teams().empty());
    EXPECT_TRUE(tags().tags().empty());
    EXPECT_EQ(requests("/o-main/"), 0);
    EXPECT_EQ(requests("/members/"), 0);
}

TEST_F(OrganisationProviderTest, AnIdThatIsNotOneKeyIsNeverSent) {
    DebugLog::Capture log;
    signIn("odd");
    ASSERT_TRUE(AccountRig::waitUntil([&] { return !org().isFetchingData(); }));
    AccountRig::settle();
    EXPECT_EQ(org().activeOrganisationId(), "o.dd");
    EXPECT_TRUE(
        log.contains(R"(Error fetching organisation names: Not a valid database id: "o.dd")"));
    EXPECT_EQ(requests("o.dd"), 0);
    EXPECT_EQ(requests("o%2Edd"), 0);
}

TEST_F(OrganisationProviderTest, ASignInAfterASignOutRaisesTheSignal) {
    signInAndLoad("coach");
    EXPECT_FALSE(org().loginJustCompleted());
    rig_.signOut();
    signInAndLoad("multi");
    EXPECT_TRUE(org().loginJustCompleted());
    org().clearLoginJustCompleted();
    EXPECT_FALSE(org().loginJustCompleted());
}

// --- the end of the providers ---

// The requests the organisation side sends on its own (the user record at a sign-in, a list's
// poll, the tag library's load), held by the server when the providers go: each ends with its
// provider, and so does the fetch that waits for it. (Left waiting, the fetch would stay
// suspended on a reply that never comes until the process ends, and leak.)
TEST(OrganisationProviderEndTest, ARequestTheServerHoldsEndsWithItsProvider) {
    enum class Moment { signIn, poll, tagLoad };
    const struct {
        const char* path;
        Moment moment;
    } cases[] = {
        {"/db/users/u-coach.json", Moment::signIn},
        {"/o-main/teams.json", Moment::poll},
        {"/o-main/tag_library.json", Moment::tagLoad},
    };
    for (const auto& entry : cases) {
        const char* const path = entry.path;
        const Moment moment = entry.moment;
        SCOPED_TRACE(path);
        test::ManualClock clock;
        AccountRig rig(clock, test::CloudServer::seed("organisations.json"));
        const QJsonObject hang{{"path", path}, {"action", "hang"}, {"times", 1}};
        if (moment != Moment::poll)
            rig.cloud.addFault(hang);
        rig.signIn("coach@clubs.example", "coach-pass");
        if (moment == Moment::poll) {
            rig.waitForOrganisation();
            rig.cloud.addFault(hang);
            clock.advance(BaseOrganisationDataGetter::pollInterval);
        } else if (moment == Moment::tagLoad) {
            ASSERT_TRUE(AccountRig::waitUntil(
                [&] { return rig.organisation().teamListProvider().isLoaded(); }));
            clock.advance(TagsProvider::loadDelay);
        }
        ASSERT_TRUE(AccountRig::waitUntil([&] { return rig.sent.count(path) == 1; }));
        AccountRig::settle();
        ASSERT_EQ(AccountRig::unfinishedReplies(path), 1);

        rig.endOrganisationSide();
        EXPECT_EQ(AccountRig::unfinishedReplies(path), 0);
    }
}

// The organisation side goes while a refresh waits on a read of the team list that the server
// holds: the read is aborted with the provider, and the refresh ends without touching the lists
// that went before it.
TEST(OrganisationProviderEndTest, ARefreshWaitingOnAHeldReadEndsWithItsProvider) {
    test::ManualClock clock;
    AccountRig rig(clock, test::CloudServer::seed("organisations.json"));
    rig.signIn("coach@clubs.example", "coach-pass");
    rig.waitForOrganisation();
    rig.cloud.addFault(QJsonObject{{"path", kMainTeams}, {"action", "hang"}, {"times", 1}});
    const int before = rig.sent.count(kMainTeams);
    test::RunningTask<void> refreshing(rig.organisation().refreshData());
    ASSERT_TRUE(AccountRig::waitUntil([&] { return rig.sent.count(kMainTeams) == before + 1; }));
    AccountRig::settle();
    ASSERT_EQ(AccountRig::unfinishedReplies(kMainTeams), 1);

    rig.endOrganisationSide();
    EXPECT_EQ(AccountRig::unfinishedReplies(kMainTeams), 0);
    ASSERT_TRUE(refreshing.waitUntilDone());
    EXPECT_FALSE(refreshing.failed()) << refreshing.errorText();
}

}  // namespace
}  // namespace vg
