#include "vg-cloud/pending_response.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "vg-cloud/connection_guard.h"

namespace vg::cloud {

void PendingResponse::send(const Reply& reply) {
    if (startSending(reply)) {
        sendPiece(reply.body);
        finishSending();
    }
}

bool PendingResponse::startSending(const Reply& reply) {
    if (answered_ || !isConnected()) {
        return false;
    }
    answered_ = true;
    responder_.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    for (const auto& [name, value] : reply.headers) {
        responder_.writeHeader(name, value);
    }
    responder_.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    // The empty line that ends the headers.
    responder_.writeBody(QByteArray());
    return true;
}

bool PendingResponse::sendPiece(QByteArrayView piece) {
    if (!isConnected()) {
        return false;
    }
    responder_.writeBody(piece.data(), piece.size());
    return true;
}

void PendingResponse::finishSending() {
    if (!isConnected()) {
        return;
    }
    acknowledgeNextRequestAtOnce();
    if (ConnectionGuard* guard = ConnectionGuard::of(socket_)) {
        guard->answered();
    }
}

void PendingResponse::close() {
    if (answered_ || !isConnected()) {
        return;
    }
    answered_ = true;
    QTcpSocket* socket = socket_;
    QMetaObject::invokeMethod(
        socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
}

// A client that writes a request's body after its headers without TCP_NODELAY (as
// QNetworkAccessManager does) holds the body's last piece until the server acknowledges the
// first; Linux delays that acknowledgement by up to 40 ms on a connection that has just
// answered. With the answer sent, the connection is told to acknowledge at once again.
void PendingResponse::acknowledgeNextRequestAtOnce() {
    socket_->flush();
    const int on = 1;
    setsockopt(int(socket_->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

}  // namespace vg::cloud
