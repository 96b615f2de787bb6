/*
 * Signs users in by password and renews their identity tokens from a refresh token. Sign-in runs
 * in two halves: startSignIn validates the request and packs a PasswordCheck, and finishSignIn
 * turns that check's result into a reply and stores a refresh grant. Later, refresh looks the
 * grant up by the token's hash and signs a new identity token. Both paths demand a valid web API
 * key first and share the account table.
 */
#include "vg-cloud/identity_service.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "vg-cloud/account_table.h"
#include "vg-cloud/cloud_store.h"
#include "vg-cloud/form_fields.h"
#include "vg-cloud/password_hasher.h"
#include "vg-cloud/token_signer.h"

namespace vg::cloud {

namespace {

// The text the real service gives for a missing or unknown web API key.
constexpr QLatin1StringView kInvalidKey("API key not valid. Please pass a valid API key.");

Reply error(const QString& message) {
    return Reply::json(400,
                       QJsonObject{{"error", QJsonObject{{"code", 400}, {"message", message}}}});
}

// A refresh token is 256 bits from the system's random source; only its hash is stored.
QByteArray newRefreshToken() {
    QByteArray bytes(32, Qt::Uninitialized);
    // fillRange counts in 32-bit words, not bytes: 32 / 4 = 8 words fill the whole buffer.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          bytes.size() / qsizetype(sizeof(quint32)));
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Storing and looking up a grant must both hash through here, as the hash is the lookup key. It
// takes no salt, which would make that lookup impossible; the token's 256 random bits make
// guessing from the hash hopeless.
QByteArray tokenHash(const QString& refreshToken) {
    return QCryptographicHash::hash(refreshToken.toUtf8(), QCryptographicHash::Sha256);
}

bool isEmailAddress(const QString& text) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([^@\s]+@[^@\s]+\.[^@\s]+)")));
    return pattern.match(text).hasMatch();
}

// The refresh request's fields, from a JSON or a form-encoded body (as the request log reads
// it); none for a body too large or with too many fields, which is never parsed.
std::optional<QJsonObject> refreshFields(const IncomingRequest& request) {
    if (request.body.size() > IdentityService::kLargestRefreshBody) {
        return std::nullopt;
    }
    if (const auto json = parseJsonObject(request.body)) {
        return json->size() > IdentityService::kMostRefreshFields ? std::nullopt : json;
    }
    const std::optional<QList<FormField>> form = parseFormFields(request.body);
    if (!form) {
        // A body that is neither JSON nor a form counts as having no fields, so refresh answers
        // INVALID_GRANT_TYPE rather than the message about size.
        return QJsonObject();
    }
    if (form->size() > IdentityService::kMostRefreshFields) {
        return std::nullopt;
    }
    QJsonObject fields;
    for (const FormField& field : *form) {
        // When a form repeats a name, its first value stands; a plain insert would let the last
        // one win.
        if (!fields.contains(field.name)) {
            fields.insert(field.name, field.value);
        }
    }
    return fields;
}

}  // namespace

bool IdentityService::hasValidKey(const IncomingRequest& request) const {
    const std::optional<QString> key = request.queryItem("key");
    return key && !key->isEmpty() && store_.hasKey(QStringLiteral("api"), *key);
}

// The caller passes the time, so that one clock reading serves the whole reply. With now at 1000
// and a lifetime of 3600, the token ends at 4600.
QByteArray IdentityService::identityToken(const QString& uid, const QString& email,
                                          qint64 now) const {
    return signer_.sign({uid, email, now, now + settings_.tokenLifetimeSeconds});
}

bool PasswordCheck::run() const {
    if (!account) {
        // The hash is thrown away; it is made only for the time it takes.
        PasswordHasher::hash(password, iterations);
        return false;
    }
    return PasswordHasher::verify(password, account->passwordHash);
}

Reply IdentityService::signIn(const IncomingRequest& request) const {
    std::variant<Reply, PasswordCheck> started = startSignIn(request);
    if (const auto* check = std::get_if<PasswordCheck>(&started)) {
        return finishSignIn(*check, check->run());
    }
    return std::get<Reply>(std::move(started));
}

// Cheap checks come first, and the account is looked up once and carried along in the check.
std::variant<Reply, PasswordCheck> IdentityService::startSignIn(
    const IncomingRequest& request) const {
    if (!hasValidKey(request)) {
        return error(kInvalidKey);
    }
    const std::optional<QJsonObject> body = parseJsonObject(request.body);
    if (!body) {
        return error(QStringLiteral("INVALID_JSON_PAYLOAD"));
    }
    const QJsonValue emailValue = body->value("email");
    const QJsonValue passwordValue = body->value("password");
    if (!emailValue.isString() || !isEmailAddress(emailValue.toString())) {
        return error(QStringLiteral("INVALID_EMAIL"));
    }
    if (!passwordValue.isString() || passwordValue.toString().isEmpty()) {
        return error(QStringLiteral("MISSING_PASSWORD"));
    }
    // An unknown address is not refused here. It travels on as an empty account, so the hash still
    // runs before finishSignIn answers.
    return PasswordCheck{passwordValue.toString(), accounts_.byEmail(emailValue.toString()),
                         settings_.passwordIterations};
}

// passwordMatches must be the result of run() on this same check.
Reply IdentityService::finishSignIn(const PasswordCheck& check, bool passwordMatches) const {
    if (!check.account) {
        return error(settings_.separateCredentialErrors
                         ? QStringLiteral("EMAIL_NOT_FOUND")
                         : QStringLiteral("INVALID_LOGIN_CREDENTIALS"));
    }
    if (!passwordMatches) {
        return error(settings_.separateCredentialErrors
                         ? QStringLiteral("INVALID_PASSWORD")
                         : QStringLiteral("INVALID_LOGIN_CREDENTIALS"));
    }
    const Account& account = *check.account;
    // Tested after the password, so that only someone who knows it learns that the account is
    // disabled.
    if (account.disabled) {
        return error(QStringLiteral("USER_DISABLED"));
    }
    const qint64 now = clock_.now().toSecsSinceEpoch();
    const QByteArray refreshToken = newRefreshToken();
    // Only the hash goes into the table. The plain token exists just in this reply and cannot be
    // read back later.
    accounts_.putRefreshGrant(tokenHash(QString::fromLatin1(refreshToken)),
                              {account.uid, now + kRefreshLifetimeSeconds});
    return Reply::json(
        200, QJsonObject{
                 {"kind", "identitytoolkit#VerifyPasswordResponse"},
                 {"localId", account.uid},
                 {"email", account.email},
                 {"displayName", ""},
                 {"registered", true},
                 {"idToken", QString::fromLatin1(identityToken(account.uid, account.email, now))},
                 {"refreshToken", QString::fromLatin1(refreshToken)},
                 {"expiresIn", QString::number(settings_.tokenLifetimeSeconds)},
             });
}

Reply IdentityService::refresh(const IncomingRequest& request) const {
    if (!hasValidKey(request)) {
        return error(kInvalidKey);
    }
    const std::optional<QJsonObject> parsed = refreshFields(request);
    if (!parsed) {
        return error(QStringLiteral("INVALID_ARGUMENT: a refresh body is at most %1 fields and %2 "
                                    "bytes")
                         .arg(kMostRefreshFields)
                         .arg(kLargestRefreshBody));
    }
    const QJsonObject& fields = *parsed;
    // A missing grant_type, or one that is not text, differs from this string and is refused as
    // well.
    if (fields.value("grant_type") != QJsonValue("refresh_token")) {
        return error(QStringLiteral("INVALID_GRANT_TYPE"));
    }
    // toString gives an empty text for an absent or non-text member, so both end as
    // MISSING_REFRESH_TOKEN.
    const QString refreshToken = fields.value("refresh_token").toString();
    if (refreshToken.isEmpty()) {
        return error(QStringLiteral("MISSING_REFRESH_TOKEN"));
    }
    const std::optional<RefreshGrant> grant = accounts_.refreshGrant(tokenHash(refreshToken));
    const qint64 now = clock_.now().toSecsSinceEpoch();
    if (!grant) {
        return error(QStringLiteral("INVALID_REFRESH_TOKEN"));
    }
    // The end is exclusive: a grant made at second 0 is good until second 2591999 and expired at
    // 2592000.
    if (now >= grant->expiresAt) {
        return error(QStringLiteral("TOKEN_EXPIRED"));
    }
    // The account is read afresh on each renewal, so disabling or removing it stops new tokens
    // even while the grant is still valid.
    const std::optional<Account> account = accounts_.byUid(grant->uid);
    if (!account) {
        return error(QStringLiteral("USER_NOT_FOUND"));
    }
    if (account->disabled) {
        return error(QStringLiteral("USER_DISABLED"));
    }
    // The refresh token stays the same for its 30 days, so that a client whose reply was lost
    // can ask again with the token it holds.
    const QString idToken = QString::fromLatin1(identityToken(account->uid, account->email, now));
    return Reply::json(200, QJsonObject{
                                {"access_token", idToken},
                                {"id_token", idToken},
                                {"refresh_token", refreshToken},
                                {"expires_in", QString::number(settings_.tokenLifetimeSeconds)},
                                {"token_type", "Bearer"},
                                {"user_id", account->uid},
                                {"project_id", signer_.audience()},
                            });
}

}  // namespace vg::cloud
