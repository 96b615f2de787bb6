// Sign-in and token refresh against vg-cloud, over HTTP.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include <QJsonObject>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include "cloud_fixture.h"
#include "vg-cloud/account_table.h"
#include "vg-cloud/identity_service.h"
#include "vg-cloud/json_text.h"

namespace vg::test {
namespace {

using namespace std::chrono_literals;

// Always writes both fields as text and asks for secure tokens. Cases that need a missing field, a
// number or broken JSON write their body by hand instead.
QByteArray signInBody(const char* email, const char* password) {
    return cloud::jsonText(
        QJsonObject{{"email", email}, {"password", password}, {"returnSecureToken", true}});
}

// One refused sign-in. The name also becomes the suffix of the test's name, so it must be unique
// in the table and hold only letters, digits and underscores.
struct SignInCase {
    const char* name;
    const char* seed;  // file of the test seeds
    QByteArray body;
    // An empty string is not the same as nullptr: it is sent as it stands, so the request ends in
    // a bare "key=".
    const char* key;  // nullptr: the seed's key
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SignInCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const SignInCase& c, std::ostream* out) {
    *out << c.name;
}

const SignInCase kSignInCases[] = {
    {"WrongPassword", "basic.json", signInBody("owner@alpha.example", "nope"), nullptr,
     "INVALID_LOGIN_CREDENTIALS"},
    {"UnknownEmail", "basic.json", signInBody("nobody@alpha.example", "owner-pass"), nullptr,
     "INVALID_LOGIN_CREDENTIALS"},
    {"WrongPasswordSeparateErrors", "separate_errors.json",
     signInBody("owner@alpha.example", "nope"), nullptr, "INVALID_PASSWORD"},
    {"UnknownEmailSeparateErrors", "separate_errors.json",
     signInBody("nobody@alpha.example", "owner-pass"), nullptr, "EMAIL_NOT_FOUND"},
    {"Disabled", "basic.json", signInBody("disabled@alpha.example", "disabled-pass"), nullptr,
     "USER_DISABLED"},
    // A wrong password says nothing about the account being disabled.
    {"DisabledWrongPassword", "basic.json", signInBody("disabled@alpha.example", "nope"), nullptr,
     "INVALID_LOGIN_CREDENTIALS"},
    {"MalformedEmail", "basic.json", signInBody("owner.alpha.example", "owner-pass"), nullptr,
     "INVALID_EMAIL"},
    {"EmailNotText", "basic.json", R"({"email":42,"password":"owner-pass"})", nullptr,
     "INVALID_EMAIL"},
    {"MissingPassword", "basic.json", R"({"email":"owner@alpha.example"})", nullptr,
     "MISSING_PASSWORD"},
    {"EmptyPassword", "basic.json", signInBody("owner@alpha.example", ""), nullptr,
     "MISSING_PASSWORD"},
    {"MalformedJson", "basic.json", R"({"email":"owner@alpha.example",)", nullptr,
     "INVALID_JSON_PAYLOAD"},
    {"BadKey", "basic.json", signInBody("owner@alpha.example", "owner-pass"), "wrong-key",
     "API key not valid. Please pass a valid API key."},
    {"NoKey", "basic.json", signInBody("owner@alpha.example", "owner-pass"), "",
     "API key not valid. Please pass a valid API key."},
};

// Does not derive from CloudTest, because each case starts a server of its own from the seed it
// names.
class SignInRefusal : public testing::TestWithParam<SignInCase> {};

TEST_P(SignInRefusal, AnswersTheErrorCode) {
    const SignInCase& c = GetParam();
    ManualClock clock;
    // Declared after the clock it is given, so it is destroyed before the clock.
    CloudServer server(clock, CloudServer::seed(c.seed));
    CloudHttp http;
    // The key is tested as a pointer, not for its text: "wrong-key" and "" are both sent, and only
    // nullptr falls back to the server's own key.
    const HttpResult reply = http.post(server.identityUrl() + "accounts:signInWithPassword?key=" +
                                           (c.key ? QString(c.key) : server.apiKey()),
                                       c.body);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.json()["error"]["code"].toInt(), 400);
    EXPECT_EQ(reply.json()["error"]["message"].toString(), c.message) << reply.body.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, SignInRefusal, testing::ValuesIn(kSignInCases),
                         [](const auto& info) { return std::string(info.param.name); });

using SignIn = CloudTest;

TEST_F(SignIn, AnswersTokensOfTheAccountWhateverTheLetterCaseOfTheAddress) {
    const HttpResult reply =
        signInWith(signInBody("Owner@Alpha.Example", "owner-pass"), server().apiKey());
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const QJsonObject answer = reply.json().toObject();
    EXPECT_EQ(answer["localId"], "u-owner");
    EXPECT_EQ(answer["email"], "owner@alpha.example");
    EXPECT_EQ(answer["expiresIn"], "3600");
    // Two dots mean three parts, the shape of a compact JWT.
    EXPECT_EQ(answer["idToken"].toString().count(u'.'), 2);
    // 256 random bits, URL-safe base64 without padding.
    EXPECT_EQ(answer["refreshToken"].toString().size(), 43);
    // The token opens the user's own record.
    const HttpResult record =
        http().get(dbUrl("users/u-owner.json", answer["idToken"].toString().toLatin1()));
    EXPECT_EQ(record.status, 200);
    EXPECT_EQ(record.json()["name"], "Olga Owner");
}

// The password hash is the slow part of a sign-in: it runs on the server's workers, and the
// server answers other requests meanwhile. Known and unknown addresses wait for the same work.
TEST_F(SignIn, ChecksPasswordsOnAWorkerWhileOtherRequestsAreAnswered) {
    QThreadPool& workers = server().server().passwordWorkers();
    // Starts with no permits, so each worker that acquires it blocks until the test releases. The
    // 64 permits of the clean-up below free the whole pool after an early exit as long as it has
    // no more than 64 threads; after a normal run they are merely left over.
    QSemaphore gate;
    const int count = workers.maxThreadCount();
    // One blocking task for each thread: with 4 threads, 4 tasks fill the pool, and a password
    // check queued later cannot start.
    for (int i = 0; i < count; ++i) {
        workers.start([&gate] { gate.acquire(); });
    }
    // Let go however the test ends: the server waits for its workers when it goes.
    const std::unique_ptr<QSemaphore, void (*)(QSemaphore*)> letGo(
        &gate, [](QSemaphore* semaphore) { semaphore->release(64); });
    const QString url =
        server().identityUrl() + "accounts:signInWithPassword?key=" + server().apiKey();
    // start() is used for these three because waiting for an answer here would never end while the
    // gate is shut; finish() collects the answers once it is open.
    QNetworkReply* right =
        http().start("POST", url, signInBody("coach@alpha.example", "coach-pass"));
    QNetworkReply* wrong = http().start("POST", url, signInBody("coach@alpha.example", "wrong"));
    QNetworkReply* unknown = http().start("POST", url, signInBody("nobody@alpha.example", "wrong"));
    // All three must have reached the server before the next request, or their being unfinished
    // would prove nothing. They are counted while still unanswered, and qWaitFor keeps the event
    // loop running meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server().requestLog().size() == 3; }, 30'000));

    // Needs no password check, so it must be answered although every worker is blocked.
    const HttpResult version =
        http().get(server().databaseUrl() + "vigrant_versions/vigrant_2.json");
    EXPECT_EQ(version.status, 200);
    EXPECT_FALSE(right->isFinished());
    EXPECT_FALSE(wrong->isFinished());
    // An unknown address refused at once, without the hash, would end here already and so give
    // away that no such account exists.
    EXPECT_FALSE(unknown->isFinished());

    // One permit for each blocking task, which frees the threads for the three waiting checks.
    gate.release(count);
    EXPECT_EQ(CloudHttp::finish(right).status, 200);
    const HttpResult refusals[] = {CloudHttp::finish(wrong), CloudHttp::finish(unknown)};
    for (const HttpResult& refusal : refusals) {
        EXPECT_EQ(refusal.json()["error"]["message"], "INVALID_LOGIN_CREDENTIALS");
    }
}

// What a refresh request sends, and what the server then knows of the token's user.
enum class RefreshSetup { none, expiredGrant, disabledUser, deletedUser };

// One refresh and its expected outcome. The setup is applied after the sign-in, so a session that
// was good when issued meets a changed clock or account.
struct RefreshCase {
    const char* name;
    RefreshSetup setup;
    bool formEncoded;
    const char* grantType;
    bool knownToken;  // the signed-in session's token, else a made-up one
    // When false the field is left out altogether, and knownToken no longer matters.
    bool sendToken;
    int status;
    const char* message;  // for errors
};

void PrintTo(const RefreshCase& c, std::ostream* out) {
    *out << c.name;
}

// Each refusal departs from a good request in one respect, so its code can have only one cause.
// WrongGrantType, for example, still sends the session's valid token.
const RefreshCase kRefreshCases[] = {
    {"Json", RefreshSetup::none, false, "refresh_token", true, true, 200, ""},
    {"FormEncoded", RefreshSetup::none, true, "refresh_token", true, true, 200, ""},
    {"UnknownToken", RefreshSetup::none, false, "refresh_token", false, true, 400,
     "INVALID_REFRESH_TOKEN"},
    {"ExpiredGrant", RefreshSetup::expiredGrant, false, "refresh_token", true, true, 400,
     "TOKEN_EXPIRED"},
    {"DisabledUser", RefreshSetup::disabledUser, true, "refresh_token", true, true, 400,
     "USER_DISABLED"},
    {"DeletedUser", RefreshSetup::deletedUser, false, "refresh_token", true, true, 400,
     "USER_NOT_FOUND"},
    {"MissingToken", RefreshSetup::none, false, "refresh_token", true, false, 400,
     "MISSING_REFRESH_TOKEN"},
    {"WrongGrantType", RefreshSetup::none, false, "password", true, true, 400,
     "INVALID_GRANT_TYPE"},
};

// Serves the TEST_P below and the plain TEST_F tests after it. Those must not call GetParam(),
// which has a value only inside a parameterised test.
class Refresh : public CloudTest, public testing::WithParamInterface<RefreshCase> {};

TEST_P(Refresh, RenewsOrRefuses) {
    const RefreshCase& c = GetParam();
    const Session session = signIn("coach");
    switch (c.setup) {
        case RefreshSetup::expiredGrant:
            // Moves the manual clock 720 hours on without waiting; the refresh token issued above
            // must have run out by then.
            clock().advance(std::chrono::hours(24 * 30));
            break;
        case RefreshSetup::disabledUser:
            // Changes the account table directly, leaving the token already handed out as it was.
            server().server().accounts().setDisabled("u-coach", true);
            break;
        case RefreshSetup::deletedUser:
            server().server().accounts().remove("u-coach");
            break;
        case RefreshSetup::none:
            break;
    }
    const QString token = c.knownToken ? session.refreshToken : QStringLiteral("made-up-token");
    QByteArray body;
    Headers headers;
    if (c.formEncoded) {
        // The token is joined in without percent-encoding, which works because URL-safe base64 has
        // no character with a meaning in a form.
        body = "grant_type=" + QByteArray(c.grantType) +
               (c.sendToken ? "&refresh_token=" + token.toLatin1() : QByteArray());
        headers.append(
            qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")));
    } else {
        QJsonObject fields{{"grant_type", c.grantType}};
        if (c.sendToken) {
            fields["refresh_token"] = token;
        }
        body = cloud::jsonText(fields);
    }
    const HttpResult reply =
        http().post(server().tokenUrl() + "token?key=" + server().apiKey(), body, headers);
    // Stops here on a wrong status, since the checks below read fields that only the expected kind
    // of answer has.
    ASSERT_EQ(reply.status, c.status) << reply.body.toStdString();
    if (c.status != 200) {
        EXPECT_EQ(reply.json()["error"]["message"].toString(), c.message);
        return;
    }
    // A refresh keeps the refresh token: the same one comes back, and only the ID token is new.
    EXPECT_EQ(reply.json()["refresh_token"].toString(), session.refreshToken);
    EXPECT_EQ(reply.json()["expires_in"], "3600");
    const QByteArray idToken = reply.json()["id_token"].toString().toLatin1();
    EXPECT_EQ(http().get(dbUrl("users/u-coach.json", idToken)).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Cases, Refresh, testing::ValuesIn(kRefreshCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A refresh reads two fields: a larger body is refused before it is parsed, so that a form of
// a hundred thousand fields costs the server nothing.
TEST_F(Refresh, RefusesBodiesOfMoreFieldsOrBytesThanARefreshHas) {
    const Session session = signIn("coach");
    const QByteArray fields =
        "grant_type=refresh_token&refresh_token=" + session.refreshToken.toLatin1();
    // padding(2) gives "a0=b&a1=b&". The closing ampersand lets the real fields follow directly,
    // and the numbered names keep the fields distinct.
    const auto padding = [](int count) {
        QByteArray items;
        for (int i = 0; i < count; ++i) {
            items += "a" + QByteArray::number(i) + "=b&";
        }
        return items;
    };
    const qsizetype most = cloud::IdentityService::kMostRefreshFields;
    QJsonObject manyMembers{{"grant_type", "refresh_token"},
                            {"refresh_token", session.refreshToken}};
    // Starts at 2 members and adds a new name each time, ending one above the limit: with a limit
    // of 4 it inserts a2, a3 and a4 and stops at 5.
    while (manyMembers.size() <= most) {
        manyMembers.insert("a" + QString::number(manyMembers.size()), 1);
    }
    // The real request has two fields, so padding of most - 1 makes one too many and most - 2
    // exactly the limit. TooManyBytes has only three fields, but its pad value alone is as long as
    // the largest body, so the size is what refuses it.
    const struct {
        const char* name;
        QByteArray body;
        int status;
    } cases[] = {
        {"AHundredThousandFields", padding(100'000) + fields, 400},
        {"OneFieldTooMany", padding(int(most) - 1) + fields, 400},
        {"AsManyFieldsAsAllowed", padding(int(most) - 2) + fields, 200},
        {"TooManyBytes",
         "pad=" + QByteArray(cloud::IdentityService::kLargestRefreshBody, 'x') + "&" + fields, 400},
        {"JsonWithTooManyMembers", cloud::jsonText(manyMembers), 400},
    };
    for (const auto& c : cases) {
        // Every body goes out with the form content type, the JSON one included.
        const HttpResult reply =
            http().post(server().tokenUrl() + "token?key=" + server().apiKey(), c.body,
                        {{"Content-Type", "application/x-www-form-urlencoded"}});
        // EXPECT rather than ASSERT, so one failing case does not hide the rest; the name tells
        // which it was.
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body.toStdString();
        if (c.status == 400) {
            // Only the start is compared, which leaves the server free to word the rest.
            EXPECT_TRUE(reply.json()["error"]["message"].toString().startsWith("INVALID_ARGUMENT"))
                << c.name << ": " << reply.body.toStdString();
        }
    }
}

// The grant type and token are both good, so the key alone must cause the refusal.
TEST_F(Refresh, RefusesABadKey) {
    const Session session = signIn("coach");
    const HttpResult reply =
        http().post(server().tokenUrl() + "token?key=wrong",
                    cloud::jsonText(QJsonObject{{"grant_type", "refresh_token"},
                                                {"refresh_token", session.refreshToken}}));
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.json()["error"]["message"], "API key not valid. Please pass a valid API key.");
}

TEST_F(Refresh, GivesATokenThatOutlivesTheFirst) {
    const Session session = signIn("coach");
    // Still within the 3600 seconds of the first ID token.
    clock().advance(3000s);
    const HttpResult renewed =
        http().post(server().tokenUrl() + "token?key=" + server().apiKey(),
                    cloud::jsonText(QJsonObject{{"grant_type", "refresh_token"},
                                                {"refresh_token", session.refreshToken}}));
    ASSERT_EQ(renewed.status, 200);
    // The first token is now 4000 seconds old and past its 3600; the renewed one is 1000 seconds
    // old and has 2600 left.
    clock().advance(1000s);
    // The header names the reason, so a refusal on other grounds would not pass for expiry.
    EXPECT_EQ(http().get(dbUrl("users/u-coach.json", session.idToken)).header("X-VG-Refusal"),
              "token-expired");
    EXPECT_EQ(
        http()
            .get(dbUrl("users/u-coach.json", renewed.json()["id_token"].toString().toLatin1()))
            .status,
        200);
}

}  // namespace
}  // namespace vg::test
