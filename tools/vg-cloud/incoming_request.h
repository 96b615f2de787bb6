#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace vg::cloud {

// A received request, copied out of the HTTP server so that it can be answered later (a
// delayed fault) and handled without the server's objects.
struct IncomingRequest {
    QByteArray method;  // "GET", "POST", …
    QByteArray path;    // percent-encoded, as received
    QByteArray query;   // percent-encoded, without the "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (names compare without letter case); empty when absent.
    QByteArray header(const QByteArray& name) const {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) {
                return value;
            }
        }
        return {};
    }

    // The value of the first query item of that name, percent-decoded once; none when absent.
    std::optional<QString> queryItem(const QByteArray& name) const {
        for (const QByteArray& item : query.split('&')) {
            const qsizetype equals = item.indexOf('=');
            const QByteArray key = equals < 0 ? item : item.left(equals);
            if (key == name) {
                return QString::fromUtf8(QByteArray::fromPercentEncoding(
                    equals < 0 ? QByteArray() : item.mid(equals + 1)));
            }
        }
        return std::nullopt;
    }
};

}  // namespace vg::cloud
