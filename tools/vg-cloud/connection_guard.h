#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "vg-cloud/slow_request_read.h"

class QTcpSocket;

namespace vg::cloud {

// What one connection may do before the HTTP server sees it.
struct ConnectionLimits {
    qint64 maxBodyBytes = 64 * 1024 * 1024;
    qint64 maxHeadBytes = 64 * 1024;
    // A connection without a complete request for this long is closed (an answer owed to it
    // stops the count).
    std::chrono::milliseconds idleTimeout{10'000};
};

// Reads one client connection's requests ahead of the HTTP server, which buffers a whole body
// before anyone sees it: a body whose declared length (Content-Length, or a chunk's size)
// takes it past the limit is refused with 413 before it is read, and the connection closed;
// so is a head over its limit (431). A connection that sends no complete request within the
// idle time-out, on the server's clock, is closed. It lives as a child of its socket and must
// see the socket's data before the HTTP server does (connected first).
//
// A body of a declared length may be read slowly (SlowRequestRead), at the pace asked for its
// request once the head is in; meanwhile each second that lets more of it in restarts the idle
// count. So that no
// body is taken in before that, the socket reads at most a head's limit while it waits for a
// head.
class ConnectionGuard : public QObject {
  public:
    // The bytes per second at which a request's body is read (0: as it comes), asked once the
    // request's head is in, with its method and percent-encoded path.
    using BodyPace = std::function<int(const QByteArray& method, const QByteArray& path)>;

    ConnectionGuard(QTcpSocket& socket, Clock& clock, ConnectionLimits limits, BodyPace pace = {});
    ~ConnectionGuard() override;

    // The guard of a socket; none for a socket the server did not accept itself.
    static ConnectionGuard* of(QObject* socket);

    // The server has answered one of the connection's requests.
    void answered();
    // Called once when the connection ends: its socket disconnects, whoever closed it, or goes
    // while still connected.
    void onClosed(std::function<void()> closed) { closed_ = std::move(closed); }
    // The body being read slowly, if any.
    const SlowRequestRead* slowRead() const { return slowRead_.get(); }

  private:
    enum class State { head, body, chunkSize, chunkData, chunkEnd, trailer, refused };

    void inspect();
    void consume(QByteArrayView bytes);
    qsizetype consumeHead(QByteArrayView bytes);
    qsizetype consumeLine(QByteArrayView bytes);
    void startBody(const QByteArray& head);
    void readSlowlyIfAsked(const QByteArray& head, qint64 length);
    void readHeadFirst();
    void chunkSizeLine(const QByteArray& line);
    void requestComplete();
    void refuse(int status, QByteArrayView reason, const QByteArray& message);
    void drain();
    void armIdleTimer();
    void ended();

    QTcpSocket& socket_;
    Clock& clock_;
    ConnectionLimits limits_;
    State state_ = State::head;
    QByteArray pending_;     // the head or line read so far
    qint64 remaining_ = 0;   // bytes left of a body or chunk
    qint64 bodyBytes_ = 0;   // bytes of the current chunked body
    int outstanding_ = 0;    // complete requests not answered yet
    qint64 drained_ = 0;     // bytes thrown away after a refusal
    qint64 leftUnread_ = 0;  // bytes the HTTP server left in the socket after its last read
    bool watchingServerReads_ = false;
    std::unique_ptr<QObject> idleTimer_;  // context of the pending idle call; reset to cancel
    std::function<void()> closed_;
    BodyPace pace_;
    std::unique_ptr<SlowRequestRead> slowRead_;
};

}  // namespace vg::cloud
