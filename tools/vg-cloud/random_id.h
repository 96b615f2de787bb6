#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

namespace vg::cloud {

// A new record id: 20 characters of URL-safe base64 from 120 random bits, always a valid key.
inline QString randomId() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray bytes(reinterpret_cast<const char*>(words), 15);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

}  // namespace vg::cloud
