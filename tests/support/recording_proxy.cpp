/*
 * Reads a client's bytes until one whole request is there, notes its first line, then either
 * refuses it or opens a second socket to the target and copies the reply back as it comes. The
 * reply is never parsed: its end is the target closing the connection, which in turn closes the
 * client's. It all runs in socket signals, so the thread's event loop must turn for anything to
 * move.
 */
#include "support/recording_proxy.h"

#include <QTcpSocket>
#include <QUrl>

namespace vg::test {

namespace {

// The length of a complete request in the buffer (header and Content-Length body), 0 while
// incomplete.
qsizetype completeRequestLength(const QByteArray& buffer) {
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return 0;
    qsizetype bodyLength = 0;
    for (const QByteArray& line : buffer.left(headerEnd).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith("content-length:"))
            bodyLength = trimmed.mid(15).trimmed().toLongLong();
    }
    // With 100 bytes ahead of the blank line and a 20-byte body the total is 124, so a buffer of
    // 110 bytes still gives 0. Without a Content-Length line the body counts as empty.
    const qsizetype total = headerEnd + 4 + bodyLength;
    return buffer.size() >= total ? total : 0;
}

// The request with its target in origin form, the connection closed after the reply.
QByteArray forwarded(const QByteArray& request, const QUrl& target) {
    const qsizetype headerEnd = request.indexOf("\r\n\r\n");
    QList<QByteArray> lines = request.left(headerEnd).split('\n');
    QList<QByteArray> parts = lines[0].trimmed().split(' ');
    parts[1] = target.path(QUrl::FullyEncoded).toUtf8();
    if (target.hasQuery())
        parts[1] += '?' + target.query(QUrl::FullyEncoded).toUtf8();
    QByteArray header = parts.join(' ') + "\r\n";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const QByteArray lower = line.toLower();
        if (lower.startsWith("proxy-connection:") || lower.startsWith("connection:"))
            continue;
        header += line + "\r\n";
    }
    // Makes the target close after replying, which is the only sign serve() has that the reply is
    // complete.
    header += "Connection: close\r\n\r\n";
    return header + request.mid(headerEnd + 4);
}

}  // namespace

RecordingProxy::RecordingProxy() {
    // No port is given, so the system picks a free one, which port() then reports.
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* client = server_.nextPendingConnection())
            serve(client);
    });
}

RecordingProxy::~RecordingProxy() = default;

QString RecordingProxy::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void RecordingProxy::serve(QTcpSocket* client) {
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    // A request may arrive in pieces over several readyRead signals; the handler's copy of the
    // pointer keeps them together.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, buffer] {
        buffer->append(client->readAll());
        const qsizetype length = completeRequestLength(*buffer);
        // Bytes that arrive after the first complete request must not start a second forwarding.
        if (length == 0 || client->property("forwarding").toBool())
            return;
        client->setProperty("forwarding", true);
        const QByteArray request = buffer->left(length);
        const QByteArray requestLine = request.left(request.indexOf("\r\n"));
        lines_ << QString::fromUtf8(requestLine);
        const QList<QByteArray> parts = requestLine.split(' ');
        if (parts.size() < 3 || parts[0] == "CONNECT") {
            client->write(
                "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            client->disconnectFromHost();
            return;
        }
        const QUrl target(QString::fromUtf8(parts[1]));
        // As a child of the client socket, it is deleted together with it.
        auto* upstream = new QTcpSocket(client);
        QObject::connect(upstream, &QTcpSocket::connected, upstream, [upstream, request, target] {
            upstream->write(forwarded(request, target));
        });
        QObject::connect(upstream, &QTcpSocket::readyRead, client,
                         [upstream, client] { client->write(upstream->readAll()); });
        QObject::connect(upstream, &QTcpSocket::disconnected, client, [upstream, client] {
            // Passes on what is still unread before closing; disconnectFromHost() lets pending
            // writes finish first.
            client->write(upstream->readAll());
            client->disconnectFromHost();
        });
        upstream->connectToHost(target.host(), quint16(target.port(80)));
    });
}

}  // namespace vg::test
