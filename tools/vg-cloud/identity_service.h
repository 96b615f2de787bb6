#pragma once

#include <QString>
#include <optional>
#include <variant>

#include "vg-cloud/account_table.h"

#include "platform/clock.h"
#include "vg-cloud/incoming_request.h"
#include "vg-cloud/reply.h"

namespace vg::cloud {

class CloudStore;
class TokenSigner;

// How the identity service words its answers and how long its tokens live (seed settings).
struct IdentitySettings {
    qint64 tokenLifetimeSeconds = 3600;
    // PBKDF2 iterations of new password hashes.
    int passwordIterations = 100000;
    // Wrong password and unknown e-mail answered apart (INVALID_PASSWORD, EMAIL_NOT_FOUND)
    // rather than as one INVALID_LOGIN_CREDENTIALS.
    bool separateCredentialErrors = false;
};

// The slow part of a sign-in, the password hash, with copies of what it needs, so that it can
// run on any thread while the server answers other requests.
struct PasswordCheck {
    QString password;
    std::optional<Account> account;  // none for an unknown address
    int iterations = 0;              // of the stand-in hash made for an unknown address

    // Whether the password is the account's. An unknown address costs the same work, so that
    // timing does not tell addresses apart.
    bool run() const;
};

// Sign-in with e-mail and password, and the renewal of identity tokens with a refresh token,
// in the request and reply forms of the identity and secure-token services. Refresh tokens
// are 256 random bits, stored only as hashes, valid for 30 days.
class IdentityService {
  public:
    IdentityService(CloudStore& store, AccountTable& accounts, const TokenSigner& signer,
                    const Clock& clock, IdentitySettings settings)
        : store_(store), accounts_(accounts), signer_(signer), clock_(clock), settings_(settings) {}

    // POST …/accounts:signInWithPassword?key=K, all on this thread.
    Reply signIn(const IncomingRequest& request) const;
    // The same in two halves around the password check: the answer at once (a refusal), or the
    // check to run, whose result `finishSignIn` turns into the answer.
    std::variant<Reply, PasswordCheck> startSignIn(const IncomingRequest& request) const;
    Reply finishSignIn(const PasswordCheck& check, bool passwordMatches) const;
    // POST …/token?key=K, JSON or form-encoded
    Reply refresh(const IncomingRequest& request) const;

    static constexpr qint64 kRefreshLifetimeSeconds = 30LL * 24 * 3600;
    // A refresh body larger, or with more fields, is refused unread.
    static constexpr qsizetype kLargestRefreshBody = 16 * 1024;
    static constexpr qsizetype kMostRefreshFields = 16;

  private:
    bool hasValidKey(const IncomingRequest& request) const;
    QByteArray identityToken(const QString& uid, const QString& email, qint64 now) const;

    CloudStore& store_;
    AccountTable& accounts_;
    const TokenSigner& signer_;
    const Clock& clock_;
    IdentitySettings settings_;
};

}  // namespace vg::cloud
