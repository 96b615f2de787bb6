/*
 * Signs a user in with email and password, keeps the tokens in memory and in the stored session,
 * and renews them before they run out. The constructor starts initialize(), which restores a
 * stored session, and getIdToken() waits for that. After a sign-in, a restored session or a
 * renewal, scheduleRefresh() sets the one timer that leads back to refreshAuthToken(), which runs
 * one renewal cycle at a time. Clearing the session and signing in raise sessionGeneration_, so
 * work begun for an earlier session drops its result. Coroutines that use members after a wait
 * first test a QPointer, as the provider may be gone.
 */
#include "account/windows_auth_provider.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>

#include "account/sign_in_replies.h"
#include "core/debug_log.h"
#include "core/secret_register.h"
#include "platform/crash_reporter.h"
#include "platform/credential_store.h"
#include "platform/run_detached.h"

namespace vg {

namespace {

constexpr const char* kWindowsAuthComponent = "WindowsAuth";

void logWindowsAuthProvider(const QString& message) {
    DebugLog::write(kWindowsAuthComponent, message.toStdString());
}

// Keeps a text registered as a secret for as long as it lives.
class HeldSecret {
  public:
    // Registers its own copy, so the destructor removes exactly the text that was added, whatever
    // became of the caller's string.
    explicit HeldSecret(const QString& secret) : secret_(secret.toStdString()) {
        SecretRegister::add(secret_);
    }
    ~HeldSecret() { SecretRegister::remove(secret_); }
    // Not copyable: a copy would remove the text a second time, although it was added once.
    HeldSecret(const HeldSecret&) = delete;
    HeldSecret& operator=(const HeldSecret&) = delete;

  private:
    std::string secret_;
};

// "expiresIn" as the standard reply gives it (a text), or as a whole number.
std::chrono::seconds lifetimeOf(const QJsonValue& expiresIn) {
    // A whole number such as 3600 gives 3600 s directly. One like 3600.5 fails the comparison and,
    // not being a text, reaches tokenLifetime() as an empty string.
    if (expiresIn.isDouble()) {
        const double seconds = expiresIn.toDouble();
        if (seconds == double(qint64(seconds)))
            return std::chrono::seconds(qint64(seconds));
    }
    return tokenLifetime(expiresIn.toString());
}

}  // namespace

WindowsAuthProvider::WindowsAuthProvider(Urls urls, QString webApiKey,
                                         SafeSharedPreferences& preferences,
                                         CredentialStore& credentials, CrashReporter& crashReporter,
                                         Clock& clock, QObject* parent)
    : AuthProviderInterface(parent),
      urls_(std::move(urls)),
      webApiKey_(std::move(webApiKey)),
      stored_(preferences, credentials),
      crash_(crashReporter),
      clock_(clock),
      http_(clock) {
    // QCoro tasks start at once, so initialize() runs inside the constructor up to its first real
    // wait. It is started in the body because it needs every member built.
    initialization_.emplace(initialize());
}

WindowsAuthProvider::~WindowsAuthProvider() {
    // The timer goes first, and setTokens() then takes the held tokens out of the secret register.
    cancelRefreshTimer();
    setTokens({}, {});
}

// --- tokens held ---

void WindowsAuthProvider::setTokens(QString idToken, QString refreshToken) {
    // The new ones first, so that a token kept across a renewal is never unregistered.
    SecretRegister::add(idToken.toStdString());
    SecretRegister::add(refreshToken.toStdString());
    // The old texts are needed to unregister them, so this comes before the members are
    // overwritten.
    SecretRegister::remove(idToken_.toStdString());
    SecretRegister::remove(refreshToken_.toStdString());
    idToken_ = std::move(idToken);
    refreshToken_ = std::move(refreshToken);
}

void WindowsAuthProvider::clearSession() {
    // Marks a load, sign-in or renewal still waiting for a reply as belonging to a past session;
    // the loops and checks that compare generations then stop.
    ++sessionGeneration_;
    user_.reset();
    setTokens({}, {});
    expiry_.reset();
    cancelRefreshTimer();
}

void WindowsAuthProvider::announceUser() {
    // After the current step: followers never run inside the session's own work.
    const bool signedIn = user_.has_value();
    // The value is captured now, not when the signal is delivered, so a sign-out followed by a
    // sign-in reaches followers as false and then true.
    QMetaObject::invokeMethod(
        this, [this, signedIn] { emit userChanged(signedIn); }, Qt::QueuedConnection);
}

bool WindowsAuthProvider::isDueForRenewal() const {
    // Without a known expiry the token counts as due. With a lead of 300 s, for example, a token
    // that expires at 13:00:00 is due from just after 12:55:00.
    return !expiry_ || clock_.now() > expiry_->addSecs(-refreshLeadTime.count());
}

// --- initialisation ---

QCoro::Task<> WindowsAuthProvider::initialize() {
    const QPointer<WindowsAuthProvider> self(this);
    logWindowsAuthProvider(QStringLiteral("Initializing auth provider"));
    try {
        co_await loadStoredSession();
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        logWindowsAuthProvider(QStringLiteral("Initialization failed: ") +
                               QString::fromUtf8(e.what()));
        crash_.captureException(QStringLiteral("Exception"), QString::fromUtf8(e.what()),
                                {{QStringLiteral("error_context"),
                                  QStringLiteral("Windows auth initialization failed")}});
    }
    if (!self)
        co_return;
    // Set after a failure as well: initialised means that the attempt is over, not that a session
    // was found. It is set before the waiters are released, so a later ensureInitialized() returns
    // at once.
    initialized_ = true;
    // Moved out first, so nothing that runs on completion can change the list being walked.
    std::vector<Completion<bool>> waiters = std::exchange(initWaiters_, {});
    for (const Completion<bool>& waiter : waiters)
        waiter.complete(true);
}

QCoro::Task<> WindowsAuthProvider::ensureInitialized() {
    if (initialized_)
        co_return;
    Completion<bool> done;
    initWaiters_.push_back(done);
    co_await done;
}

QCoro::Task<> WindowsAuthProvider::loadStoredSession() {
    const QPointer<WindowsAuthProvider> self(this);
    // Taken before the wait; login() and clearSession() raise the member, which shows up in the
    // comparison after it.
    const quint64 generation = sessionGeneration_;
    std::optional<SessionRecord> record;
    // A catch handler cannot contain co_await, so the failure is carried out of it and the store
    // is cleared further down.
    bool failed = false;
    QString failure;
    try {
        record = co_await stored_.load();
    } catch (const std::exception& e) {
        failed = true;
        failure = QString::fromUtf8(e.what());
    }
    // A sign-in or sign-out while loading decides the session instead.
    if (!self || generation != sessionGeneration_)
        co_return;
    if (failed) {
        logWindowsAuthProvider(QStringLiteral("Error loading auth state: ") + failure);
        crash_.captureException(QStringLiteral("Exception"), failure,
                                {{QStringLiteral("error_context"),
                                  QStringLiteral("Error loading Windows auth state")}});
        clearSession();
        co_await stored_.clear();
        if (!self)
            co_return;
        announceUser();
        co_return;
    }
    if (!record) {
        logWindowsAuthProvider(QStringLiteral("No stored auth state found"));
        // Nothing was held before and nothing is now, so no signal is sent.
        co_return;
    }
    setTokens(record->idToken, record->refreshToken);
    user_.emplace(record->userId, record->userEmail);
    // A record without an expiry leaves this empty, which makes isDueForRenewal() true and leads
    // to a renewal straight away.
    expiry_.reset();
    if (record->tokenExpiryTime) {
        const QDateTime expiry = QDateTime::fromString(*record->tokenExpiryTime, Qt::ISODateWithMs);
        if (!expiry.isValid()) {
            co_await clearCorruptSession(*record->tokenExpiryTime);
            co_return;
        }
        expiry_ = expiry.toLocalTime();
    }
    if (isDueForRenewal()) {
        logWindowsAuthProvider(QStringLiteral("Token needs refresh, attempting..."));
        // Awaited, so callers waiting in ensureInitialized() also wait for this renewal and then
        // find its outcome.
        co_await refreshAuthToken();
        if (!self)
            co_return;
    } else {
        logWindowsAuthProvider(QStringLiteral("Token still valid, scheduling refresh"));
        scheduleRefresh();
    }
    // Reads user_ afresh: if the renewal ended in a sign-out, this tells followers false.
    announceUser();
    emit changed();
}

// The text is a reference into the record held by the awaiting caller, whose frame lives until
// this ends.
QCoro::Task<> WindowsAuthProvider::clearCorruptSession(const QString& corruptValue) {
    const QPointer<WindowsAuthProvider> self(this);
    crash_.captureException(
        QStringLiteral("FormatException"), QStringLiteral("Stored token expiry is not a date"),
        {{QStringLiteral("corrupted_value"), corruptValue},
         {QStringLiteral("error_context"), QStringLiteral("Corrupted Windows auth data")}});
    clearSession();
    co_await stored_.clear();
    if (!self)
        co_return;
    logWindowsAuthProvider(QStringLiteral("Cleared corrupted auth data"));
    announceUser();
    emit changed();
}

// --- sign-in and sign-out ---

HttpRequest WindowsAuthProvider::identityRequest(const QString& base, const QString& path,
                                                 const QJsonObject& body) const {
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(Urls::join(base, path));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), webApiKey_);
    // Replaces the whole query of the joined address, so a query in the base would be lost.
    request.url.setQuery(query);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.timeout = requestTimeout;
    return request;
}

HttpRequest WindowsAuthProvider::signInRequest(const QString& email,
                                               const QString& password) const {
    // returnSecureToken asks the service to send the ID and refresh tokens along with the user.
    return identityRequest(urls_.identityUrl(), QStringLiteral("accounts:signInWithPassword"),
                           {{QStringLiteral("email"), email},
                            {QStringLiteral("password"), password},
                            {QStringLiteral("returnSecureToken"), true}});
}

QCoro::Task<> WindowsAuthProvider::login(QString email, QString password) {
    const QPointer<WindowsAuthProvider> self(this);
    // Lives in the coroutine's frame, so the password stays registered across the waits and is
    // unregistered on every way out, exceptions included.
    const HeldSecret heldPassword(password);
    isLoading_ = true;
    message_.clear();
    emit changed();

    QString failure;
    try {
        HttpRequest request = signInRequest(email, password);
        const HttpResponse response = co_await http_.send(std::move(request));
        if (!self)
            co_return;
        // Thrown to the handlers below, which turn every kind of failure into one text for
        // message_ and for the caller.
        if (response.statusCode != 200)
            throw SignInError(signInErrorText(response.statusCode, response.body).toStdString());
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
        const QJsonObject reply = document.object();
        const QJsonValue localId = reply.value(QStringLiteral("localId"));
        const QJsonValue idToken = reply.value(QStringLiteral("idToken"));
        // A user id and an ID token are the least a session needs. The refresh token may be
        // missing: the sign-in then still succeeds, but runRefreshCycle() ends before sending
        // anything.
        if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
            !localId.isString() || localId.toString().isEmpty() || !idToken.isString() ||
            idToken.toString().isEmpty())
            throw SignInError("Invalid server response. Please try again.");
        const QJsonValue emailValue = reply.value(QStringLiteral("email"));

        // Raised only once the reply is accepted, so a failed sign-in leaves the session held so
        // far as it was. From here on, a load or renewal for the earlier session drops its result.
        ++sessionGeneration_;
        cancelRefreshTimer();
        setTokens(idToken.toString(), reply.value(QStringLiteral("refreshToken")).toString());
        user_.emplace(localId.toString(),
                      emailValue.isString() ? std::optional(emailValue.toString()) : std::nullopt);
        // A lifetime of "3600" received at 12:00:00 gives an expiry of 13:00:00 on the provider's
        // clock.
        expiry_ =
            clock_.now().addSecs(lifetimeOf(reply.value(QStringLiteral("expiresIn"))).count());
        announceUser();
        // All members are set before this wait, because followers of the queued userChanged() may
        // run during it.
        co_await storeSession();
        if (!self)
            co_return;
        scheduleRefresh();
        emit changed();
    } catch (const SignInError& e) {
        failure = QString::fromUtf8(e.what());
    } catch (const HttpTimeoutError&) {
        failure = QStringLiteral("Connection timeout. Please check your internet connection.");
    } catch (const HttpNetworkError& e) {
        failure = QStringLiteral("Network error: ") + e.reason() + QStringLiteral(" (") +
                  e.systemText() + QStringLiteral(")");
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // An exception skips the checks inside the try, so the provider may have been destroyed by the
    // time this is reached.
    if (!self)
        co_return;
    isLoading_ = false;
    if (!failure.isEmpty())
        message_ = failure;
    emit changed();
    // Thrown last, when isLoading_ and message_ are settled and announced. Callers get a
    // SignInError whatever the cause was.
    if (!failure.isEmpty()) {
        logWindowsAuthProvider(QStringLiteral("Sign-in failed: ") + failure);
        throw SignInError(failure.toStdString());
    }
}

QCoro::Task<> WindowsAuthProvider::signOutAll() {
    const QPointer<WindowsAuthProvider> self(this);
    // Has to come before clearSession(), which drops the user whose id is logged.
    logWindowsAuthProvider(QStringLiteral("Signing out user ") +
                           (user_ ? user_->localId() : QStringLiteral("(none)")));
    clearSession();
    announceUser();
    // Memory is already empty during this wait, so getIdToken() refuses with NotSignedInError even
    // before the store is cleared.
    co_await stored_.clear();
    if (!self)
        co_return;
    emit changed();
}

QCoro::Task<QString> WindowsAuthProvider::getIdToken() {
    const QPointer<WindowsAuthProvider> self(this);
    co_await ensureInitialized();
    if (!self || idToken_.isEmpty() || !user_)
        throw NotSignedInError();
    if (isDueForRenewal()) {
        // The renewal may take long on a slow link, and the user may sign out and another sign
        // in meanwhile: the caller's work is its user's, never sent with another user's token.
        const QString caller = user_->localId();
        // Does not throw when the renewal fails, so the members are checked instead. After a
        // passing failure the old token is still held and is what the caller gets.
        co_await refreshAuthToken();
        if (!self || idToken_.isEmpty() || !user_ || user_->localId() != caller)
            throw NotSignedInError();
    }
    // A copy: QCoro's co_return moves from a non-const lvalue, which would empty the member.
    co_return QString(idToken_);
}

// --- storing ---

QCoro::Task<> WindowsAuthProvider::storeSession() {
    if (idToken_.isEmpty() || !user_)
        co_return;
    SessionRecord record;
    record.idToken = idToken_;
    record.refreshToken = refreshToken_;
    record.userId = user_->localId();
    record.userEmail = user_->email();
    // Written in the format that loadStoredSession() parses; text it cannot parse there makes it
    // clear the whole session.
    if (expiry_)
        record.tokenExpiryTime = expiry_->toLocalTime().toString(Qt::ISODateWithMs);
    try {
        // The record was filled before the wait, so it holds one consistent session even if the
        // members change during the save. A failed save is only logged and the session goes on in
        // memory.
        co_await stored_.save(std::move(record));
    } catch (const std::exception& e) {
        logWindowsAuthProvider(QStringLiteral("Error storing auth state: ") +
                               QString::fromUtf8(e.what()));
    }
}

// --- renewal ---

void WindowsAuthProvider::cancelRefreshTimer() {
    refreshTimer_.reset();
}

void WindowsAuthProvider::startRefreshTimer(std::chrono::milliseconds delay) {
    // One slot: a new timer replaces the pending one (its context goes, so it never fires).
    refreshTimer_ = std::make_unique<QObject>();
    // Identifies this timer: the callback compares it with the slot to see whether it is still the
    // pending one.
    QObject* timer = refreshTimer_.get();
    clock_.callAfter(delay, timer, [this, timer] {
        // Fired: no longer pending. Its context goes later, not from inside its own call.
        if (refreshTimer_.get() == timer)
            refreshTimer_.release()->deleteLater();
        // Started after the slot is emptied, because the cycle sets the next timer through
        // scheduleRefresh() or transientFailure().
        runDetached(refreshAuthToken(), kWindowsAuthComponent, "Token refresh");
    });
}

void WindowsAuthProvider::scheduleRefresh() {
    cancelRefreshTimer();
    if (!expiry_)
        return;
    // With a lead of 300 s, an expiry at 13:00:00 seen at 12:00:00 gives 3,300,000 ms. A negative
    // result means the lead time has already begun, and the renewal starts without a timer.
    const qint64 delayMs = clock_.now().msecsTo(expiry_->addSecs(-refreshLeadTime.count()));
    if (delayMs < 0) {
        runDetached(refreshAuthToken(), kWindowsAuthComponent, "Token refresh");
        return;
    }
    startRefreshTimer(std::chrono::milliseconds(delayMs));
}

QCoro::Task<> WindowsAuthProvider::refreshAuthToken() {
    // A caller that comes during a cycle waits for its end instead of sending the refresh token a
    // second time. It learns only that the cycle is over and has to look at the members for the
    // outcome.
    if (cycleRunning_) {
        Completion<bool> joined;
        cycleWaiters_.push_back(joined);
        co_await joined;
        co_return;
    }
    const QPointer<WindowsAuthProvider> self(this);
    cycleRunning_ = true;
    try {
        co_await runRefreshCycle();
    } catch (const std::exception& e) {
        if (self)
            logWindowsAuthProvider(QStringLiteral("Token refresh failed: ") +
                                   QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    // Reset before the waiters are released, so one that asks again starts a new cycle rather than
    // joining the ended one.
    cycleRunning_ = false;
    std::vector<Completion<bool>> waiters = std::exchange(cycleWaiters_, {});
    for (const Completion<bool>& waiter : waiters)
        waiter.complete(true);
}

HttpRequest WindowsAuthProvider::refreshRequest() const {
    return identityRequest(urls_.tokenUrl(), QStringLiteral("token"),
                           {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                            {QStringLiteral("refresh_token"), refreshToken_}});
}

QCoro::Task<WindowsAuthProvider::CycleEnd> WindowsAuthProvider::runRefreshCycle() {
    const QPointer<WindowsAuthProvider> self(this);
    if (refreshToken_.isEmpty()) {
        logWindowsAuthProvider(QStringLiteral("No refresh token available"));
        co_return CycleEnd::stale;
    }
    const quint64 generation = sessionGeneration_;
    // The pointer is tested first because sessionGeneration_ is a member and must not be read once
    // the provider is gone.
    const auto current = [&] { return self && generation == sessionGeneration_; };
    attempts_ = 0;
    while (attempts_ < attemptsPerCycle) {
        logWindowsAuthProvider(
            QStringLiteral("Token refresh attempt %1/%2").arg(attempts_ + 1).arg(attemptsPerCycle));
        // Stays empty when the request throws, which then counts as a failed attempt just like a
        // status such as 500.
        std::optional<HttpResponse> response;
        try {
            HttpRequest request = refreshRequest();
            response = co_await http_.send(std::move(request));
        } catch (const std::exception& e) {
            if (!current())
                co_return CycleEnd::stale;
            logWindowsAuthProvider(QStringLiteral("Token refresh request failed: ") +
                                   QString::fromUtf8(e.what()));
        }
        if (!current())
            co_return CycleEnd::stale;
        if (response && response->statusCode == 200) {
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(response->body, &parseError);
            const QJsonValue idToken = document.object().value(QStringLiteral("id_token"));
            const QJsonValue refreshToken =
                document.object().value(QStringLiteral("refresh_token"));
            if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
                !idToken.isString() || idToken.toString().isEmpty()) {
                // The body itself may echo a token: only its size is told.
                logWindowsAuthProvider(
                    QStringLiteral("Token refresh reply is not the expected JSON (status %1, "
                                   "%2 bytes)")
                        .arg(response->statusCode)
                        .arg(response->body.size()));
                // A 200 reply that cannot be used is not tried again within this cycle; the retry
                // timer starts a later one.
                transientFailure(QStringLiteral("json_parse_error"));
                co_return CycleEnd::transient;
            }
            // A reply without a new refresh token keeps the present one, passed by value and so
            // copied before setTokens() replaces the members.
            setTokens(idToken.toString(),
                      refreshToken.isString() && !refreshToken.toString().isEmpty()
                          ? refreshToken.toString()
                          : refreshToken_);
            expiry_ = clock_.now().addSecs(defaultTokenLifetime.count());
            // Saved at each renewal, because the refresh token may have been replaced and the next
            // start has to find the current one.
            co_await storeSession();
            if (!current())
                co_return CycleEnd::stale;
            scheduleRefresh();
            attempts_ = 0;
            logWindowsAuthProvider(QStringLiteral("Token refreshed"));
            co_return CycleEnd::renewed;
        }
        // These two statuses end the cycle at once: a terminal error signs the user out, while
        // anything else keeps the session and leaves a later cycle to the retry timer.
        if (response && (response->statusCode == 400 || response->statusCode == 401)) {
            if (isTerminalRefreshError(response->body)) {
                logWindowsAuthProvider(
                    QStringLiteral("Refresh token rejected (status %1), signing out")
                        .arg(response->statusCode));
                co_await signOutAll();
                co_return CycleEnd::signedOut;
            }
            transientFailure(QStringLiteral("http_%1").arg(response->statusCode));
            co_return CycleEnd::transient;
        }
        if (response)
            logWindowsAuthProvider(
                QStringLiteral("Token refresh failed with status %1").arg(response->statusCode));
        ++attempts_;
        if (attempts_ < attemptsPerCycle) {
            // Doubles with each failure: 2 s after the first, 4 s after the second, 8 s after a
            // third. No pause follows the last attempt.
            const auto pause = std::chrono::seconds(2) * (1 << (attempts_ - 1));
            logWindowsAuthProvider(QStringLiteral("Retrying in %1 seconds...").arg(pause.count()));
            co_await clock_.sleepFor(pause);
            // The user may have signed out or in again during the pause, and the next request
            // would then use another session's refresh token.
            if (!current())
                co_return CycleEnd::stale;
        }
    }
    logWindowsAuthProvider(QStringLiteral("All token refresh attempts failed (transient)."));
    transientFailure(QStringLiteral("retries_exhausted"));
    co_return CycleEnd::transient;
}

// Keeps the user and both tokens, reports the reason and sets the timer for another cycle after
// retryDelay. That cycle may end here again, so renewal goes on until it succeeds or the session
// ends.
void WindowsAuthProvider::transientFailure(const QString& reason) {
    const QString email = user_ && user_->email() ? *user_->email() : QStringLiteral("unknown");
    crash_.captureMessage(
        QStringLiteral("Windows auth transient refresh failure - keeping user logged in"),
        CrashLevel::info, {reason, email});
    cancelRefreshTimer();
    startRefreshTimer(retryDelay);
}

}  // namespace vg

#include "moc_windows_auth_provider.cpp"
