#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <optional>

namespace vg::cloud {

// The compact JSON text of any value, scalars included (QJsonDocument holds only objects and
// arrays).
QByteArray jsonText(const QJsonValue& value);

// Any JSON value, scalars included; none when the text is not exactly one JSON value.
std::optional<QJsonValue> parseJsonValue(const QByteArray& text);

// The JSON object of a body; none when the body is not a JSON object.
std::optional<QJsonObject> parseJsonObject(const QByteArray& text);

}  // namespace vg::cloud
