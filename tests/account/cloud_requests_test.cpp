// How cloud paths are built and how the identity services' replies are read.
#include <gtest/gtest.h>

#include <QObject>
#include <memory>

#include "account/cloud_database.h"
#include "account/sign_in_replies.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/running_task.h"

namespace vg {
namespace {

// Checks two layers: isKey decides whether one path segment is acceptable, and url() refuses a bad
// segment by throwing, then encodes what is left. Characters such as "?", "&" and "%" pass isKey
// because the encoding keeps them from acting as URL syntax.
TEST(CloudDatabaseTest, OnlySingleKeysGoIntoAPathAndTheyArePercentEncoded) {
    test::qtApplication();
    for (const char* key : {"org-a", "u_1", "Ölberg Club", "a b", "%41", "?x", "a&auth=b"})
        EXPECT_TRUE(CloudDatabase::isKey(QString::fromUtf8(key))) << key;
    // Refused are the empty key, control characters such as tab and newline, and the characters /
    // . # $ [ ]. A slash would turn one key into two path levels.
    for (const char* key : {"", "a/b", "a.b", "..", "a#b", "a$b", "a[0]", "a]", "a\tb", "a\nb"})
        EXPECT_FALSE(CloudDatabase::isKey(QString::fromUtf8(key))) << key;

    BuildSettings settings;
    // The base ends in a slash, yet the expected URLs have a single slash before the first key.
    settings.databaseUrl = QStringLiteral("http://127.0.0.1:9/db/");
    test::ManualClock clock;
    const CloudDatabase database{Urls(settings), HttpClient(clock)};
    // FullyEncoded matters: QUrl's default string form would show %20 as a space again and hide
    // whether the key was encoded.
    EXPECT_EQ(database.url({"organisations", "a b", "name"}, "t.k-n").toString(QUrl::FullyEncoded),
              "http://127.0.0.1:9/db/organisations/a%20b/name.json?auth=t.k-n");
    // Left raw, this key would end the path and add an auth parameter of its own; encoded, the
    // only auth is the token "t".
    EXPECT_EQ(database.url({"users", "?x&auth=y"}, "t").toString(QUrl::FullyEncoded),
              "http://127.0.0.1:9/db/users/%3Fx%26auth%3Dy.json?auth=t");
    try {
        database.url({"organisations", "../users"}, "t");
        FAIL() << "no error";
    } catch (const InvalidDatabaseKeyError& e) {
        EXPECT_STREQ(e.what(), "Not a valid database id: \"../users\"");
    }
    EXPECT_THROW(database.url({"users", "a\x01"}, "t"), InvalidDatabaseKeyError);
}

// A database whose owner has gone (a read abandoned for another organisation) sends nothing: each
// call fails at once as a cancelled request.
TEST(CloudDatabaseTest, NothingIsSentForAnOwnerThatHasGone) {
    test::qtApplication();
    BuildSettings settings;
    settings.databaseUrl = QStringLiteral("http://127.0.0.1:9/db/");
    test::ManualClock clock;
    const CloudDatabase database{Urls(settings), HttpClient(clock)};
    auto owner = std::make_unique<QObject>();
    const CloudDatabase owned = database.ownedBy(*owner);
    EXPECT_EQ(owned.owner(), owner.get());
    owner.reset();
    EXPECT_EQ(owned.owner(), nullptr);

    // The manual clock is never advanced here, so a timeout on it cannot be what ends the read.
    test::RunningTask<HttpResponse> reading(owned.get({"organisations", "o-a", "teams"}, "t"));
    ASSERT_TRUE(reading.waitUntilDone());
    try {
        reading.value();
        FAIL() << "no error";
    } catch (const HttpNetworkError& e) {
        // Nothing listens on that port: a request sent would be refused.
        EXPECT_EQ(e.reason().toStdString(), "Request cancelled");
    }
}

TEST(SignInRepliesTest, OnlyTheErrorMessageFieldIsRead) {
    struct Case {
        const char* body;
        bool terminal;
    };
    // The second row shows that the code is the trimmed text before the colon. The third has the
    // right shape, but its code is not terminal.
    const Case cases[] = {
        {R"({"error":{"message":"TOKEN_EXPIRED"}})", true},
        {R"({"error":{"message":"  USER_NOT_FOUND  : gone"}})", true},
        {R"({"error":{"message":"INVALID_GRANT_TYPE"}})", false},
        {R"({"error":"TOKEN_EXPIRED"})", false},
        {R"({"message":"TOKEN_EXPIRED"})", false},
        {R"(["TOKEN_EXPIRED"])", false},
        {"TOKEN_EXPIRED", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isTerminalRefreshError(c.body), c.terminal) << c.body;
    EXPECT_EQ(signInErrorText(400, R"({"error":{"message":"EMAIL_NOT_FOUND"}})"),
              "User not found...");
    // An unparsable body leaves only the HTTP status to show; the valid JSON array below gives the
    // plain text without it.
    EXPECT_EQ(signInErrorText(502, "<html>bad gateway</html>"), "Login failed (502)");
    EXPECT_EQ(signInErrorText(400, R"([1,2])"), "Login failed");
    EXPECT_EQ(tokenLifetime("120").count(), 120);
    // A negative lifetime is passed through, not clamped or replaced by the 3600 s default that
    // "1e3" and an empty text get.
    EXPECT_EQ(tokenLifetime("-5").count(), -5);
    EXPECT_EQ(tokenLifetime("1e3").count(), 3600);
    EXPECT_EQ(tokenLifetime("").count(), 3600);
}

}  // namespace
}  // namespace vg
