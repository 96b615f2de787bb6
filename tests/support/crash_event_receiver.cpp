/*
 * Accepts loopback connections and collects the bytes of each socket until a whole HTTP request is
 * there. readFrom then stores the body as an event, answers and closes the connection.
 * waitForEvents runs the event loop that drives all of this, so nothing arrives while a test
 * blocks without it.
 */
#include "support/crash_event_receiver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <stdexcept>

namespace vg::test {

namespace {

// The body length a request's headers announce; -1 when they name none.
qsizetype contentLength(const QByteArray& headers) {
    for (const QByteArray& line : headers.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // Header names ignore case, hence the lowered copy; the prefix is 15 characters long,
        // which is where the value starts.
        if (trimmed.toLower().startsWith("content-length:"))
            return trimmed.mid(15).trimmed().toLongLong();
    }
    return -1;
}

}  // namespace

CrashEventReceiver::CrashEventReceiver() : server_(new QTcpServer(this)) {
    if (!server_->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("The crash-report receiver cannot listen on 127.0.0.1");
    connect(server_, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                pending_.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

CrashEventReceiver::~CrashEventReceiver() = default;

QString CrashEventReceiver::dsn() const {
    return QStringLiteral("http://testkey@127.0.0.1:%1/1").arg(server_->serverPort());
}

void CrashEventReceiver::readFrom(QTcpSocket* socket) {
    // A request may come in pieces; the buffer keeps them between calls, one per socket.
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const qsizetype length = contentLength(buffer.left(headerEnd));
    // With the blank line found at 120 and a length of 50, the body starts at 124 and the request
    // is complete at 174 bytes.
    const qsizetype bodyStart = headerEnd + 4;
    if (length < 0 || buffer.size() - bodyStart < length)
        return;
    events_.push_back(QJsonDocument::fromJson(buffer.mid(bodyStart, length)).object());
    buffer.remove(0, bodyStart + length);
    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // Comes last: the disconnected signal may fire inside this call and remove the entry that
    // `buffer` refers to. Bytes still unsent go out before the socket closes.
    socket->disconnectFromHost();
}

bool CrashEventReceiver::waitForEvents(std::size_t count) {
    // Real sockets on the loopback: the loop only waits for their bytes.
    const QDeadlineTimer deadline(5000);
    while (events_.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return events_.size() >= count;
}

}  // namespace vg::test
