#include "vg-cloud/request_log.h"

#include <QJsonArray>
#include <algorithm>

#include "vg-cloud/cloud_error.h"
#include "vg-cloud/form_fields.h"
#include "vg-cloud/json_text.h"

namespace vg::cloud {

namespace {

const QString kRedacted = QStringLiteral("[redacted]");
// Larger bodies are logged by their size only.
constexpr qsizetype kLargestLoggedBody = 1024 * 1024;

bool isSecretName(const QString& name) {
    static const QStringList kSecrets{"password",      "idToken",       "refreshToken",
                                      "id_token",      "refresh_token", "access_token",
                                      "firebaseToken", "auth",          "key"};
    return kSecrets.contains(name);
}

bool isSecretHeader(const QByteArray& name) {
    return name.compare("Authorization", Qt::CaseInsensitive) == 0 ||
           name.compare("X-VG-Crash-Key", Qt::CaseInsensitive) == 0 ||
           name.compare("Cookie", Qt::CaseInsensitive) == 0;
}

QJsonValue redactedJson(const QJsonValue& value) {
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            it.value() = isSecretName(it.key()) ? QJsonValue(kRedacted) : redactedJson(it.value());
        }
        return object;
    }
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& item : value.toArray()) {
            array.append(redactedJson(item));
        }
        return array;
    }
    return value;
}

// "a=1&auth=T" → "a=1&auth=[redacted]", for query strings and form bodies; names are compared
// decoded, as the handlers read them ("%6Bey" is "key").
QString redactedForm(const QByteArray& form) {
    QStringList items;
    for (const QByteArray& item : form.split('&')) {
        const qsizetype equals = item.indexOf('=');
        const QByteArray name = equals < 0 ? item : item.left(equals);
        items.append(equals >= 0 && isSecretName(decodeFormText(name))
                         ? QString::fromUtf8(name) + u'=' + kRedacted
                         : QString::fromUtf8(item));
    }
    return items.join(u'&');
}

// The body as the handlers read it: a JSON object (a byte-order mark allowed), any other JSON
// value, or a form whatever its Content-Type; secrets redacted. A body none of them reads is
// logged by its size alone, since what it holds cannot be told apart.
QJsonValue redactedBody(const QByteArray& body) {
    if (body.isEmpty()) {
        return QString();
    }
    if (body.size() > kLargestLoggedBody) {
        return QStringLiteral("[%1 bytes]").arg(body.size());
    }
    if (const auto object = parseJsonObject(body)) {
        return redactedJson(*object);
    }
    if (const auto json = parseJsonValue(body)) {
        return redactedJson(*json);
    }
    if (parseFormFields(body)) {
        return redactedForm(body);
    }
    return QStringLiteral("[%1 bytes, not parsed]").arg(body.size());
}

// The size of the file up to the end of its last whole line.
qint64 lastLineEnd(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    constexpr qint64 kChunk = 4096;
    for (qint64 end = file.size(); end > 0;) {
        const qint64 start = std::max<qint64>(0, end - kChunk);
        file.seek(start);
        const qsizetype newline = file.read(end - start).lastIndexOf('\n');
        if (newline >= 0) {
            return start + newline + 1;
        }
        end = start;
    }
    return 0;
}

}  // namespace

void RequestLog::appendTo(const QString& file) {
    auto opened = std::make_unique<QFile>(file);
    // Unbuffered: each entry goes to the file in one write, whose result tells whether it is
    // whole.
    if (!opened->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw CloudError("cannot open the request log " + file.toStdString());
    }
    // An entry an earlier run left torn (the process ended in the middle of its write) is cut
    // away with the first entry of this run.
    lineBoundary_ = lastLineEnd(file);
    torn_ = opened->size() != lineBoundary_;
    file_ = std::move(opened);
}

void RequestLog::appendLine(const QByteArray& line) {
    // A torn entry is cut away before the next one is written, so that it cannot share a line;
    // while it cannot be cut, nothing more is written.
    if (torn_) {
        if (!file_->resize(lineBoundary_)) {
            return;
        }
        torn_ = false;
    }
    if (file_->write(line) == line.size()) {
        lineBoundary_ += line.size();
        return;
    }
    // A full disk or a size limit: the entry's start would stay without its newline.
    torn_ = !file_->resize(lineBoundary_);
}

void RequestLog::record(const IncomingRequest& request) {
    if (!inMemory_ && !file_) {
        return;
    }
    const QJsonObject entry = redacted(request);
    if (inMemory_) {
        entries_.append(entry);
    }
    if (file_) {
        appendLine(jsonText(entry) + '\n');
    }
}

QJsonObject RequestLog::redacted(const IncomingRequest& request) {
    QJsonObject headers;
    for (const auto& [name, value] : request.headers) {
        headers.insert(QString::fromLatin1(name),
                       isSecretHeader(name) ? kRedacted : QString::fromUtf8(value));
    }
    return QJsonObject{
        {"method", QString::fromLatin1(request.method)},
        {"path", QString::fromUtf8(request.path)},
        {"query", redactedForm(request.query)},
        {"headers", headers},
        {"body", redactedBody(request.body)},
        {"bytes", request.body.size()},
    };
}

}  // namespace vg::cloud
