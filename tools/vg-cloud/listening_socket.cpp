#include "vg-cloud/listening_socket.h"

#include <unistd.h>

#include <QPointer>
#include <QTcpSocket>

namespace vg::cloud {

ListeningSocket::ListeningSocket(Clock& clock, ConnectionLimits limits, int maxConnections,
                                 std::chrono::milliseconds acceptPause, QObject* parent)
    : QTcpServer(parent),
      clock_(clock),
      limits_(limits),
      maxConnections_(maxConnections),
      acceptPause_(acceptPause),
      maxPending_(maxPendingConnections()) {
    // The signal comes when no descriptor is free. A sanitized build checks an object's dynamic
    // type through a pipe the first time it meets the type, which it then cannot open: so the
    // slot is a lambda (a member-function slot would be reached through a checked downcast),
    // and neither it nor acceptFailed() has those checks.
    connect(
        this, &QTcpServer::acceptError,
        this, [this]() __attribute__((no_sanitize("vptr"))) { acceptFailed(); });
}

void ListeningSocket::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    // Made before the HTTP server connects to the socket, so the guard reads every byte first.
    auto* guard = new ConnectionGuard(*socket, clock_, limits_, pace_);
    ++open_;
    guard->onClosed(
        [self = QPointer<ListeningSocket>(this), socket = QPointer<QTcpSocket>(socket)] {
            if (self) {
                self->release(socket);
            }
        });
    if (open_ >= maxConnections_) {
        stopAccepting();
    }
    addPendingConnection(socket);
}

// The HTTP server deletes a socket that disconnects with deleteLater(), which runs only once
// control leaves the event's handling that asked for it: asked outside any (as when a test's
// manual clock closes an idle connection), it never runs while events are only processed, and
// the socket would stay. It is deleted from the event loop's next round instead; the HTTP
// server is done with it by then, as none of its calls spans two rounds.
void ListeningSocket::release(QTcpSocket* socket) {
    --open_;
    resumeWhenFree();
    QMetaObject::invokeMethod(
        this, [socket = QPointer<QTcpSocket>(socket)] { delete socket.data(); },
        Qt::QueuedConnection);
}

// A pause alone does not stop QTcpServer at once: it goes on accepting what the backlog holds
// until its connections accepted but not yet taken reach their limit. With that limit at 0,
// the connection that reaches the cap is the last one it accepts.
void ListeningSocket::stopAccepting() {
    paused_ = true;
    pauseAccepting();
    setMaxPendingConnections(0);
}

QTcpSocket* ListeningSocket::nextPendingConnection() {
    QTcpSocket* socket = QTcpServer::nextPendingConnection();
    if (paused_) {
        pauseAccepting();
    }
    return socket;
}

__attribute__((no_sanitize("vptr"))) void ListeningSocket::acceptFailed() {
    pauseAccepting();
    paused_ = true;
    pausedAfterFailure_ = true;
    clock_.callAfter(acceptPause_, this, [this] {
        pausedAfterFailure_ = false;
        resumeWhenFree();
    });
}

void ListeningSocket::resumeWhenFree() {
    if (paused_ && !pausedAfterFailure_ && open_ < maxConnections_) {
        paused_ = false;
        setMaxPendingConnections(maxPending_);
        resumeAccepting();
    }
}

}  // namespace vg::cloud
