#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>

#include "vg-cloud/json_text.h"

namespace vg::cloud {

// One HTTP answer of the server: status, headers and body.
struct Reply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The error body the database, auth and function endpoints answer with: {"error": message}.
    static Reply error(int status, const QString& message) {
        return json(status, QJsonObject{{"error", message}});
    }

    static Reply json(int status, const QJsonValue& value) {
        return jsonText(status, cloud::jsonText(value));
    }
    static Reply jsonText(int status, QByteArray text) {
        return {status, {{"Content-Type", "application/json; charset=utf-8"}}, std::move(text)};
    }
    Reply& withHeader(QByteArray name, QByteArray value) {
        headers.append({std::move(name), std::move(value)});
        return *this;
    }
    QByteArray header(const QByteArray& name) const {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) {
                return value;
            }
        }
        return {};
    }
};

}  // namespace vg::cloud
