/*
 * Sends HTTP requests and turns Qt's asynchronous replies into plain results. The verb methods go
 * through send, which joins start and finish; a test that must act while an answer is due calls
 * those two itself. Waiting runs the event loop, so a server in the same thread can answer
 * meanwhile. rawStatus uses a socket of its own instead of the network manager.
 */
#include "cloud_http.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTest>

#include "vg-cloud/json_text.h"

namespace vg::test {

QJsonValue HttpResult::json() const {
    return cloud::parseJsonValue(body).value_or(QJsonValue(QJsonValue::Undefined));
}

// Returns the first match. An absent header and one with an empty value both give an empty array.
QByteArray HttpResult::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

QNetworkReply* CloudHttp::start(const QByteArray& verb, const QString& url, const QByteArray& body,
                                const Headers& headers) {
    QNetworkRequest request(QUrl(url, QUrl::StrictMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // Set after the default, so a Content-Type given by the caller replaces the JSON one.
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    return manager_.sendCustomRequest(request, verb, body);
}

// Takes the reply over and schedules its deletion, so the caller must not use it afterwards.
// Without a status attribute toInt() gives 0.
HttpResult CloudHttp::finish(QNetworkReply* reply) {
    // A generous bound: the answer comes through the event loop, usually at once.
    const bool finished = QTest::qWaitFor([reply] { return reply->isFinished(); }, 30'000);
    HttpResult result;
    if (!finished) {
        reply->abort();
    }
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    result.body = reply->readAll();
    for (const auto& pair : reply->rawHeaderPairs()) {
        result.headers.append(pair);
    }
    reply->deleteLater();
    return result;
}

HttpResult CloudHttp::send(const QByteArray& verb, const QString& url, const QByteArray& body,
                           const Headers& headers) {
    return finish(start(verb, url, body, headers));
}

int CloudHttp::rawStatus(quint16 port, const QByteArray& request) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // The socket may still be connecting; it buffers the bytes until it is connected.
    socket.write(request);
    QByteArray answer;
    // No answer within the bound gives status 0, which the caller's expectation reports.
    (void)QTest::qWaitFor(
        [&] {
            // Collected over several calls, as the status line may come in pieces. In "HTTP/1.1
            // 400" the code starts at offset 9.
            answer += socket.readAll();
            return answer.contains("\r\n") || socket.state() == QAbstractSocket::UnconnectedState;
        },
        60'000);
    // "HTTP/1.1 400 Bad Request"
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}

HttpResult CloudHttp::get(const QString& url, const Headers& headers) {
    return send("GET", url, {}, headers);
}

HttpResult CloudHttp::post(const QString& url, const QByteArray& body, const Headers& headers) {
    return send("POST", url, body, headers);
}

HttpResult CloudHttp::put(const QString& url, const QByteArray& body, const Headers& headers) {
    return send("PUT", url, body, headers);
}

}  // namespace vg::test
