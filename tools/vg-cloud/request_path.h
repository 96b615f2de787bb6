#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace vg::cloud {

// The path of a request, split at "/" in its encoded form and each segment decoded once, so
// that an encoded "%2F" stays inside its segment. Strict, so that a client's faults show:
// an empty segment ("//", a trailing "/"), a bad percent escape or bytes that are not UTF-8
// make the whole path unreadable.
class RequestPath {
  public:
    static std::optional<QStringList> split(QByteArrayView encodedPath);

    // One segment, percent-decoded once; none for a bad escape or bytes that are not UTF-8.
    static std::optional<QString> decodeSegment(QByteArrayView encoded);

    // A database key or id: 1 to 128 bytes of UTF-8, none of / . # $ [ ], no control
    // characters and no unpaired UTF-16 surrogate.
    static bool isKey(const QString& text);
};

}  // namespace vg::cloud
