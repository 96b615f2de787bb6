/*
 * Reads typed values out of a call's JSON object and turns a bad one into a thrown FunctionError.
 * The readers of mandatory members go through required, which refuses an absent or null member,
 * and then check the kind. The optional readers look at the member first and hand a present one to
 * their mandatory counterpart, so both apply the same checks.
 */
#include "vg-cloud/function_call.h"

#include <cmath>
#include <limits>

#include "vg-cloud/request_path.h"

namespace vg::cloud {

void refuseArgument(const QString& why) {
    throw FunctionError{400, QStringLiteral("invalid-argument: ") + why};
}

void refusePermission(const QString& why) {
    throw FunctionError{403, QStringLiteral("permission-denied: ") + why};
}

void FunctionArguments::wrongKind(const QString& name, const char* kind) const {
    refuseArgument(QStringLiteral("%1%2 must be %3").arg(prefix_, name, QLatin1StringView(kind)));
}

// Null counts as missing, so callers that get a value back need only check its kind.
QJsonValue FunctionArguments::required(const QString& name) const {
    const QJsonValue value = object_.value(name);
    if (value.isUndefined() || value.isNull()) {
        refuseArgument(QStringLiteral("%1%2 is missing").arg(prefix_, name));
    }
    return value;
}

QString FunctionArguments::key(const QString& name) const {
    const QJsonValue value = required(name);
    if (!value.isString() || !RequestPath::isKey(value.toString())) {
        wrongKind(name,
                  "an id of 1-128 bytes without / . # $ [ ], control characters or unpaired "
                  "surrogates");
    }
    return value.toString();
}

std::optional<QString> FunctionArguments::optionalKey(const QString& name) const {
    const QJsonValue value = object_.value(name);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    return key(name);
}

QString FunctionArguments::text(const QString& name) const {
    const QJsonValue value = required(name);
    if (!value.isString()) {
        wrongKind(name, "text");
    }
    return value.toString();
}

std::optional<QString> FunctionArguments::optionalText(const QString& name) const {
    const QJsonValue value = object_.value(name);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    return text(name);
}

// Trimming comes before the blank test, so a text of spaces is refused and "  Ann " is returned as
// "Ann".
QString FunctionArguments::name(const QString& member) const {
    const QString value = text(member).trimmed();
    if (value.isEmpty()) {
        refuseArgument(QStringLiteral("%1%2 is blank").arg(prefix_, member));
    }
    return value;
}

QString FunctionArguments::oneOf(const QString& name, const QStringList& allowed) const {
    const QString value = text(name);
    if (!allowed.contains(value)) {
        refuseArgument(
            QStringLiteral("%1%2 must be one of %3").arg(prefix_, name, allowed.join(u", ")));
    }
    return value;
}

QJsonObject FunctionArguments::object(const QString& name) const {
    const QJsonValue value = required(name);
    if (!value.isObject()) {
        wrongKind(name, "an object");
    }
    return value.toObject();
}

QJsonArray FunctionArguments::array(const QString& name) const {
    const QJsonValue value = required(name);
    if (!value.isArray()) {
        wrongKind(name, "a list");
    }
    return value.toArray();
}

qint64 FunctionArguments::integer(const QString& name, qint64 min, qint64 max) const {
    const QJsonValue value = required(name);
    // A value that is not a number becomes NaN, which differs from itself and so fails the
    // whole-number test too. 3.0 passes as 3, while 2.5 is refused because trunc gives 2.
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || std::trunc(number) != number || number < double(min) ||
        number > double(max)) {
        refuseArgument(QStringLiteral("%1%2 must be a whole number from %3 to %4")
                           .arg(prefix_, name)
                           .arg(min)
                           .arg(max));
    }
    return qint64(number);
}

std::optional<qint64> FunctionArguments::optionalInteger(const QString& name) const {
    const QJsonValue value = object_.value(name);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    // Half the range keeps the cast in integer() within bounds. The largest qint64 rounds up to
    // 2^63 as a double, one past what qint64 holds, and a number of that size would pass the
    // comparison; half of it rounds to 2^62, which fits.
    return integer(name, std::numeric_limits<qint64>::min() / 2,
                   std::numeric_limits<qint64>::max() / 2);
}

double FunctionArguments::number(const QString& name) const {
    const QJsonValue value = required(name);
    if (!value.isDouble()) {
        wrongKind(name, "a number");
    }
    return value.toDouble();
}

}  // namespace vg::cloud
