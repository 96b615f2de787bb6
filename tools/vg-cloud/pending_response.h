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

    void send(const Reply& reply);
    // The same answer in parts: the status line and headers (the whole body's length) now,
    // false when the answer was given already or the connection is gone; then the body's
    // pieces, each false once the connection is gone; then the end.
    bool startSending(const Reply& reply);
    bool sendPiece(QByteArrayView piece);
    void finishSending();
    // Drops the connection without an answer, once the server has finished with the request.
    void close();

  private:
    void acknowledgeNextRequestAtOnce();

    QHttpServerResponder responder_;
    QPointer<QTcpSocket> socket_;
    bool answered_ = false;
};

}  // namespace vg::cloud
