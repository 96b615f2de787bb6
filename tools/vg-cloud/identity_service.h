#pragma once

#include <QString>

#include "platform/clock.h"
#include "vg-cloud/incoming_request.h"
#include "vg-cloud/reply.h"

namespace vg::cloud {

class AccountTable;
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

// Sign-in with e-mail and password, and the renewal of identity tokens with a refresh token,
// in the request and reply forms of the identity and secure-token services. Refresh tokens
// are 256 random bits, stored only as hashes, valid for 30 days.
class IdentityService {
  public:
    IdentityService(CloudStore& store, AccountTable& accounts, const TokenSigner& signer,
                    const Clock& clock, IdentitySettings settings)
        : store_(store), accounts_(accounts), signer_(signer), clock_(clock), settings_(settings) {}

    // POST …/accounts:signInWithPassword?key=K
    Reply signIn(const IncomingRequest& request) const;
    // POST …/token?key=K, JSON or form-encoded
    Reply refresh(const IncomingRequest& request) const;

    static constexpr qint64 kRefreshLifetimeSeconds = 30LL * 24 * 3600;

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
