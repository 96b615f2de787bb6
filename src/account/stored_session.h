#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "platform/serial_queue.h"

namespace vg {

class CredentialStore;
class SafeSharedPreferences;

// The five entries of a stored session.
struct SessionRecord {
    QString idToken;
    QString refreshToken;  // empty: none
    QString userId;
    std::optional<QString> userEmail;
    std::optional<QString> tokenExpiryTime;  // ISO-8601 local date-time text
};

// Where the session outlives the run: the two tokens ("idToken", "refreshToken") in the
// credential store, the user id, e-mail and token expiry ("userId", "userEmail",
// "tokenExpiryTime") in the preferences. Tokens are written first, so that preferences never
// point at tokens that were not stored; when the credential store fails, nothing of the
// session stays stored (half-written entries are removed) and the caller keeps the session
// in memory for this run. Preference entries without readable tokens count as no session.
// Operations run one at a time in the order they were asked for.
class StoredSession {
  public:
    static constexpr const char* idTokenEntry = "idToken";
    static constexpr const char* refreshTokenEntry = "refreshToken";
    static constexpr const char* userIdEntry = "userId";
    static constexpr const char* userEmailEntry = "userEmail";
    static constexpr const char* tokenExpiryEntry = "tokenExpiryTime";

    StoredSession(SafeSharedPreferences& preferences, CredentialStore& credentials)
        : preferences_(preferences), credentials_(credentials) {}

    // The stored session, none when there is no complete one. Throws when the preferences
    // cannot be read.
    QCoro::Task<std::optional<SessionRecord>> load();
    // Writes all five entries (absent values are removed). Returns false when the credential
    // store failed and nothing is stored; throws when the preferences cannot be written.
    QCoro::Task<bool> save(SessionRecord record);
    // Removes all five entries; a credential store that fails is only logged.
    QCoro::Task<> clear();

  private:
    QCoro::Task<> removeAll();

    SafeSharedPreferences& preferences_;
    CredentialStore& credentials_;
    SerialQueue queue_;
};

}  // namespace vg
