#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <vector>

namespace vg::test {

// A value of a stored list that its owner must survive: what the key holds, the texts of it
// the owner reads, and the items a later write keeps as they are, in their order.
struct BadStoredList {
    const char* name;
    QJsonValue stored;
    QStringList readable;
    QJsonArray unreadable;
};

// The bad values every list kept in the preferences is tried with, around two texts `a` and
// `b` that its owner reads.
inline std::vector<BadStoredList> badStoredLists(const QString& a, const QString& b) {
    const QJsonObject object{{QStringLiteral("key"), QStringLiteral("value")}};
    const QJsonArray nested{a};
    return {
        {"a number between two readable items", QJsonArray{a, 7, b}, {a, b}, QJsonArray{7}},
        {"null, a nested list and an object among them",
         QJsonArray{QJsonValue::Null, a, nested, object, b},
         {a, b},
         QJsonArray{QJsonValue::Null, nested, object}},
        {"one text where the list should be", a, {a}, QJsonArray{}},
        {"an object where the list should be", object, {}, QJsonArray{object}},
    };
}

// What a write of `texts` leaves under the key: the items that cannot be read, then the texts.
inline QJsonArray keptThenWritten(const BadStoredList& bad, const QStringList& texts) {
    QJsonArray list = bad.unreadable;
    for (const QString& text : texts)
        list.append(text);
    return list;
}

}  // namespace vg::test
