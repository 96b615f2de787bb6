/*
 * Recognises and decodes form-encoded text, checking each item in its raw form before decoding it,
 * so that one bad item rejects the whole text.
 */
#include "vg-cloud/form_fields.h"

#include <QByteArray>
#include <cstring>

namespace vg::cloud {

namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The characters a form-encoded item holds as they are; all else comes escaped.
bool isFormCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    // strchr also finds the terminating zero, so a zero byte must be ruled out first.
    return c != 0 && std::strchr("-._~!$'()*+,;:@/?%=", c) != nullptr;
}

bool isFormItem(QByteArrayView item) {
    for (qsizetype i = 0; i < item.size(); ++i) {
        if (!isFormCharacter(item[i])) {
            return false;
        }
        if (item[i] == '%' &&
            (i + 2 >= item.size() || !isHexDigit(item[i + 1]) || !isHexDigit(item[i + 2]))) {
            return false;
        }
    }
    return item.contains('=');
}

}  // namespace

QString decodeFormText(QByteArrayView text) {
    QByteArray bytes = text.toByteArray();
    // Plus signs go before the escapes are decoded, so "a+b%2Bc" becomes "a b+c".
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

std::optional<QList<FormField>> parseFormFields(QByteArrayView text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    QList<FormField> fields;
    qsizetype start = 0;
    // The bound includes size() so that a trailing "&" yields an empty item, which is refused for
    // want of "=".
    while (start <= text.size()) {
        qsizetype end = text.indexOf('&', start);
        if (end < 0) {
            end = text.size();
        }
        const QByteArrayView item = text.sliced(start, end - start);
        if (!isFormItem(item)) {
            return std::nullopt;
        }
        // Only the first "=" splits: "a=b=c" has the value "b=c". encodedName points into text,
        // whose bytes must outlive the fields.
        const qsizetype equals = item.indexOf('=');
        fields.append({decodeFormText(item.first(equals)), decodeFormText(item.sliced(equals + 1)),
                       item.first(equals)});
        start = end + 1;
    }
    return fields;
}

}  // namespace vg::cloud
