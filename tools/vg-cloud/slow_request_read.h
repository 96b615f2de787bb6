#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <functional>
#include <memory>

#include "platform/clock.h"

namespace vg::cloud {

// A request's body read as a slow uplink brings it: `bytesPerSecond` more bytes of it each
// second of the server's clock, the first piece a second after the head; what came in with the
// head counts against them. The socket takes in no more than that (its read buffer is held to
// the head and the bytes allowed), so the rest waits in the network and the client's upload is
// held back. The hold ends when the read goes: once the body is in, or with the connection.
class SlowRequestRead {
  public:
    // Made once the head (of `headBytes`) is in, before any of the body is counted;
    // `allowed` is called each second that lets more of the body in.
    SlowRequestRead(QTcpSocket& socket, Clock& clock, QByteArray path, qint64 headBytes,
                    qint64 bodyBytes, int bytesPerSecond, std::function<void()> allowed);
    ~SlowRequestRead();
    SlowRequestRead(const SlowRequestRead&) = delete;
    SlowRequestRead& operator=(const SlowRequestRead&) = delete;

    // More of the body came in.
    void read(qint64 bytes) { read_ += bytes; }

    // The path of the request it reads.
    const QByteArray& path() const { return path_; }
    // Bytes of the body read so far.
    qint64 readBytes() const { return read_; }
    // Bytes of the body the socket may have taken in by now: a test that moves the clock waits
    // until they are read, as in real time they would be long before the next second.
    qint64 allowedBytes() const;

  private:
    void allowMoreLater();

    QPointer<QTcpSocket> socket_;
    Clock& clock_;
    QByteArray path_;
    qint64 headBytes_;
    qint64 bodyBytes_;
    qint64 bytesPerSecond_;
    qint64 read_ = 0;
    qint64 paced_ = 0;  // bytes the seconds so far allow
    std::function<void()> allowed_;
    // Context of the next piece's call; it goes with the read.
    std::unique_ptr<QObject> ticks_ = std::make_unique<QObject>();
};

}  // namespace vg::cloud
