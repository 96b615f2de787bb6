#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "account/auth_provider_interface.h"
#include "account/stored_session.h"
#include "platform/clock.h"
#include "platform/completion.h"
#include "platform/http_client.h"
#include "platform/urls.h"

namespace vg {

class CrashReporter;
class CredentialStore;
class SafeSharedPreferences;

// The sign-in session against the identity service's REST interface (e-mail and password
// sign-in, token renewal with the refresh token), kept across runs in a StoredSession.
//
// One refresh cycle at a time: the scheduled renewal, the retry after a transient failure and
// every getIdToken() that finds the token due join the cycle that runs. A cycle tries up to
// three times (pauses of 2 s and 4 s); a refusal that ends the session signs out, any other
// failure keeps the user and tries again after 60 s. Everything runs on the UI thread; times
// come from the clock. While it holds tokens (and while a password is on its way) they are
// registered as secrets, so no log line or crash report carries them.
class WindowsAuthProvider final : public AuthProviderInterface {
    Q_OBJECT

  public:
    static constexpr std::chrono::seconds refreshLeadTime{300};
    static constexpr int attemptsPerCycle = 3;
    static constexpr std::chrono::seconds retryDelay{60};
    static constexpr std::chrono::seconds requestTimeout{15};
    static constexpr std::chrono::seconds defaultTokenLifetime{3600};

    // Starts loading the stored session at once (ensureInitialized() waits for it).
    WindowsAuthProvider(Urls urls, QString webApiKey, SafeSharedPreferences& preferences,
                        CredentialStore& credentials, CrashReporter& crashReporter,
                        Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~WindowsAuthProvider() override;

    QCoro::Task<> login(QString email, QString password) override;
    QCoro::Task<> signOutAll() override;
    QCoro::Task<QString> getIdToken() override;
    QCoro::Task<> ensureInitialized() override;

    const AuthUser* currentUser() const override { return user_ ? &*user_ : nullptr; }
    bool isLoading() const override { return isLoading_; }
    const QString& message() const override { return message_; }

    // Runs a refresh cycle, or joins the one that runs.
    QCoro::Task<> refreshAuthToken();

    const std::optional<QDateTime>& tokenExpiry() const { return expiry_; }
    bool isInitialized() const { return initialized_; }
    // A renewal or retry is scheduled.
    bool hasRefreshTimer() const { return refreshTimer_ != nullptr; }
    // A refresh cycle runs.
    bool isRefreshing() const { return cycleRunning_; }
    // Attempts made in the current refresh cycle.
    int refreshAttempts() const { return attempts_; }

  private:
    enum class CycleEnd { renewed, signedOut, transient, stale };

    QCoro::Task<> initialize();
    QCoro::Task<> loadStoredSession();
    QCoro::Task<> clearCorruptSession(const QString& corruptValue);
    QCoro::Task<CycleEnd> runRefreshCycle();
    QCoro::Task<> storeSession();
    void transientFailure(const QString& reason);
    void scheduleRefresh();
    void startRefreshTimer(std::chrono::milliseconds delay);
    void cancelRefreshTimer();
    bool isDueForRenewal() const;
    void setTokens(QString idToken, QString refreshToken);
    void clearSession();
    void announceUser();
    // A POST in the identity services' standard form: JSON body, the web API key as "key".
    HttpRequest identityRequest(const QString& base, const QString& path,
                                const QJsonObject& body) const;
    HttpRequest signInRequest(const QString& email, const QString& password) const;
    HttpRequest refreshRequest() const;

    Urls urls_;
    QString webApiKey_;
    StoredSession stored_;
    CrashReporter& crash_;
    Clock& clock_;
    HttpClient http_;

    std::optional<WindowsAuthUser> user_;
    QString idToken_;
    QString refreshToken_;
    std::optional<QDateTime> expiry_;
    bool isLoading_ = false;
    QString message_;
    int attempts_ = 0;
    // Changes at every sign-in and sign-out: work started for an earlier session drops its
    // result.
    quint64 sessionGeneration_ = 0;
    std::unique_ptr<QObject> refreshTimer_;
    bool cycleRunning_ = false;
    std::vector<Completion<bool>> cycleWaiters_;
    bool initialized_ = false;
    std::vector<Completion<bool>> initWaiters_;
    std::optional<QCoro::Task<>> initialization_;
};

}  // namespace vg
