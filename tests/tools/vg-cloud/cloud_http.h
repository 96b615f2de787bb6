#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QString>

namespace vg::test {

// One answer as the tests look at it.
struct HttpResult {
    int status = 0;  // 0: no HTTP answer (closed connection, time-out)
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    QJsonValue json() const;  // undefined when the body is not JSON
    QByteArray header(const QByteArray& name) const;
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Requests with QNetworkAccessManager, as the application sends them, waited for through the
// event loop. URLs are taken as written ("%2F" and "//" reach the server).
class CloudHttp {
  public:
    HttpResult get(const QString& url, const Headers& headers = {});
    HttpResult post(const QString& url, const QByteArray& body, const Headers& headers = {});
    HttpResult put(const QString& url, const QByteArray& body, const Headers& headers = {});
    HttpResult send(const QByteArray& verb, const QString& url, const QByteArray& body,
                    const Headers& headers = {});

    // Starts a request without waiting (for delayed and hanging answers); the caller owns
    // the reply.
    QNetworkReply* start(const QByteArray& verb, const QString& url, const QByteArray& body,
                         const Headers& headers = {});
    static HttpResult finish(QNetworkReply* reply);

    // Sends the bytes as they stand over a plain socket (for requests that a well-behaved
    // client would never send) and returns the status of the answer; 0 when none came.
    static int rawStatus(quint16 port, const QByteArray& request);

  private:
    QNetworkAccessManager manager_;
};

}  // namespace vg::test
