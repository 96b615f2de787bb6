#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

namespace vg {

// How the replies of the identity and secure-token services are read: only through the
// standard fields ("error" → "message", "expiresIn"), so any server of that shape serves.

// The text the login form shows for a rejected sign-in (any status but 200).
QString signInErrorText(int statusCode, const QByteArray& body);

// A refresh refusal after which the session cannot go on: the error message's code (the part
// before the first ":", trimmed) is INVALID_REFRESH_TOKEN, TOKEN_EXPIRED, USER_DISABLED,
// USER_NOT_FOUND or INVALID_GRANT. A body that does not parse is not terminal.
bool isTerminalRefreshError(const QByteArray& body);

// The token lifetime of a sign-in reply's "expiresIn" (a text holding whole seconds); 3600 s
// when it is missing or not an integer.
std::chrono::seconds tokenLifetime(const QString& expiresIn);

}  // namespace vg
