#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "vg-cloud/authenticator.h"

namespace vg::cloud {

// A refused cloud-function call: the status and the "error" text of its reply
// ("invalid-argument: …", "permission-denied: …").
struct FunctionError {
    int status;
    QString message;
    // What the caller needs beyond the message to act on the refusal; sent as "details"
    // when not empty.
    QJsonObject details = {};
};

[[noreturn]] void refuseArgument(const QString& why);
[[noreturn]] void refusePermission(const QString& why);

// One authenticated call: who calls, its "data" object and the body as received.
struct FunctionCall {
    Caller caller;
    QJsonObject data;
    QByteArray body;
};

// Reads the members of a payload object, refusing the call with invalid-argument for a
// missing member or one of the wrong kind. `prefix` names the object in messages
// ("athlete.").
class FunctionArguments {
  public:
    explicit FunctionArguments(QJsonObject object, QString prefix = {})
        : object_(std::move(object)), prefix_(std::move(prefix)) {}

    // An id: one database key.
    QString key(const QString& name) const;
    // Absent (or null) gives none; present, it must be a key.
    std::optional<QString> optionalKey(const QString& name) const;
    QString text(const QString& name) const;
    std::optional<QString> optionalText(const QString& name) const;
    // Text that is not blank, trimmed.
    QString name(const QString& member) const;
    QString oneOf(const QString& name, const QStringList& allowed) const;
    QJsonObject object(const QString& name) const;
    QJsonArray array(const QString& name) const;
    qint64 integer(const QString& name, qint64 min, qint64 max) const;
    std::optional<qint64> optionalInteger(const QString& name) const;
    double number(const QString& name) const;

  private:
    QJsonValue required(const QString& name) const;
    [[noreturn]] void wrongKind(const QString& name, const char* kind) const;

    QJsonObject object_;
    QString prefix_;
};

}  // namespace vg::cloud
