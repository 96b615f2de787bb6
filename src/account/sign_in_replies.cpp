/*
 * Turns the JSON replies of the sign-in services into what the session code acts on: a text for
 * the user, a verdict on whether a refused refresh is final, and a token lifetime. The functions
 * keep no state, and both error readers share errorMessage().
 */
#include "account/sign_in_replies.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <optional>
#include <utility>

namespace vg {

namespace {

constexpr std::chrono::seconds defaultLifetime{3600};

// The error reply's "error" → "message" text, none when the reply has none.
std::optional<QString> errorMessage(const QJsonDocument& document) {
    const QJsonValue error = document.object().value(QStringLiteral("error"));
    const QJsonValue message = error.toObject().value(QStringLiteral("message"));
    // A missing "error" becomes an empty object in toObject(), so the lookups above need no checks
    // of their own.
    if (!error.isObject() || !message.isString())
        return std::nullopt;
    return message.toString();
}

}  // namespace

QString signInErrorText(int statusCode, const QByteArray& body) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // A body that is not JSON, such as a proxy's HTML page with status 502, gives "Login failed
    // (502)".
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("Login failed (%1)").arg(statusCode);
    const std::optional<QString> message = errorMessage(document);
    if (!message)
        return QStringLiteral("Login failed");
    static const std::array<std::pair<const char*, const char*>, 5> known{{
        {"EMAIL_NOT_FOUND", "User not found..."},
        {"INVALID_PASSWORD", "Wrong password"},
        {"USER_DISABLED", "User disabled"},
        {"INVALID_EMAIL", "Wrong email"},
        {"INVALID_LOGIN_CREDENTIALS", "Invalid credentials"},
    }};
    for (const auto& [code, text] : known) {
        // The whole message must match: a known code followed by further detail falls through and
        // is shown as it came.
        if (*message == QLatin1String(code))
            return QString::fromLatin1(text);
    }
    return *message;
}

bool isTerminalRefreshError(const QByteArray& body) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const std::optional<QString> message = errorMessage(document);
    if (!message)
        return false;
    // "TOKEN_EXPIRED : details" is cut to "TOKEN_EXPIRED ", then trimmed to match the list.
    const QString code = message->section(QLatin1Char(':'), 0, 0).trimmed();
    static const std::array<const char*, 5> terminal{"INVALID_REFRESH_TOKEN", "TOKEN_EXPIRED",
                                                     "USER_DISABLED", "USER_NOT_FOUND",
                                                     "INVALID_GRANT"};
    for (const char* candidate : terminal) {
        if (code == QLatin1String(candidate))
            return true;
    }
    return false;
}

std::chrono::seconds tokenLifetime(const QString& expiresIn) {
    bool ok = false;
    const qlonglong seconds = expiresIn.toLongLong(&ok);
    // "1800" gives 1800 s, while "" and "1h" fail to convert and give the default. Zero and
    // negative numbers convert, so they are returned unchanged.
    return ok ? std::chrono::seconds(seconds) : defaultLifetime;
}

}  // namespace vg
