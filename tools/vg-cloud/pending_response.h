#pragma once

#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>

#include "vg-cloud/reply.h"

namespace vg::cloud {

// The answer still owed to one request. It can be given later (a delayed fault) and is then
// given only while the client's connection is still open; it is given at most once.
class PendingResponse {
  public:
    explicit PendingResponse(QHttpServerResponder&& responder)
        : responder_(std::move(responder)), socket_(responder_.socket()) {}

    bool isConnected() const {
        return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
    }

    void send(const Reply& reply) {
        if (answered_ || !isConnected()) {
            return;
        }
        answered_ = true;
        responder_.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        for (const auto& [name, value] : reply.headers) {
            responder_.writeHeader(name, value);
        }
        responder_.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        responder_.writeBody(reply.body);
    }

    // Drops the connection without an answer, once the server has finished with the request.
    void close() {
        if (answered_ || !isConnected()) {
            return;
        }
        answered_ = true;
        QTcpSocket* socket = socket_;
        QMetaObject::invokeMethod(
            socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
    }

  private:
    QHttpServerResponder responder_;
    QPointer<QTcpSocket> socket_;
    bool answered_ = false;
};

}  // namespace vg::cloud
