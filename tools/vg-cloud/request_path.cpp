/*
 * Turns the encoded path of a request into decoded segments and decides which texts may serve as
 * keys. split() cuts at the slashes first and hands each piece to decodeSegment(), so "/db/a%2Fb"
 * gives "db" and "a/b". Since a decoded segment can hold a slash, isKey() is a separate test that
 * callers make on their own.
 */
#include "vg-cloud/request_path.h"

#include <QStringDecoder>

namespace vg::cloud {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<QString> RequestPath::decodeSegment(QByteArrayView encoded) {
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c != '%') {
            bytes.append(c);
            continue;
        }
        // Both hex digits must lie inside the segment: "%41" passes with i = 0 and size 3, "%4" is
        // refused.
        if (i + 2 >= encoded.size()) {
            return std::nullopt;
        }
        const int high = hexValue(encoded[i + 1]);
        const int low = hexValue(encoded[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "%2F" gives 2 * 16 + 15 = 47, the slash.
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    // Stateless makes a sequence cut off at the end an error instead of a state kept for more
    // input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

std::optional<QStringList> RequestPath::split(QByteArrayView encodedPath) {
    if (!encodedPath.startsWith('/')) {
        return std::nullopt;
    }
    QStringList segments;
    for (const QByteArray& raw : encodedPath.sliced(1).toByteArray().split('/')) {
        // "/" alone ends here too, as splitting nothing gives one empty piece.
        if (raw.isEmpty()) {
            return std::nullopt;
        }
        std::optional<QString> segment = decodeSegment(raw);
        if (!segment) {
            return std::nullopt;
        }
        segments.append(*segment);
    }
    return segments;
}

bool RequestPath::isKey(const QString& text) {
    // A lone surrogate has no UTF-8 form: stored, it would turn into U+FFFD (two such names
    // then clash) or take the level separator after it with it.
    if (!text.isValidUtf16()) {
        return false;
    }
    // The limit counts UTF-8 bytes, not characters: 64 times "é" fills it.
    const qsizetype bytes = text.toUtf8().size();
    if (bytes < 1 || bytes > 128) {
        return false;
    }
    for (const QChar c : text) {
        if (c == u'/' || c == u'.' || c == u'#' || c == u'$' || c == u'[' || c == u']' ||
            c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

}  // namespace vg::cloud
