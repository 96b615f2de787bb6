// The session's tokens never leave the process in the clear: after a sign-in, a renewal, a
// poll, a renewal reply that echoes the refresh token and crash reports, no captured log
// line, no byte of the preferences file and no event at vg-cloud's crash sink holds one.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "account/stored_session.h"
#include "core/debug_log.h"
#include "platform/preferences_store.h"
#include "support/account_rig.h"
#include "support/running_task.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::AccountRig;

TEST(SecretCanaryTest, IssuedTokensAppearInNoLogLinePreferenceOrCrashEvent) {
    DebugLog::Capture log;
    test::ManualClock clock;
    AccountRig rig(clock);
    const auto credential = [&](const char* name) {
        test::RunningTask<std::optional<QString>> read(rig.credentials.read(name));
        return read.value().value_or(QString());
    };
    const auto refresh = [&] {
        test::RunningTask<void> cycle(rig.auth().refreshAuthToken());
        EXPECT_TRUE(cycle.waitUntilDone());
    };

    rig.signIn("coach@alpha.example", "coach-pass");
    rig.waitForOrganisation();
    QStringList issued{credential("idToken"), credential("refreshToken")};

    refresh();
    issued << credential("idToken") << credential("refreshToken");

    // A poll of the lists.
    const int teamReads = rig.requestsTo("/org-a/teams.json");
    clock.advance(30s);
    ASSERT_TRUE(
        AccountRig::waitUntil([&] { return rig.requestsTo("/org-a/teams.json") > teamReads; }));

    // A renewal answered with text that echoes the refresh token, and a list read answered
    // with an error that echoes the identity token: both are reported.
    const int events = int(rig.cloud.crashEvents().size());
    rig.cloud.addFault(QJsonObject{{"path", "/token/v1/token"},
                                   {"status", 200},
                                   {"body", "unexpected reply for " + credential("refreshToken")},
                                   {"times", 1}});
    refresh();
    // Each report reaches the sink before the clock moves on (its send has a limit too).
    ASSERT_TRUE(
        AccountRig::waitUntil([&] { return rig.cloud.crashEvents().size() >= events + 1; }));
    rig.cloud.addFault(
        QJsonObject{{"path", "/org-a/teams.json"},
                    {"status", 500},
                    {"body", QJsonObject{{"error", "bad token " + credential("idToken")}}},
                    {"times", 1}});
    clock.advance(30s);
    ASSERT_TRUE(
        AccountRig::waitUntil([&] { return rig.cloud.crashEvents().size() >= events + 2; }));
    rig.crashReporter.captureException("StateError", "while holding " + credential("idToken"));
    ASSERT_TRUE(
        AccountRig::waitUntil([&] { return rig.cloud.crashEvents().size() >= events + 3; }));

    QFile preferencesFile(rig.preferences.preferences().filePath());
    rig.preferences.stored();
    ASSERT_TRUE(preferencesFile.open(QIODevice::ReadOnly));
    const QByteArray preferences = preferencesFile.readAll();
    ASSERT_TRUE(preferences.contains("u-coach"));
    const QByteArray crashEvents = QJsonDocument(rig.cloud.crashEvents()).toJson();
    ASSERT_TRUE(crashEvents.contains("unexpected") || crashEvents.contains("json_parse_error"));
    ASSERT_TRUE(crashEvents.contains("bad token"));

    issued.removeDuplicates();
    ASSERT_GE(issued.size(), 3);
    for (const QString& token : issued) {
        ASSERT_GT(token.size(), 20);
        const QByteArray bytes = token.toUtf8();
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find(bytes.toStdString()), std::string::npos) << line;
        EXPECT_FALSE(preferences.contains(bytes));
        EXPECT_FALSE(crashEvents.contains(bytes));
    }
    EXPECT_FALSE(log.contains("coach-pass"));
}

}  // namespace
}  // namespace vg
