// The request log keeps what was asked, never a secret.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>

#include "cloud_fixture.h"
#include "vg-cloud/json_text.h"
#include "vg-cloud/request_log.h"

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

// Every way a handler reads a secret, the log reads it the same way and redacts it; a body that
// neither a JSON nor a form reading takes is logged by its size alone.
TEST_F(RequestLog, NeverKeepsASecretWhateverTheBodysFormOrContentType) {
    const QString key = server().apiKey();
    const QByteArray refresh = signIn("coach").refreshToken.toLatin1();
    const QString tokenUrl = server().tokenUrl() + "token?key=" + key;
    const QString signInUrl = server().identityUrl() + "accounts:signInWithPassword?key=" + key;
    const QByteArray form = "grant_type=refresh_token&refresh_token=" + refresh;
    const QByteArray bom = "\xef\xbb\xbf";
    struct Case {
        const char* name;
        QString url;
        QByteArray body;
        Headers headers;
        int status;
        QByteArray secret;
    };
    const Case cases[] = {
        // Taken from the attacks on the log: the handler read these, the log did not.
        {"FormWithoutContentType", tokenUrl, form, {{"Content-Type", ""}}, 200, refresh},
        {"FormInOtherLetterCase",
         tokenUrl,
         form,
         {{"Content-Type", "Application/X-WWW-Form-Urlencoded"}},
         200,
         refresh},
        {"FormAsPlainText", tokenUrl, form, {{"Content-Type", "text/plain"}}, 200, refresh},
        {"EscapedFieldName",
         tokenUrl,
         "grant_type=refresh_token&refresh%5Ftoken=" + refresh,
         {{"Content-Type", "application/x-www-form-urlencoded"}},
         200,
         refresh},
        {"SignInWithByteOrderMark",
         signInUrl,
         bom + R"({"email":"coach@alpha.example","password":"coach-pass"})",
         {},
         200,
         "coach-pass"},
        {"SignInWithTrailingComma",
         signInUrl,
         R"({"email":"coach@alpha.example","password":"coach-pass",})",
         {},
         400,
         "coach-pass"},
        {"SignInAsForm",
         signInUrl,
         "email=coach%40alpha.example&password=coach-pass",
         {{"Content-Type", ""}},
         400,
         "coach-pass"},
        // The ordinary forms, which were always redacted.
        {"JsonSignIn",
         signInUrl,
         R"({"email":"coach@alpha.example","password":"coach-pass"})",
         {},
         200,
         "coach-pass"},
        {"JsonRefresh",
         tokenUrl,
         R"({"grant_type":"refresh_token","refresh_token":")" + refresh + R"("})",
         {},
         200,
         refresh},
        {"FormRefresh",
         tokenUrl,
         form,
         {{"Content-Type", "application/x-www-form-urlencoded"}},
         200,
         refresh},
        {"KeyInQuery", server().databaseUrl() + "users.json?key=" + key, {}, {}, 0, key.toLatin1()},
        {"EscapedKeyInQuery",
         server().databaseUrl() + "users.json?%6Bey=" + key,
         {},
         {},
         0,
         key.toLatin1()},
        {"AuthInQuery", dbUrl("users/u-coach.json", "not-a-token"), {}, {}, 0, "not-a-token"},
        {"AuthorizationHeader",
         server().storageUrl() + "x",
         {},
         {{"Authorization", "Bearer not-a-token"}},
         0,
         "not-a-token"},
        {"CrashKeyHeader",
         server().baseUrl().toString() + "/api/vigrant/events",
         "{}",
         {{"X-VG-Crash-Key", "test-crash-key"}},
         0,
         "test-crash-key"},
    };
    for (const Case& c : cases) {
        const qsizetype before = server().requestLog().size();
        const HttpResult reply = http().post(c.url, c.body, c.headers);
        if (c.status != 0) {
            EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body.toStdString();
        }
        const QJsonArray log = server().requestLog();
        ASSERT_EQ(log.size(), before + 1) << c.name;
        const QByteArray entry = cloud::jsonText(log.last());
        EXPECT_FALSE(entry.contains(c.secret)) << c.name << ": " << entry.toStdString();
    }
    const QJsonArray log = server().requestLog();
    // A form is logged as sent, its secrets redacted; a body no reading takes, by its size.
    EXPECT_EQ(log[4]["body"], "grant_type=refresh_token&refresh%5Ftoken=[redacted]");
    EXPECT_EQ(log[5]["body"]["email"], "coach@alpha.example");
    EXPECT_EQ(log[6]["body"], "[56 bytes, not parsed]");
    EXPECT_EQ(log[7]["body"], "email=coach%40alpha.example&password=[redacted]");
    // Names are compared decoded in the query too (QUrl itself sends "%6B" as "k").
    cloud::IncomingRequest escaped{"GET", "/db/users.json", "%6Bey=K&a=1&%61uth=T"};
    EXPECT_EQ(cloud::RequestLog::redacted(escaped)["query"],
              "%6Bey=[redacted]&a=1&%61uth=[redacted]");
}

// The disk fills in the middle of an entry: the log cuts it away, so that once space returns the
// next entry starts a line of its own and every line is one whole entry.
TEST(RequestLogFile, KeepsEveryLineWholeWhenTheDiskFills) {
    QTemporaryDir dir;
    const QString path = dir.filePath("requests.jsonl");
    const auto entry = [](int number) {
        return cloud::IncomingRequest{
            "POST",
            "/functions/create_team",
            {},
            {},
            cloud::jsonText(QJsonObject{{"n", number}, {"pad", QString(1000, u'x')}})};
    };
    // A file-size limit stands for the full disk; it holds for the whole process, so it is
    // set in a child of its own, which writes nothing but the log.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        cloud::RequestLog log;
        log.appendTo(path);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t unlimited = limit.rlim_cur;
        limit.rlim_cur = 3000;  // two entries and part of a third
        setrlimit(RLIMIT_FSIZE, &limit);
        for (int number = 1; number <= 4; ++number) {
            log.record(entry(number));
        }
        limit.rlim_cur = unlimited;
        setrlimit(RLIMIT_FSIZE, &limit);
        log.record(entry(5));
        log.record(entry(6));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    ASSERT_TRUE(text.endsWith('\n'));
    QList<int> numbers;
    for (const QByteArray& line : text.chopped(1).split('\n')) {
        const std::optional<QJsonObject> logged = cloud::parseJsonObject(line);
        ASSERT_TRUE(logged) << line.toStdString();
        numbers.append((*logged)["body"]["n"].toInt());
    }
    EXPECT_EQ(numbers, (QList<int>{1, 2, 5, 6}));
}

// A log an earlier run left torn (it ended in the middle of a write) goes on after its last
// whole line.
TEST(RequestLogFile, CutsAwayATornEntryAnEarlierRunLeft) {
    QTemporaryDir dir;
    const QString path = dir.filePath("requests.jsonl");
    const QByteArray whole = R"({"method":"GET"})"
                             "\n";
    for (const QByteArray& before : {QByteArray(), whole, whole + R"({"method":"PO)",
                                     QByteArray(R"({"meth)"), whole + QByteArray(5000, 'x')}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(before);
        file.close();
        {
            cloud::RequestLog log;
            log.appendTo(path);
            log.record(cloud::IncomingRequest{"POST", "/x", {}, {}, {}});
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        file.close();
        const QByteArray kept = before.left(before.lastIndexOf('\n') + 1);
        EXPECT_TRUE(text.startsWith(kept)) << text.toStdString();
        const QByteArray added = text.mid(kept.size());
        EXPECT_TRUE(added.endsWith('\n') && added.count('\n') == 1) << added.toStdString();
        EXPECT_EQ(cloud::parseJsonObject(added).value_or(QJsonObject())["path"], "/x")
            << added.toStdString();
    }
}

}  // namespace
}  // namespace vg::test
