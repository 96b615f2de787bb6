/*
 * Makes and checks HS256 JSON Web Tokens with a 256-bit key that is kept in the data folder.
 * Signing joins the encoded header and payload with a dot and appends their HMAC; verifying splits
 * the token, recomputes the HMAC over the received text and only then looks at issuer, audience
 * and times. A refusal carries a short reason in place of claims, and the first check that fails
 * decides which.
 */
#include "vg-cloud/token_signer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include "vg-cloud/cloud_error.h"
#include "vg-cloud/constant_time.h"
#include "vg-cloud/json_text.h"

namespace vg::cloud {

namespace {

constexpr qsizetype kKeyBytes = 32;
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray base64Url(const QByteArray& bytes) {
    return bytes.toBase64(kBase64Url);
}

// Strict base64url without padding; none for anything else.
std::optional<QByteArray> fromBase64Url(QByteArrayView text) {
    // Four characters carry three bytes, so a remainder of two or three yields one or two bytes
    // more, while a single leftover character holds only six bits and cannot end a valid text.
    if (text.isEmpty() || text.size() % 4 == 1) {
        return std::nullopt;
    }
    // Qt's decoder skips characters outside its alphabet by default, so without this loop
    // different texts could decode to the same bytes.
    for (const char c : text) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!allowed) {
            return std::nullopt;
        }
    }
    auto decoded = QByteArray::fromBase64Encoding(text.toByteArray(), kBase64Url);
    if (!decoded) {
        return std::nullopt;
    }
    return *decoded;
}

// A whole number of seconds in a claim; none for anything else.
std::optional<qint64> seconds(const QJsonValue& value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // The round trip drops any fraction: 1.5 comes back as 1 and is refused, while 1.0 passes.
    if (number != double(qint64(number))) {
        return std::nullopt;
    }
    return qint64(number);
}

TokenCheck refused(QByteArray reason) {
    return {std::nullopt, std::move(reason)};
}

}  // namespace

TokenSigner::TokenSigner(QByteArray key, QString issuer, QString audience)
    : key_(std::move(key)), issuer_(std::move(issuer)), audience_(std::move(audience)) {}

QByteArray TokenSigner::loadOrCreateKey(const QString& dataDir, bool renew) {
    const QString path = QDir(dataDir).filePath(QStringLiteral("signing.key"));
    QFile file(path);
    // Once the old file is gone, the check below finds nothing and control falls through to making
    // a new key.
    if (renew && file.exists() && !file.remove()) {
        throw CloudError("cannot remove the old signing key " + path.toStdString());
    }
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            throw CloudError("cannot read the signing key " + path.toStdString());
        }
        const QByteArray key = file.readAll();
        if (key.size() != kKeyBytes) {
            throw CloudError("the signing key " + path.toStdString() + " is not 256 bits");
        }
        return key;
    }
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    // The buffer starts uninitialised and is filled in 32-bit words, eight for 32 bytes, so the
    // key size must stay a multiple of four.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key.data()),
                                          kKeyBytes / sizeof(quint32));
    // Created with owner-only rights from the start, never readable by others in between.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(key) != kKeyBytes || !file.flush()) {
        throw CloudError("cannot write the signing key " + path.toStdString());
    }
    return key;
}

QByteArray TokenSigner::signature(QByteArrayView signingInput) const {
    return QMessageAuthenticationCode::hash(signingInput.toByteArray(), key_,
                                            QCryptographicHash::Sha256);
}

QByteArray TokenSigner::sign(const TokenClaims& claims) const {
    const QByteArray header = base64Url(jsonText(QJsonObject{{"alg", "HS256"}, {"typ", "JWT"}}));
    // The uid goes out under both "sub" and "user_id", but verify reads it back from "sub" alone.
    // Times are written as JSON numbers, which hold whole seconds exactly up to 2^53.
    const QByteArray payload = base64Url(jsonText(QJsonObject{
        {"iss", issuer_},
        {"aud", audience_},
        {"sub", claims.uid},
        {"user_id", claims.uid},
        {"email", claims.email},
        {"iat", double(claims.issuedAt)},
        {"exp", double(claims.expiresAt)},
    }));
    const QByteArray signingInput = header + '.' + payload;
    return signingInput + '.' + base64Url(signature(signingInput));
}

TokenCheck TokenSigner::verify(QByteArrayView token, qint64 now) const {
    const QList<QByteArray> parts = token.toByteArray().split('.');
    if (parts.size() != 3) {
        return refused("malformed-token");
    }
    const auto headerBytes = fromBase64Url(parts[0]);
    const auto payloadBytes = fromBase64Url(parts[1]);
    // An empty third part counts as an empty signature rather than a malformed one, so an unsigned
    // token "header.payload." is refused as bad-algorithm or bad-signature.
    const auto signatureBytes =
        parts[2].isEmpty() ? std::optional<QByteArray>(QByteArray()) : fromBase64Url(parts[2]);
    const auto header = headerBytes ? parseJsonObject(*headerBytes) : std::nullopt;
    const auto payload = payloadBytes ? parseJsonObject(*payloadBytes) : std::nullopt;
    if (!header || !payload || !signatureBytes) {
        return refused("malformed-token");
    }
    if (header->value("alg") != QJsonValue("HS256")) {
        return refused("bad-algorithm");
    }
    // The HMAC covers the encoded parts exactly as they arrived; writing the parsed JSON out again
    // could change key order or spacing and break a valid signature.
    const QByteArray expected = signature(QByteArray(parts[0] + '.' + parts[1]));
    if (!equalInConstantTime(*signatureBytes, expected)) {
        return refused("bad-signature");
    }
    if (payload->value("iss") != QJsonValue(issuer_)) {
        return refused("wrong-issuer");
    }
    if (payload->value("aud") != QJsonValue(audience_)) {
        return refused("wrong-audience");
    }
    const auto issuedAt = seconds(payload->value("iat"));
    const auto expiresAt = seconds(payload->value("exp"));
    const QString uid = payload->value("sub").toString();
    if (!issuedAt || !expiresAt || uid.isEmpty()) {
        return refused("malformed-token");
    }
    // The expiry second itself is already too late, while the issue second is valid: with iat 100
    // and exp 160, a token passes from 100 through 159.
    if (now >= *expiresAt) {
        return refused("token-expired");
    }
    if (*issuedAt > now) {
        return refused("token-not-yet-valid");
    }
    return {TokenClaims{uid, payload->value("email").toString(), *issuedAt, *expiresAt}, {}};
}

}  // namespace vg::cloud
