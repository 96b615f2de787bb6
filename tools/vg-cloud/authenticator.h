#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/clock.h"
#include "vg-cloud/incoming_request.h"

namespace vg::cloud {

class AccountTable;
class TokenSigner;

// The signed-in user a request speaks for; the e-mail comes from the token, never from a
// request's body.
struct Caller {
    QString uid;
    QString email;
};

// A caller, or why there is none (the "X-VG-Refusal" texts of TokenCheck, and "no-token",
// "user-disabled", "user-not-found").
struct AuthCheck {
    std::optional<Caller> caller;
    QByteArray refusal;
};

// Checks identity tokens on the clock's time and against the accounts as they are now: a
// valid token of a user who has since been disabled or deleted is refused.
class Authenticator {
  public:
    Authenticator(const TokenSigner& signer, const AccountTable& accounts, const Clock& clock)
        : signer_(signer), accounts_(accounts), clock_(clock) {}

    AuthCheck check(const QByteArray& token) const;

    // The token of an "Authorization: Bearer …" header; empty when there is none.
    static QByteArray bearerToken(const IncomingRequest& request);

  private:
    const TokenSigner& signer_;
    const AccountTable& accounts_;
    const Clock& clock_;
};

}  // namespace vg::cloud
