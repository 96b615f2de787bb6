#pragma once

#include <QTcpServer>
#include <chrono>

#include "platform/clock.h"
#include "vg-cloud/connection_guard.h"

namespace vg::cloud {

// The server's listening socket: every connection it accepts gets a ConnectionGuard; it stops
// accepting while `maxConnections` are open, and for a pause on the clock after accept fails
// (out of descriptors), instead of trying again at once. A connection that ends, however it
// ends, is no longer counted and is deleted.
class ListeningSocket : public QTcpServer {
  public:
    ListeningSocket(Clock& clock, ConnectionLimits limits, int maxConnections,
                    std::chrono::milliseconds acceptPause, QObject* parent = nullptr);

    // The pace at which each new connection's guard reads a request's body.
    void paceBodiesWith(ConnectionGuard::BodyPace pace) { pace_ = std::move(pace); }

    int openConnections() const { return open_; }
    bool isPausedAfterFailure() const { return pausedAfterFailure_; }

    // QTcpServer turns accepting back on whenever a connection is taken: a pause is kept.
    QTcpSocket* nextPendingConnection() override;

  protected:
    void incomingConnection(qintptr descriptor) override;

  private:
    void acceptFailed();
    void release(QTcpSocket* socket);
    void stopAccepting();
    void resumeWhenFree();

    Clock& clock_;
    ConnectionLimits limits_;
    int maxConnections_;
    std::chrono::milliseconds acceptPause_;
    int open_ = 0;
    bool pausedAfterFailure_ = false;
    bool paused_ = false;
    int maxPending_ = 0;  // QTcpServer's limit of connections accepted but not yet taken
    ConnectionGuard::BodyPace pace_;
};

}  // namespace vg::cloud
