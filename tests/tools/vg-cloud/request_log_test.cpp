// The request log keeps what was asked, never a secret.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "cloud_fixture.h"
#include "vg-cloud/json_text.h"

namespace vg::test {
namespace {

using RequestLog = CloudTest;

TEST_F(RequestLog, RedactsPasswordsTokensAndKeys) {
    const Session session = signIn("coach");
    http().post(server().tokenUrl() + "token?key=" + server().apiKey(),
                "grant_type=refresh_token&refresh_token=" + session.refreshToken.toLatin1(),
                {{"Content-Type", "application/x-www-form-urlencoded"}});
    http().get(dbUrl("users/u-coach.json", session.idToken));
    callFunction("create_team",
                 {{"organisationId", "org-a"},
                  {"firebaseToken", QString::fromLatin1(session.idToken)},
                  {"team", QJsonObject{{"name", "Logged"}}}},
                 session.idToken);
    http().post(server().baseUrl().toString() + "/api/vigrant/events", R"({"message":"m"})",
                {{"X-VG-Crash-Key", "test-crash-key"}});

    const QJsonArray log = server().requestLog();
    ASSERT_EQ(log.size(), 5);
    const QByteArray text = cloud::jsonText(log);
    for (const QString& secret :
         {QString("coach-pass"), QString::fromLatin1(session.idToken), session.refreshToken,
          QString("test-web-key"), QString("test-crash-key")}) {
        EXPECT_FALSE(text.contains(secret.toUtf8())) << secret.toStdString();
    }
    const QJsonObject signInEntry = log[0].toObject();
    EXPECT_EQ(signInEntry["method"], "POST");
    EXPECT_EQ(signInEntry["path"], "/identity/v1/accounts:signInWithPassword");
    EXPECT_EQ(signInEntry["query"], "key=[redacted]");
    EXPECT_EQ(signInEntry["body"]["email"], "coach@alpha.example");
    EXPECT_EQ(signInEntry["body"]["password"], "[redacted]");
    EXPECT_EQ(log[1]["body"], "grant_type=refresh_token&refresh_token=[redacted]");
    EXPECT_EQ(log[2]["query"], "auth=[redacted]");
    EXPECT_EQ(log[3]["headers"]["Authorization"], "[redacted]");
    EXPECT_EQ(log[3]["body"]["data"]["firebaseToken"], "[redacted]");
    EXPECT_EQ(log[3]["body"]["data"]["team"]["name"], "Logged");
    EXPECT_EQ(log[4]["headers"]["X-VG-Crash-Key"], "[redacted]");
}

}  // namespace
}  // namespace vg::test
