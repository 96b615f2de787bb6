#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace vg::cloud {

// What an identity token says: who, and when it was issued and expires (seconds since the
// epoch).
struct TokenClaims {
    QString uid;
    QString email;
    qint64 issuedAt = 0;
    qint64 expiresAt = 0;
};

// The outcome of checking a token: its claims, or why it was refused (the text that the
// "X-VG-Refusal" header carries: "malformed-token", "bad-algorithm", "bad-signature",
// "wrong-issuer", "wrong-audience", "token-expired", "token-not-yet-valid").
struct TokenCheck {
    std::optional<TokenClaims> claims;
    QByteArray refusal;
};

// Identity tokens: HS256 JSON web tokens signed with the server's own 256-bit key. Only
// "HS256" is accepted ("none" and every other algorithm are refused before the signature is
// looked at); signatures are compared in constant time.
class TokenSigner {
  public:
    TokenSigner(QByteArray key, QString issuer, QString audience);

    // The key kept in the data folder (mode 0600), made from the system's random source on
    // first start or when `renew` is set. Fails with CloudError when the file cannot be
    // read or written, or holds no 256-bit key.
    static QByteArray loadOrCreateKey(const QString& dataDir, bool renew);

    QByteArray sign(const TokenClaims& claims) const;
    TokenCheck verify(QByteArrayView token, qint64 now) const;

    const QString& issuer() const { return issuer_; }
    const QString& audience() const { return audience_; }

  private:
    QByteArray signature(QByteArrayView signingInput) const;

    QByteArray key_;
    QString issuer_;
    QString audience_;
};

}  // namespace vg::cloud
