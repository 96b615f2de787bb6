// Fault rules: chosen requests fail as a broken network or server would.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <algorithm>

#include "cloud_fixture.h"
#include "support/qt_application.h"
#include "vg-cloud/cloud_error.h"
#include "vg-cloud/json_text.h"

namespace vg::test {
namespace {

using namespace std::chrono_literals;

class Faults : public CloudTest {
  protected:
    QString versionUrl() { return dbUrl("vigrant_versions/vigrant_2.json"); }

    // Waits until the server has taken in `count` requests in all.
    void waitForRequests(qsizetype count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return server().requestLog().size() >= count; }, 10'000));
    }
};

TEST_F(Faults, RespondWithTheRulesStatusAndBodyForAsManyTimesAsGiven) {
    server().addFault({{"method", "GET"},
                       {"path", "^/db/vigrant_versions/"},
                       {"times", 2},
                       {"status", 500},
                       {"body", QJsonObject{{"error", "boom"}}}});
    for (int i = 0; i < 2; ++i) {
        const HttpResult reply = http().get(versionUrl());
        EXPECT_EQ(reply.status, 500);
        EXPECT_EQ(reply.json(), QJsonObject({{"error", "boom"}}));
    }
    EXPECT_EQ(http().get(versionUrl()).status, 200);
}

TEST_F(Faults, MatchOnlyTheirMethodAndPath) {
    server().addFault({{"method", "POST"}, {"path", "^/db/"}, {"status", 503}});
    server().addFault({{"path", "^/functions/"}, {"status", 502}, {"body", "Bad gateway"}});
    EXPECT_EQ(http().get(versionUrl()).status, 200);
    const HttpResult function = http().post(server().functionsUrl() + "create_team", "{}");
    EXPECT_EQ(function.status, 502);
    EXPECT_EQ(function.body, "Bad gateway");
    server().clearFaults();
    EXPECT_EQ(http().post(server().functionsUrl() + "create_team", "{}").status, 401);
}

TEST_F(Faults, DelayOnTheServersClock) {
    server().addFault({{"path", "vigrant_2"}, {"action", "pass"}, {"delay_ms", 15000}});
    QNetworkReply* reply = http().start("GET", versionUrl(), {});
    waitForRequests(1);
    clock().advance(14999ms);
    QCoreApplication::processEvents();
    // Another request on another connection is answered meanwhile.
    EXPECT_EQ(http().get(dbUrl("organisations/org-a/name.json")).status, 401);
    EXPECT_FALSE(reply->isFinished());
    clock().advance(1ms);
    const HttpResult delayed = CloudHttp::finish(reply);
    EXPECT_EQ(delayed.status, 200);
    EXPECT_EQ(delayed.json()["windows_required_version"], "2.0.0");
}

TEST_F(Faults, DelayedStatus) {
    server().addFault({{"path", "vigrant_2"}, {"delay_ms", 2000}, {"status", 504}});
    QNetworkReply* reply = http().start("GET", versionUrl(), {});
    waitForRequests(1);
    clock().advance(2s);
    EXPECT_EQ(CloudHttp::finish(reply).status, 504);
}

TEST_F(Faults, HangLeavesTheRequestUnanswered) {
    server().addFault({{"path", "vigrant_2"}, {"action", "hang"}, {"times", 1}});
    QNetworkReply* hung = http().start("GET", versionUrl(), {});
    waitForRequests(1);
    clock().advance(std::chrono::hours(1));
    EXPECT_EQ(http().get(versionUrl()).status, 200);
    EXPECT_FALSE(hung->isFinished());
    hung->abort();
    EXPECT_EQ(CloudHttp::finish(hung).error, QNetworkReply::OperationCanceledError);
}

TEST_F(Faults, CloseDropsTheConnection) {
    // The network stack retries an idempotent request once on a dropped connection.
    server().addFault({{"path", "vigrant_2"}, {"action", "close"}});
    const HttpResult reply = http().get(versionUrl());
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(reply.error, QNetworkReply::RemoteHostClosedError);
}

// Closed before the cloud acts, or after it acted with its answer lost on the way back: the
// client sees the same dropped connection, and the network stack's own second attempt is taken
// by a rule's second use. Only the store tells the two apart.
TEST_F(Faults, LoseReplyActsAndThenDropsTheConnectionWithoutAByte) {
    struct Case {
        const char* action;
        int times;
        int status;  // of the answer the client gets
        int teamsAdded;
    };
    for (const Case& c :
         {Case{"close", 2, 0, 0}, Case{"lose_reply", 2, 0, 2}, Case{"lose_reply", 1, 200, 2}}) {
        SCOPED_TRACE(std::string(c.action) + " times " + std::to_string(c.times));
        const QByteArray coach = signIn("coach").idToken;
        const QString teams = dbUrl("organisations/org-a/teams.json", coach);
        const qsizetype before = http().get(teams).json().toObject().size();
        server().addFault({{"path", "create_team"}, {"action", c.action}, {"times", c.times}});
        const HttpResult reply = callFunction(
            "create_team",
            {{"organisationId", "org-a"},
             {"team", QJsonObject{{"name", "Throwers"}, {"creation_date", 1715000000000.0}}}},
            coach);
        EXPECT_EQ(reply.status, c.status);
        if (c.status == 0) {
            EXPECT_EQ(reply.error, QNetworkReply::RemoteHostClosedError);
            EXPECT_TRUE(reply.body.isEmpty());
        }
        EXPECT_EQ(http().get(teams).json().toObject().size() - before, c.teamsAdded);
        EXPECT_TRUE(server().server().faults().isEmpty());
    }
}

TEST_F(Faults, HtmlAnswersAPageInsteadOfJson) {
    server().addFault({{"path", "^/functions/"}, {"action", "html"}});
    const HttpResult reply = http().post(server().functionsUrl() + "get_serial_numbers", "{}");
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.header("Content-Type").startsWith("text/html"));
    EXPECT_TRUE(reply.body.startsWith("<!DOCTYPE html>"));
}

TEST_F(Faults, TruncateCutsTheJsonBody) {
    server().addFault({{"path", "vigrant_2"}, {"action", "truncate"}});
    const HttpResult reply = http().get(versionUrl());
    EXPECT_EQ(reply.status, 200);
    EXPECT_FALSE(reply.body.isEmpty());
    EXPECT_TRUE(reply.json().isUndefined()) << reply.body.toStdString();
    EXPECT_TRUE(
        QByteArray(R"({"windows_recommended_version":"2.8.0","windows_required_version":"2.0.0"})")
            .startsWith(reply.body));
}

// The answer of a slow rule comes as a slow link brings it: the headers at once, then a piece of
// the body each second of the server's clock, until the whole body is there.
TEST_F(Faults, SlowSendsTheBodyAtItsPaceOnTheServersClock) {
    const QByteArray whole = http().get(versionUrl()).body;
    ASSERT_EQ(whole.size(), 74);
    server().addFault({{"path", "vigrant_2"}, {"action", "slow"}, {"bytes_per_second", 10}});
    QNetworkReply* reply = http().start("GET", versionUrl(), {});
    waitForRequests(2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(); },
        10'000));
    EXPECT_EQ(reply->header(QNetworkRequest::ContentLengthHeader).toInt(), 74);
    EXPECT_EQ(reply->bytesAvailable(), 0);
    for (int second = 1; second < 8; ++second) {
        clock().advance(1s);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return reply->bytesAvailable() >= 10 * second; }, 10'000));
        EXPECT_EQ(reply->bytesAvailable(), 10 * second);
        EXPECT_EQ(server().server().slowReplies("vigrant_2").replies, 1);
        EXPECT_EQ(server().server().slowReplies("vigrant_2").sentBytes, 10 * second);
        EXPECT_FALSE(reply->isFinished());
    }
    clock().advance(1s);
    const HttpResult slow = CloudHttp::finish(reply);
    EXPECT_EQ(slow.status, 200);
    EXPECT_EQ(slow.body, whole);
    EXPECT_EQ(server().server().slowReplies("vigrant_2").replies, 0);
}

// A stalled answer stops half-way and holds the connection, as a link that dies does.
TEST_F(Faults, StallSendsHalfTheBodyAndThenNothing) {
    const QByteArray whole = http().get(versionUrl()).body;
    server().addFault({{"path", "vigrant_2"}, {"action", "stall"}, {"times", 1}});
    QNetworkReply* stalled = http().start("GET", versionUrl(), {});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return stalled->bytesAvailable() == whole.size() / 2; }, 10'000));
    EXPECT_EQ(stalled->header(QNetworkRequest::ContentLengthHeader).toInt(), whole.size());
    clock().advance(std::chrono::hours(1));
    EXPECT_EQ(http().get(versionUrl()).status, 200);
    EXPECT_FALSE(stalled->isFinished());
    EXPECT_TRUE(whole.startsWith(stalled->readAll()));
    stalled->abort();
    EXPECT_EQ(CloudHttp::finish(stalled).error, QNetworkReply::OperationCanceledError);
}

// A slow_request rule reads a request's body as a slow uplink brings it: after what came in with
// the head, a piece each second of the server's clock, the rest held back in the network. Once
// the body is in, the request is answered as the other rules say; the rule was used at the
// head, and the next request is read at once.
TEST_F(Faults, SlowRequestReadsTheBodyAtItsPaceOnTheServersClock) {
    constexpr qint64 pace = 100'000;
    const QByteArray body(1'000'000, 'x');
    server().addFault(QJsonObject{{"path", "create_team"},
                                  {"action", "slow_request"},
                                  {"bytes_per_second", int(pace)},
                                  {"times", 1}});
    server().addFault(QJsonObject{{"path", "create_team"}, {"status", 507}, {"times", 1}});
    const QString url = server().functionsUrl() + "create_team";
    QNetworkReply* reply = http().start("POST", url, body);
    const auto read = [&] { return server().server().slowRequests("create_team"); };
    // Caught up: the server has read all it allows, or the whole request is in.
    const auto caughtUp = [&] {
        const auto progress = read();
        return progress.requests == 1 ? progress.readBytes == progress.allowedBytes
                                      : !server().requestLog().isEmpty();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return read().requests == 1 && caughtUp(); }, 10'000));
    const qint64 withTheHead = read().readBytes;
    ASSERT_LT(withTheHead, body.size() - pace);
    EXPECT_EQ(server().server().faults().size(), 1);
    int seconds = 0;
    while (server().requestLog().isEmpty() && seconds < 20) {
        clock().advance(1s);
        ++seconds;
        ASSERT_TRUE(QTest::qWaitFor(caughtUp, 10'000)) << seconds;
        if (read().requests == 1) {
            EXPECT_EQ(read().readBytes, std::max(withTheHead, seconds * pace)) << seconds;
            EXPECT_FALSE(reply->isFinished());
        }
    }
    EXPECT_EQ(seconds, body.size() / pace);
    EXPECT_EQ(CloudHttp::finish(reply).status, 507);
    EXPECT_EQ(server().requestLog().size(), 1);
    EXPECT_EQ(server().server().faults(), QJsonArray());
    EXPECT_EQ(http().post(url, body).status, 401);
}

TEST_F(Faults, BadRulesAreRefusedWhole) {
    const QJsonObject bad[] = {
        {{"action", "explode"}},
        {{"path", "("}},
        {{"status", 299}},
        {{"times", 0}},
        {{"delay_ms", -1}},
        {{"pathh", "^/db/"}},
        {{"action", "slow"}},
        {{"action", "slow"}, {"bytes_per_second", 0}},
        {{"action", "pass"}, {"bytes_per_second", 100}},
        {{"action", "slow_request"}},
        {{"action", "slow_request"}, {"bytes_per_second", 1.5}},
        {{"action", "slow_request"}, {"bytes_per_second", 100}, {"delay_ms", 1000}},
    };
    for (const QJsonObject& rule : bad) {
        EXPECT_THROW(server().addFault(rule), cloud::CloudError)
            << cloud::jsonText(rule).toStdString();
    }
    EXPECT_THROW(server().server().addFaults(QJsonArray{QJsonObject{{"status", 500}}, bad[0]}),
                 cloud::CloudError);
    EXPECT_EQ(http().get(versionUrl()).status, 200);
}

// A server that takes fault rules over HTTP.
class FaultControl : public testing::Test {
  protected:
    static cloud::ServerOptions controlled(const QString& dataDir) {
        qtApplication();
        cloud::ServerOptions options;
        options.dataDir = dataDir;
        options.seedFile = CloudServer::defaultSeed();
        options.control = true;
        return options;
    }

    ManualClock clock;
    QTemporaryDir dir;
    cloud::Server server{clock, controlled(dir.path())};
    CloudHttp http;
};

TEST_F(FaultControl, TakesRulesOverHttpOnlyWhenEnabled) {
    const QString base = server.baseUrl().toString();
    const HttpResult added =
        http.post(base + "/_control/faults", R"([{"path":"vigrant_2","status":500,"times":1}])");
    EXPECT_EQ(added.status, 200) << added.body.toStdString();
    EXPECT_EQ(http.get(base + "/db/vigrant_versions/vigrant_2.json").status, 500);
    EXPECT_EQ(http.post(base + "/_control/faults", R"({"action":"explode"})").status, 400);
    http.post(base + "/_control/faults", R"({"path":"vigrant_2","status":500})");
    EXPECT_EQ(http.send("DELETE", base + "/_control/faults", {}).status, 200);
    EXPECT_EQ(http.send("PUT", base + "/_control/faults", "[]").status, 405);
    EXPECT_EQ(http.get(base + "/db/vigrant_versions/vigrant_2.json").status, 200);

    CloudServer closed(clock);
    EXPECT_EQ(
        http.post(closed.baseUrl().toString() + "/_control/faults", R"({"status":500})").status,
        404);
}

// A GET lists the rules in force, first matched first, each as it was given with the uses it
// has left; the list, given back, stands for the same rules.
TEST_F(FaultControl, ListsTheRulesInForceWithTheUsesLeft) {
    const QString faults = server.baseUrl().toString() + "/_control/faults";
    const QString version = server.baseUrl().toString() + "/db/vigrant_versions/vigrant_2.json";
    EXPECT_EQ(http.get(faults).json(), QJsonArray());

    http.post(faults, R"([{"path":"vigrant_2","status":500,"times":2},
                          {"path":"^/db/","action":"slow","bytes_per_second":200,"delay_ms":50},
                          {"path":"teams","action":"hang","times":1}])");
    const QJsonArray given{
        QJsonObject{{"path", "vigrant_2"}, {"status", 500}, {"times", 2}},
        QJsonObject{
            {"path", "^/db/"}, {"action", "slow"}, {"bytes_per_second", 200}, {"delay_ms", 50}},
        QJsonObject{{"path", "teams"}, {"action", "hang"}, {"times", 1}}};
    const HttpResult listed = http.get(faults);
    EXPECT_EQ(listed.status, 200);
    EXPECT_TRUE(listed.header("Content-Type").startsWith("application/json"));
    EXPECT_EQ(listed.json(), given);

    // One use of the first rule: one left. Its last use: the rule is gone.
    EXPECT_EQ(http.get(version).status, 500);
    QJsonArray left = given;
    left[0] = QJsonObject{{"path", "vigrant_2"}, {"status", 500}, {"times", 1}};
    EXPECT_EQ(http.get(faults).json(), left);
    EXPECT_EQ(http.get(version).status, 500);
    left.removeFirst();
    EXPECT_EQ(http.get(faults).json(), left);

    // Cleared and given the listing back: the same rules.
    http.send("DELETE", faults, {});
    EXPECT_EQ(http.get(faults).json(), QJsonArray());
    EXPECT_EQ(http.post(faults, cloud::jsonText(left)).status, 200);
    EXPECT_EQ(server.faults(), left);
}

}  // namespace
}  // namespace vg::test
