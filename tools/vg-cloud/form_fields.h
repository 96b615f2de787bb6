#pragma once

#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace vg::cloud {

// One field of a form-encoded text: its name and value decoded ("%XX", "+" as a space), and the
// name as it was sent.
struct FormField {
    QString name;
    QString value;
    QByteArrayView encodedName;
};

// The fields of an "a=1&b=2" text (application/x-www-form-urlencoded), in order. None when the
// text is not of that form: empty, an item without "=", a bad escape, or a character such a text
// never holds unescaped (white space, quotes, braces, anything beyond ASCII), so that JSON or
// prose is never read as a form.
std::optional<QList<FormField>> parseFormFields(QByteArrayView text);

// A name or value of a form or query, decoded.
QString decodeFormText(QByteArrayView text);

}  // namespace vg::cloud
