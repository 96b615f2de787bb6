// The sign-in session against vg-cloud in-process on a manual clock.
#include "account/windows_auth_provider.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>

#include "account/stored_session.h"
#include "core/debug_log.h"
#include "core/secret_register.h"
#include "support/account_rig.h"
#include "support/running_task.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::AccountRig;

// The coach account in the default seed of vg-cloud, which signs in as user id u-coach.
constexpr const char* coachEmail = "coach@alpha.example";
constexpr const char* coachPassword = "coach-pass";

// The error shape of the identity and token replies. The code in the body is fixed at 400; the
// HTTP status is set separately in the fault rule.
QJsonObject errorBody(const QString& message) {
    return {{"error", QJsonObject{{"code", 400}, {"message", message}}}};
}

// Holds one manual clock and one rig with vg-cloud, the stores and the provider under test. The
// timers follow the manual clock while requests travel over real connections, so tests alternate
// between moving the clock and waiting for replies.
class WindowsAuthProviderTest : public testing::Test {
  protected:
    // The seed decides which accounts vg-cloud knows and how it answers, so a derived fixture can
    // change the server's behaviour by passing another one.
    explicit WindowsAuthProviderTest(const QString& seed = test::CloudServer::defaultSeed())
        : rig_(clock_, seed, AccountRig::Parts::sessionOnly) {}

    // Asks the rig each time, because rig_.restart() puts a new provider in place; do not keep the
    // reference across a restart.
    WindowsAuthProvider& auth() { return rig_.auth(); }

    // The outcome of a sign-in: empty when it succeeded, else the exception's text.
    QString tryLogin(const QString& email, const QString& password) {
        test::RunningTask<void> login(auth().login(email, password));
        EXPECT_TRUE(login.waitUntilDone());
        if (!login.failed())
            return {};
        try {
            // value() rethrows what ended the task, which is how the type of the exception gets
            // checked and not just its text.
            login.value();
        } catch (const SignInError& e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("(not a SignInError)");
    }

    void signIn() { rig_.signIn(coachEmail, coachPassword); }

    // Gives nullopt when the credential store has no entry of that name.
    std::optional<QString> credential(const char* name) {
        test::RunningTask<std::optional<QString>> read(rig_.credentials.read(name));
        return read.value();
    }

    // The refresh requests vg-cloud received.
    int refreshRequests() const { return rig_.requestsTo("/token/v1/token"); }

    // Moves the clock and lets the replies that this causes arrive.
    void advance(std::chrono::milliseconds step) {
        clock_.advance(step);
        // Moving the clock only fires timers; the requests they start need the event loop before
        // their effects can be seen.
        AccountRig::settle();
    }

    // Waits until vg-cloud has received `count` refresh requests and no cycle runs.
    void waitForRefreshes(int count) {
        // The request count alone is not enough: vg-cloud records a request before the provider
        // has handled the reply, and the new expiry would be checked too early.
        ASSERT_TRUE(AccountRig::waitUntil(
            [&] { return refreshRequests() >= count && !auth().isRefreshing(); }));
    }

    // Waits until the running cycle has counted `count` failed attempts.
    void waitForAttempts(int count) {
        // Equality works because the next attempt starts only after a pause on the manual clock,
        // which stands still during the wait.
        ASSERT_TRUE(AccountRig::waitUntil([&] { return auth().refreshAttempts() == count; }));
    }

    // An event carries its text either as a formatted message or as an exception value. The
    // missing one reads as an empty string, so joining the two gives the text in both cases.
    QStringList crashMessages() const {
        QStringList messages;
        for (const QJsonValue& event : rig_.cloud.crashEvents()) {
            const QJsonObject object = event.toObject();
            messages << object["message"].toObject()["formatted"].toString() +
                            object["exception"].toObject()["values"][0]["value"].toString();
        }
        return messages;
    }

    // Declared before rig_, which is constructed with it: the clock must exist first and be
    // destroyed last.
    test::ManualClock clock_;
    AccountRig rig_;
};

// The same tests' setup over a server that names the exact cause of a rejected sign-in.
class SeparateErrorsTest : public WindowsAuthProviderTest {
  protected:
    SeparateErrorsTest()
        : WindowsAuthProviderTest(test::CloudServer::seed("separate_errors.json")) {}
};

// --- signing in ---

TEST_F(WindowsAuthProviderTest, RejectedSignInsShowTheMappedText) {
    struct Case {
        const char* name;
        QJsonObject fault;  // empty: none
        const char* email;
        const char* password;
        QString expected;
    };
    // A code followed by an explanation. The provider has no text of its own for it, so the whole
    // string is shown, including the part after the colon.
    const QString unknownCode = "TOO_MANY_ATTEMPTS_TRY_LATER : Access disabled for now";
    // The first three cases get the server's own answers; the others replace the reply with a
    // fault rule to produce errors that the seed does not give.
    const Case cases[] = {
        {"wrong password, one answer for both", {}, coachEmail, "nope", "Invalid credentials"},
        {"disabled", {}, "disabled@alpha.example", "disabled-pass", "User disabled"},
        {"badly formed e-mail", {}, "not-an-address", "x", "Wrong email"},
        {"unknown code as it stands",
         {{"path", "accounts:signInWithPassword"},
          {"status", 400},
          {"body", errorBody(unknownCode)}},
         coachEmail,
         coachPassword,
         unknownCode},
        {"error without message",
         {{"path", "accounts:signInWithPassword"},
          {"status", 400},
          {"body", QJsonObject{{"error", "nope"}}}},
         coachEmail,
         coachPassword,
         "Login failed"},
        {"non-JSON 500",
         {{"path", "accounts:signInWithPassword"}, {"action", "html"}, {"status", 500}},
         coachEmail,
         coachPassword,
         "Login failed (500)"},
        {"200 that is not JSON",
         {{"path", "accounts:signInWithPassword"}, {"action", "html"}, {"status", 200}},
         coachEmail,
         coachPassword,
         "Invalid server response. Please try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig_.cloud.clearFaults();
        // A rule without "times" gets times = 1, so it is used up by the one request of its case.
        if (!c.fault.isEmpty())
            rig_.cloud.addFault(QJsonObject(c.fault).value("times").isUndefined()
                                    ? [&] {
                                          QJsonObject rule = c.fault;
                                          rule.insert("times", 1);
                                          return rule;
                                      }()
                                    : c.fault);
        // The spy is created anew for each case, so a count of 0 speaks for that case alone.
        QSignalSpy users(&auth(), &SignInSession::userChanged);
        EXPECT_EQ(tryLogin(c.email, c.password), c.expected);
        // The same text has to appear in the exception and in message(), which stays readable
        // after the call has ended.
        EXPECT_EQ(auth().message(), c.expected);
        EXPECT_FALSE(auth().isLoading());
        EXPECT_EQ(auth().currentUser(), nullptr);
        // Lets pending events run first, so that a notification sent late would still be counted.
        AccountRig::settle();
        EXPECT_EQ(users.count(), 0);
    }
    // None of the rejected sign-ins may leave a user id behind in the preferences.
    EXPECT_FALSE(rig_.preferences.store().contains("userId"));
}

TEST_F(SeparateErrorsTest, WrongPasswordAndUnknownAddressAreToldApart) {
    // With the default seed the same mistake is answered with "Invalid credentials".
    EXPECT_EQ(tryLogin("owner@alpha.example", "nope"), "Wrong password");
    EXPECT_EQ(auth().message(), "Wrong password");
    EXPECT_EQ(tryLogin("nobody@alpha.example", "x"), "User not found...");
}

TEST_F(WindowsAuthProviderTest, ASignInWithoutAReplyTimesOutAfterFifteenSeconds) {
    rig_.cloud.addFault(QJsonObject{{"path", "accounts:signInWithPassword"}, {"action", "hang"}});
    test::RunningTask<void> login(auth().login(coachEmail, coachPassword));
    // The clock passes the 10-s connect limit only once the client knows the request left.
    ASSERT_TRUE(rig_.waitForRequests("accounts:", 1));
    // Lets the client take note that its request has gone out; seeing it at the server does not
    // yet mean that.
    AccountRig::settle();
    EXPECT_TRUE(auth().isLoading());
    // At 14 999 ms the call is still pending; the single millisecond that follows completes the 15
    // s and ends it.
    advance(14'999ms);
    EXPECT_FALSE(login.isDone());
    clock_.advance(1ms);
    ASSERT_TRUE(login.waitUntilDone());
    // The exception's text carries the prefix "Exception: ", while message() holds the bare
    // sentence for display.
    EXPECT_EQ(login.errorText(),
              "Exception: Connection timeout. Please check your internet connection.");
    EXPECT_EQ(auth().message(), "Connection timeout. Please check your internet connection.");
    EXPECT_FALSE(auth().isLoading());
}

TEST_F(WindowsAuthProviderTest, ARefusedPortIsANetworkError) {
    quint16 port = 0;
    {
        // listen() without a port number takes any free one. The server closes at the end of this
        // block, so the port is known but nobody listens on it any more.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        port = closed.serverPort();
    }
    BuildSettings settings;
    settings.identityUrl = QStringLiteral("http://127.0.0.1:%1/identity/v1").arg(port);
    // A provider of its own, because the rig's provider is connected to vg-cloud. It shares the
    // rig's stores and clock.
    WindowsAuthProvider offline(Urls(settings), "k", rig_.preferences.preferences(),
                                rig_.credentials, rig_.crashReporter, clock_);
    test::RunningTask<void> login(offline.login(coachEmail, coachPassword));
    ASSERT_TRUE(login.waitUntilDone());
    EXPECT_EQ(offline.message(), "Network error: Connection refused (ConnectionRefusedError)");
}

TEST_F(WindowsAuthProviderTest, ASignInIsStoredAnnouncedAndSentInTheStandardShape) {
    QSignalSpy users(&auth(), &SignInSession::userChanged);
    signIn();
    ASSERT_NE(auth().currentUser(), nullptr);
    EXPECT_EQ(auth().currentUser()->localId(), "u-coach");
    EXPECT_EQ(auth().currentUser()->email(), coachEmail);
    ASSERT_EQ(users.count(), 1);
    // The argument tells whether a user is signed in: true here, false when a session ends.
    EXPECT_TRUE(users[0][0].toBool());
    // The manual clock has not moved since the reply, so the expiry can be compared exactly: now
    // plus the 3600 s lifetime.
    EXPECT_EQ(auth().tokenExpiry(), clock_.now().addSecs(3600));
    EXPECT_TRUE(auth().hasRefreshTimer());

    // Tokens in the credential store, the rest in the preferences.
    EXPECT_TRUE(credential("idToken").has_value());
    EXPECT_TRUE(credential("refreshToken").has_value());
    const QJsonObject stored = rig_.preferences.stored();
    EXPECT_EQ(stored["userId"].toString(), "u-coach");
    EXPECT_EQ(stored["userEmail"].toString(), coachEmail);
    EXPECT_EQ(stored["tokenExpiryTime"].toString(),
              clock_.now().addSecs(3600).toString(Qt::ISODateWithMs));
    // The tokens belong in the credential store only and must not appear in the preferences as
    // well.
    EXPECT_FALSE(stored.contains("idToken"));
    EXPECT_FALSE(stored.contains("refreshToken"));

    // The sign-in was the last request sent, so its log entry is the last one.
    const QJsonObject request = rig_.cloud.requestLog().last().toObject();
    EXPECT_EQ(request["method"].toString(), "POST");
    EXPECT_EQ(request["path"].toString(), "/identity/v1/accounts:signInWithPassword");
    // vg-cloud's log blanks out the key and the password, so this shows that they were sent and
    // under which name, not their values.
    EXPECT_EQ(request["query"].toString(), "key=[redacted]");
    EXPECT_EQ(request["headers"].toObject()["Content-Type"].toString(), "application/json");
    // Compares the whole body, so an additional field would fail the test too.
    EXPECT_EQ(request["body"].toObject(),
              (QJsonObject{
                  {"email", coachEmail}, {"password", "[redacted]"}, {"returnSecureToken", true}}));
}

TEST_F(WindowsAuthProviderTest, ALifetimeThatIsNoIntegerCountsAsAnHour) {
    // "soon" is no number, "12.5" is a number but no integer, and the null value stands for a
    // reply without the field.
    for (const QJsonValue& expiresIn : {QJsonValue("soon"), QJsonValue("12.5"), QJsonValue()}) {
        QJsonObject reply{{"idToken", "id-x"},
                          {"refreshToken", "refresh-x"},
                          {"localId", "u-coach"},
                          {"email", coachEmail}};
        if (!expiresIn.isNull())
            reply.insert("expiresIn", expiresIn);
        rig_.cloud.addFault(QJsonObject{{"path", "accounts:signInWithPassword"},
                                        {"status", 200},
                                        {"body", reply},
                                        {"times", 1}});
        // Signs in again over the session of the previous round; the clock stands still, so the
        // expected expiry is the same each time.
        signIn();
        EXPECT_EQ(auth().tokenExpiry(), clock_.now().addSecs(3600))
            << expiresIn.toString().toStdString();
    }
}

TEST_F(WindowsAuthProviderTest, TheSessionSurvivesANewProviderOverTheSameStores) {
    signIn();
    // A copy, because the provider it comes from is replaced by the restart.
    const QDateTime expiry = *auth().tokenExpiry();
    // Uses up 600 s of the 3600 s, so 3000 s remain at the restart. Renewal is due 300 s before
    // the expiry, which leaves 2700 s: nothing after 2699 s, a request one second later.
    advance(600s);
    rig_.restart();
    ASSERT_NE(auth().currentUser(), nullptr);
    EXPECT_EQ(auth().currentUser()->localId(), "u-coach");
    EXPECT_EQ(auth().currentUser()->email(), coachEmail);
    EXPECT_EQ(auth().tokenExpiry(), expiry);
    // Still valid: the renewal is scheduled, not run.
    EXPECT_EQ(refreshRequests(), 0);
    advance(2699s);
    EXPECT_EQ(refreshRequests(), 0);
    advance(1s);
    waitForRefreshes(1);
}

TEST_F(WindowsAuthProviderTest, AStoredSessionDueForRenewalIsRenewedBeforeItIsAnnounced) {
    // 200 s left lies inside the 300 s before expiry in which a token is renewed; -60 is a token
    // that ran out a minute ago. Both have to be renewed at the start.
    for (const int secondsLeft : {200, -60}) {
        signIn();
        // Changes only the stored value; the running provider keeps its own expiry, and the new
        // one is read at the restart.
        rig_.preferences.store().setString(
            "tokenExpiryTime", clock_.now().addSecs(secondsLeft).toString(Qt::ISODateWithMs));
        const int before = refreshRequests();
        rig_.restart();
        // The renewal is already over when restart() returns, so the user that is then visible has
        // a fresh token.
        EXPECT_EQ(refreshRequests(), before + 1);
        ASSERT_NE(auth().currentUser(), nullptr);
        EXPECT_EQ(auth().tokenExpiry(), clock_.now().addSecs(3600));
    }
}

TEST_F(WindowsAuthProviderTest, AStoredSessionWithoutExpiryIsRenewedAtOnce) {
    signIn();
    // Without a stored expiry the remaining lifetime is unknown, so the session counts as due and
    // is renewed, not dropped.
    rig_.preferences.store().remove("tokenExpiryTime");
    rig_.restart();
    EXPECT_EQ(refreshRequests(), 1);
    EXPECT_EQ(auth().tokenExpiry(), clock_.now().addSecs(3600));
}

TEST_F(WindowsAuthProviderTest, TheTokenIsRenewed3300SecondsAfterEachRenewal) {
    signIn();
    // Kept to show at the end that the token handed out is no longer the first one.
    const QString firstToken = *credential("idToken");
    // The lifetime is 3600 s and renewal comes 300 s before its end, so the request is due at 3300
    // s and not at 3299 s.
    advance(3299s);
    EXPECT_EQ(refreshRequests(), 0);
    advance(1s);
    waitForRefreshes(1);
    EXPECT_EQ(auth().tokenExpiry(), clock_.now().addSecs(3600));
    EXPECT_EQ(rig_.preferences.stored()["tokenExpiryTime"].toString(),
              clock_.now().addSecs(3600).toString(Qt::ISODateWithMs));

    const QJsonObject request = rig_.cloud.requestLog().last().toObject();
    EXPECT_EQ(request["path"].toString(), "/token/v1/token");
    EXPECT_EQ(request["query"].toString(), "key=[redacted]");
    EXPECT_EQ(request["headers"].toObject()["Content-Type"].toString(), "application/json");
    // Whole-body comparison: these two fields and no others are sent.
    EXPECT_EQ(request["body"].toObject(),
              (QJsonObject{{"grant_type", "refresh_token"}, {"refresh_token", "[redacted]"}}));

    // The interval starts again with the renewal, so the second request is due 3300 s after the
    // first one, not after the sign-in.
    advance(3299s);
    EXPECT_EQ(refreshRequests(), 1);
    advance(1s);
    waitForRefreshes(2);
    test::RunningTask<QString> token(auth().getIdToken());
    ASSERT_TRUE(token.waitUntilDone());
    EXPECT_NE(token.value(), firstToken);
}

TEST_F(WindowsAuthProviderTest,
       TransientRefreshFailuresPauseTwoAndFourSecondsThenRetryAfterAMinute) {
    signIn();
    // The server fails three times, as often as one cycle tries, so the fourth request goes
    // through.
    rig_.cloud.addFault(QJsonObject{{"path", "/token/v1/token"}, {"status", 500}, {"times", 3}});
    advance(3300s);
    // The pause begins only after the failure has been counted. Moving the clock before that would
    // not count towards the pause.
    waitForAttempts(1);
    advance(1999ms);
    EXPECT_EQ(refreshRequests(), 1);
    advance(1ms);
    waitForAttempts(2);
    EXPECT_EQ(refreshRequests(), 2);
    // The second pause is twice the first: 4000 ms after the second failure, so 3999 ms must not
    // yet send anything.
    advance(3999ms);
    EXPECT_EQ(refreshRequests(), 2);
    advance(1ms);
    // The third failure ends the cycle, so this can wait for the provider to stop refreshing.
    waitForRefreshes(3);
    ASSERT_TRUE(AccountRig::waitUntil([&] {
        return crashMessages().contains(
            "Windows auth transient refresh failure - keeping user logged in");
    }));
    const QJsonObject report = rig_.cloud.crashEvents().last().toObject();
    EXPECT_EQ(report["level"].toString(), "info");
    // The reason comes first, then the user's e-mail.
    EXPECT_EQ(report["message"].toObject()["params"].toArray(),
              (QJsonArray{"retries_exhausted", coachEmail}));
    // The old token is still valid, so failed renewals keep the user signed in and leave a timer
    // for the next try.
    ASSERT_NE(auth().currentUser(), nullptr);
    EXPECT_TRUE(auth().hasRefreshTimer());

    // The next cycle starts a minute after the last one gave up. That is 3300 + 2 + 4 + 60 = 3366
    // s after the sign-in, before the old token ends at 3600 s.
    advance(59s);
    EXPECT_EQ(refreshRequests(), 3);
    advance(1s);
    waitForRefreshes(4);
    EXPECT_EQ(auth().tokenExpiry(), clock_.now().addSecs(3600));
}

TEST_F(WindowsAuthProviderTest, RefreshRefusalsEndTheSessionOnlyWhenTheyAreTerminal) {
    struct Case {
        const char* message;
        bool terminal;
    };
    // Terminal codes must be recognised even with text after them, as in "INVALID_GRANT: revoked".
    // A code outside that group leaves the session standing.
    const Case cases[] = {
        {"TOKEN_EXPIRED", true},   {"INVALID_REFRESH_TOKEN : x", true},
        {"USER_DISABLED", true},   {"INVALID_GRANT: revoked", true},
        {"QUOTA_EXCEEDED", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        signIn();
        // Created after the sign-in, so it counts only what the refusal brings about.
        QSignalSpy users(&auth(), &SignInSession::userChanged);
        // Requests and reports add up over the cases, so both are compared with their numbers
        // before the refusal.
        const int before = refreshRequests();
        const int reportsBefore = int(rig_.cloud.crashEvents().size());
        rig_.cloud.addFault(QJsonObject{{"path", "/token/v1/token"},
                                        {"status", 400},
                                        {"body", errorBody(c.message)},
                                        {"times", 1}});
        advance(3300s);
        waitForRefreshes(before + 1);
        if (c.terminal) {
            ASSERT_TRUE(AccountRig::waitUntil([&] { return auth().currentUser() == nullptr; }));
            // With the session over, no renewal may be left waiting.
            EXPECT_FALSE(auth().hasRefreshTimer());
            // The user is gone before the notification is certain to have arrived, so events are
            // processed before counting.
            AccountRig::settle();
            ASSERT_EQ(users.count(), 1);
            EXPECT_FALSE(users[0][0].toBool());
            EXPECT_FALSE(rig_.preferences.store().contains("userId"));
            EXPECT_FALSE(credential("idToken").has_value());
            EXPECT_FALSE(credential("refreshToken").has_value());
        } else {
            ASSERT_NE(auth().currentUser(), nullptr);
            EXPECT_EQ(users.count(), 0);
            ASSERT_TRUE(AccountRig::waitUntil(
                [&] { return rig_.cloud.crashEvents().size() > reportsBefore; }));
            // The reason names the HTTP status, unlike the "retries_exhausted" of a cycle that
            // used up its attempts.
            EXPECT_EQ(rig_.cloud.crashEvents().last()["message"]["params"][0].toString(),
                      "http_400");
            // A refusal with status 400 is not repeated after 2 s and 4 s: the count stays at one
            // more than before for 59 s, and the next request comes after the full minute.
            advance(59s);
            EXPECT_EQ(refreshRequests(), before + 1);
            advance(1s);
            waitForRefreshes(before + 2);
            EXPECT_EQ(auth().tokenExpiry(), clock_.now().addSecs(3600));
        }
        // Ends the session, so the next case starts signed out whether or not this one was
        // terminal.
        rig_.signOut();
    }
}

TEST_F(WindowsAuthProviderTest, ACorruptExpiryStartsSignedOutWithOnlyTheSessionEntriesGone) {
    signIn();
    // A text that cannot be read as a date, unlike a missing entry, which leads to a renewal.
    rig_.preferences.store().setString("tokenExpiryTime", "the day after tomorrow");
    // A setting of another part of the program, there to show that only the session's own entries
    // are removed.
    rig_.preferences.store().setString("forceUnit", "Kg");
    rig_.restart();
    EXPECT_EQ(auth().currentUser(), nullptr);
    const QJsonObject stored = rig_.preferences.stored();
    for (const char* entry : {"userId", "userEmail", "tokenExpiryTime"})
        EXPECT_FALSE(stored.contains(entry)) << entry;
    EXPECT_EQ(stored["forceUnit"].toString(), "Kg");
    EXPECT_FALSE(credential("idToken").has_value());
    EXPECT_FALSE(credential("refreshToken").has_value());
    // The report travels to the server on its own, so it may arrive after the restart has
    // finished.
    ASSERT_TRUE(AccountRig::waitUntil([&] { return !rig_.cloud.crashEvents().isEmpty(); }));
    // The report carries the text that could not be read.
    EXPECT_EQ(rig_.cloud.crashEvents().last()["tags"]["corrupted_value"].toString(),
              "the day after tomorrow");
}

TEST_F(WindowsAuthProviderTest, AnUnreadableStoredSessionIsReportedAndRemoved) {
    signIn();
    // The user id is expected as text; a stored number makes reading the session fail.
    rig_.preferences.store().setInt("userId", 7);
    rig_.restart();
    EXPECT_EQ(auth().currentUser(), nullptr);
    EXPECT_FALSE(rig_.preferences.stored().contains("userId"));
    EXPECT_FALSE(credential("idToken").has_value());
    ASSERT_TRUE(AccountRig::waitUntil([&] { return !rig_.cloud.crashEvents().isEmpty(); }));
    EXPECT_EQ(rig_.cloud.crashEvents().last()["tags"]["error_context"].toString(),
              "Error loading Windows auth state");
}

TEST_F(WindowsAuthProviderTest, PreferencesWithoutReadableTokensAreNoSession) {
    signIn();
    // Removes one of the two tokens. The user id, the expiry and the refresh token remain, and
    // that must not be enough for a session.
    test::RunningTask<void> remove(rig_.credentials.remove("idToken"));
    rig_.restart();
    EXPECT_EQ(auth().currentUser(), nullptr);
    test::RunningTask<QString> token(auth().getIdToken());
    EXPECT_EQ(token.errorText(), "Exception: No user logged in");
}

TEST_F(WindowsAuthProviderTest, CallsWhileARefreshIsDueShareOneRefresh) {
    signIn();
    // Hold the refresh reply until the clock moves on, so that the calls come while it runs.
    rig_.cloud.addFault(QJsonObject{
        {"path", "/token/v1/token"}, {"action", "pass"}, {"delay_ms", 1000}, {"times", 1}});
    // Calls clock_.advance() and not advance(), which would process events before the three calls
    // below are made.
    clock_.advance(3300s + 1ms);
    std::vector<std::unique_ptr<test::RunningTask<QString>>> calls;
    for (int i = 0; i < 3; ++i)
        calls.push_back(std::make_unique<test::RunningTask<QString>>(auth().getIdToken()));
    // Waits until the one request is at the server. Its reply is held back for 1000 ms on the
    // manual clock, so the calls are still open here.
    ASSERT_TRUE(AccountRig::waitUntil([&] { return refreshRequests() == 1; }));
    advance(1s);
    for (auto& call : calls) {
        ASSERT_TRUE(call->waitUntilDone());
        EXPECT_EQ(call->errorText(), "");
        // All three calls get the renewed token, the same one that was stored.
        EXPECT_EQ(call->value(), credential("idToken"));
    }
    EXPECT_EQ(refreshRequests(), 1);
}

// A token asked for while its renewal runs is the token of the user who asked: when another
// user has signed in by the time the renewal ends, the call fails as signed out, so that no work
// of the first user goes out under the second's token; the same user signing in again gets the
// token of the new session.
TEST_F(WindowsAuthProviderTest, ATokenAskedForDuringARenewalIsTheAskingUsersOrNone) {
    // token tells whether the waiting call is to receive a token or to fail.
    struct Case {
        const char* name;
        const char* email;
        const char* password;
        bool token;
    };
    const Case cases[] = {
        {"another user signed in", "owner@alpha.example", "owner-pass", false},
        {"the same user signed in again", coachEmail, coachPassword, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signIn();
        rig_.cloud.addFault(QJsonObject{
            {"path", "/token/v1/token"}, {"action", "pass"}, {"delay_ms", 1000}, {"times", 1}});
        clock_.advance(3300s + 1ms);
        const int renewals = refreshRequests();
        test::RunningTask<QString> asked(auth().getIdToken());
        // The renewal has to be on its way before the user signs out; otherwise the switch would
        // not fall into a running renewal.
        ASSERT_TRUE(rig_.waitForRequests("/token/v1/token", renewals + 1));
        rig_.signOut();
        rig_.signIn(QString::fromLatin1(c.email), QString::fromLatin1(c.password));
        // Remembered to check that the late reply does not bring the first user back.
        const QString signedIn = auth().currentUser()->localId();
        // Only now does the held reply of the old session's renewal come in, after the second
        // sign-in has finished.
        advance(1s);
        ASSERT_TRUE(asked.waitUntilDone());
        if (c.token) {
            EXPECT_EQ(asked.errorText(), "");
            // The token has to be the one of the new session, which is what the credential store
            // holds now.
            EXPECT_EQ(asked.value(), credential("idToken"));
        } else {
            // Checks the type, since callers can tell being signed out from other failures by it.
            EXPECT_THROW(asked.value(), NotSignedInError);
        }
        EXPECT_EQ(auth().currentUser()->localId(), signedIn);
        rig_.signOut();
    }
}

TEST_F(WindowsAuthProviderTest, GetIdTokenWaitsForTheStoredSessionAndFailsWhenSignedOut) {
    signIn();
    rig_.restart();
    // Asked of the new provider, which can know the token only from the stores.
    test::RunningTask<QString> token(auth().getIdToken());
    ASSERT_TRUE(token.waitUntilDone());
    EXPECT_EQ(token.value(), credential("idToken"));
    rig_.signOut();
    test::RunningTask<QString> signedOut(auth().getIdToken());
    ASSERT_TRUE(signedOut.waitUntilDone());
    EXPECT_THROW(signedOut.value(), NotSignedInError);
}

// A credential store that takes the identity token and fails on the refresh token.
class HalfBrokenKeychain final : public CredentialStore {
  public:
    QCoro::Task<std::optional<QString>> read(QString name) override {
        co_return entries.contains(name) ? std::optional(entries.value(name)) : std::nullopt;
    }
    QCoro::Task<> write(QString name, QString value) override {
        // Thrown inside a coroutine, so the exception reaches the caller when it awaits the task
        // and not at the call itself.
        if (name == "refreshToken")
            throw CredentialStoreError("Keychain write failed: locked");
        entries.insert(name, value);
        co_return;
    }
    QCoro::Task<> remove(QString name) override {
        entries.remove(name);
        co_return;
    }
    // Public so that the test can see what was left behind.
    QHash<QString, QString> entries;
};

TEST_F(WindowsAuthProviderTest, AFailingKeychainKeepsTheSessionInMemoryOnly) {
    HalfBrokenKeychain keychain;
    // The remains of an earlier session. If it stayed, the next start would find a user id that
    // does not belong to the current tokens.
    rig_.preferences.store().setString("userId", "u-earlier");
    // A provider over the failing store, with the rig's server and preferences. The local name
    // hides the fixture's auth().
    WindowsAuthProvider auth(rig_.urls(), rig_.cloud.apiKey(), rig_.preferences.preferences(),
                             keychain, rig_.crashReporter, clock_);
    test::RunningTask<void> login(auth.login(coachEmail, coachPassword));
    ASSERT_TRUE(login.waitUntilDone());
    // The sign-in itself succeeds although its tokens could not be stored.
    EXPECT_FALSE(login.failed()) << login.errorText();
    ASSERT_NE(auth.currentUser(), nullptr);
    test::RunningTask<QString> token(auth.getIdToken());
    EXPECT_FALSE(token.value().isEmpty());
    // Nothing half-written stays, and no earlier session either.
    EXPECT_TRUE(keychain.entries.isEmpty());
    const QJsonObject stored = rig_.preferences.stored();
    for (const char* entry : {"userId", "userEmail", "tokenExpiryTime"})
        EXPECT_FALSE(stored.contains(entry)) << entry;
    // A second provider over the same stores plays the next start of the program: with nothing
    // stored, nobody is signed in.
    WindowsAuthProvider restarted(rig_.urls(), rig_.cloud.apiKey(), rig_.preferences.preferences(),
                                  keychain, rig_.crashReporter, clock_);
    test::RunningTask<void> initialized(restarted.ensureInitialized());
    ASSERT_TRUE(initialized.waitUntilDone());
    EXPECT_EQ(restarted.currentUser(), nullptr);
}

TEST_F(WindowsAuthProviderTest, TheTokensAreSecretsOnlyWhileHeld) {
    signIn();
    // Copied before the sign-out, which removes both entries from the credential store.
    const QString idToken = *credential("idToken");
    const QString refreshToken = *credential("refreshToken");
    EXPECT_TRUE(SecretRegister::holds(idToken.toStdString()));
    EXPECT_TRUE(SecretRegister::holds(refreshToken.toStdString()));
    rig_.signOut();
    // After the sign-out the register must let go of both values, not just the stores.
    EXPECT_FALSE(SecretRegister::holds(idToken.toStdString()));
    EXPECT_FALSE(SecretRegister::holds(refreshToken.toStdString()));
}

}  // namespace
}  // namespace vg
