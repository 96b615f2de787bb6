#pragma once

#include <QByteArray>
#include <memory>

#include "platform/clock.h"
#include "vg-cloud/reply.h"

class QObject;

namespace vg::cloud {

class PendingResponse;

// An answer sent as a slow link delivers it: the status line and headers at once, then the body
// a piece of `bytesPerSecond` bytes each second of the server's clock, the first a second after
// the headers. It stops once the whole body is out or the client has gone.
class SlowReply : public std::enable_shared_from_this<SlowReply> {
  public:
    SlowReply(QByteArray path, std::shared_ptr<PendingResponse> response, Reply reply,
              int bytesPerSecond);

    // Sends the headers and paces the body; the pieces stop when `context` goes.
    void start(Clock& clock, QObject* context);

    // The path of the request it answers.
    const QByteArray& path() const { return path_; }
    // Bytes of the body sent so far.
    qint64 sentBytes() const { return sent_; }
    // Neither is the whole body out nor has the client gone.
    bool isUnderway() const;

  private:
    void sendPieceLater(Clock& clock, QObject* context);

    QByteArray path_;
    std::shared_ptr<PendingResponse> response_;
    Reply reply_;
    qint64 bytesPerSecond_;
    qint64 sent_ = 0;
    bool over_ = false;
};

}  // namespace vg::cloud
