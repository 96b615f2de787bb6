/*
 * Splits a session between the credential store (tokens) and the preferences (user id, e-mail,
 * expiry) and joins it again on load. load(), save() and clear() each take a turn in queue_ first,
 * so none of them sees another's half-finished work. The user id acts as the marker of a session:
 * it is written after the tokens and removed before them. Failures of the credential store are
 * caught and logged here, while load() and save() let errors of the preferences through to the
 * caller.
 */
#include "account/stored_session.h"

#include "account/safe_shared_preferences.h"
#include "core/debug_log.h"
#include "platform/credential_store.h"

namespace vg {

namespace {

void logStoredSession(const QString& message) {
    DebugLog::write("WindowsAuth", message.toStdString());
}

QString presence(bool present) {
    return present ? QStringLiteral("present") : QStringLiteral("absent");
}

// An absent value removes the entry, so that an e-mail or expiry saved with an earlier session
// does not linger beside the new one.
void setOrRemove(PreferencesStore& store, const char* key, const std::optional<QString>& value) {
    if (value)
        store.setString(QString::fromLatin1(key), *value);
    else
        store.remove(QString::fromLatin1(key));
}

}  // namespace

QCoro::Task<std::optional<SessionRecord>> StoredSession::load() {
    co_await queue_.acquire();
    // The turn lives until the coroutine ends, so it spans every co_await below, and early returns
    // and exceptions too.
    SerialQueue::Turn turn(queue_);
    PreferencesStore& store = preferences_.getInstance();
    SessionRecord record;
    const std::optional<QString> userId = store.getString(QString::fromLatin1(userIdEntry));
    record.userEmail = store.getString(QString::fromLatin1(userEmailEntry));
    record.tokenExpiryTime = store.getString(QString::fromLatin1(tokenExpiryEntry));
    std::optional<QString> idToken;
    std::optional<QString> refreshToken;
    // Without a user the credential store is not asked (a keychain may ask the user).
    if (userId && !userId->isEmpty()) {
        try {
            QString idTokenName = QString::fromLatin1(idTokenEntry);
            idToken = co_await credentials_.read(std::move(idTokenName));
            QString refreshTokenName = QString::fromLatin1(refreshTokenEntry);
            refreshToken = co_await credentials_.read(std::move(refreshTokenName));
        } catch (const CredentialStoreError& e) {
            logStoredSession(QStringLiteral("Stored tokens cannot be read: ") +
                             QString::fromUtf8(e.what()));
            // The id token may have been read before the refresh token failed. Dropping it makes
            // the whole session count as absent instead of half readable.
            idToken.reset();
        }
    }
    const bool hasToken = idToken && !idToken->isEmpty();
    const bool hasUser = userId && !userId->isEmpty();
    logStoredSession(QStringLiteral("Stored idToken: ") + presence(hasToken) +
                     QStringLiteral(", userId: ") + presence(hasUser));
    if (!hasToken || !hasUser)
        co_return std::nullopt;
    record.idToken = *idToken;
    // A missing refresh token does not reject the session: it becomes the empty text, which stands
    // for none.
    record.refreshToken = refreshToken.value_or(QString());
    record.userId = *userId;
    co_return record;
}

QCoro::Task<bool> StoredSession::save(SessionRecord record) {
    co_await queue_.acquire();
    SerialQueue::Turn turn(queue_);
    bool tokensStored = true;
    try {
        QString idTokenName = QString::fromLatin1(idTokenEntry);
        co_await credentials_.write(std::move(idTokenName), record.idToken);
        QString refreshTokenName = QString::fromLatin1(refreshTokenEntry);
        // An empty refresh token is removed, not skipped, or the one from an earlier session would
        // be loaded with the new id token.
        if (record.refreshToken.isEmpty())
            co_await credentials_.remove(std::move(refreshTokenName));
        else
            co_await credentials_.write(std::move(refreshTokenName), record.refreshToken);
    } catch (const CredentialStoreError& e) {
        logStoredSession(
            QStringLiteral("The keychain cannot keep the session, it lasts for this run only: ") +
            QString::fromUtf8(e.what()));
        // Only noted here, because C++ does not allow co_await inside a catch handler. The
        // clean-up has to wait until the handler has ended.
        tokensStored = false;
    }
    if (!tokensStored) {
        co_await removeAll();
        co_return false;
    }
    // Reached only when the token steps succeeded, so the user id never appears before its tokens.
    PreferencesStore& store = preferences_.getInstance();
    store.setString(QString::fromLatin1(userIdEntry), record.userId);
    setOrRemove(store, userEmailEntry, record.userEmail);
    setOrRemove(store, tokenExpiryEntry, record.tokenExpiryTime);
    co_return true;
}

QCoro::Task<> StoredSession::clear() {
    co_await queue_.acquire();
    SerialQueue::Turn turn(queue_);
    co_await removeAll();
}

// Expects the caller to hold the queue's turn and takes none itself: save() and clear() already
// have one, and a second acquire() here would wait for the turn its own caller holds.
QCoro::Task<> StoredSession::removeAll() {
    // The preferences first: without them no later start sees a session, whatever the
    // keychain does.
    try {
        PreferencesStore& store = preferences_.getInstance();
        store.remove(QString::fromLatin1(userIdEntry));
        store.remove(QString::fromLatin1(userEmailEntry));
        store.remove(QString::fromLatin1(tokenExpiryEntry));
    } catch (const std::exception& e) {
        logStoredSession(QStringLiteral("Cannot remove the stored session: ") +
                         QString::fromUtf8(e.what()));
    }
    for (const char* entry : {idTokenEntry, refreshTokenEntry}) {
        // Each token has its own try, so a failure on the id token does not keep the refresh token
        // from being removed.
        try {
            QString name = QString::fromLatin1(entry);
            co_await credentials_.remove(std::move(name));
        } catch (const CredentialStoreError& e) {
            logStoredSession(QStringLiteral("Cannot remove a stored token: ") +
                             QString::fromUtf8(e.what()));
        }
    }
}

}  // namespace vg
