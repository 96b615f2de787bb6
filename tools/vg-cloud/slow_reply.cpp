/*
 * Sends the head of a reply at once, then paces the body by re-arming a one-second clock call
 * after each piece. Each pending call holds a shared pointer to the reply, so it must already be
 * owned by one when start runs.
 */
#include "vg-cloud/slow_reply.h"

#include <algorithm>

#include "vg-cloud/pending_response.h"

namespace vg::cloud {

using namespace std::chrono_literals;

SlowReply::SlowReply(QByteArray path, std::shared_ptr<PendingResponse> response, Reply reply,
                     int bytesPerSecond)
    : path_(std::move(path)),
      response_(std::move(response)),
      reply_(std::move(reply)),
      bytesPerSecond_(std::max(bytesPerSecond, 1)) {}

bool SlowReply::isUnderway() const {
    return !over_ && response_->isConnected();
}

void SlowReply::start(Clock& clock, QObject* context) {
    if (!response_->startSending(reply_)) {
        over_ = true;
        return;
    }
    sendPieceLater(clock, context);
}

void SlowReply::sendPieceLater(Clock& clock, QObject* context) {
    // An empty body finishes here without waiting. At 1000 bytes per second, 2500 bytes go out as
    // 1000, 1000 and 500, and the last piece finishes the response in the same call.
    if (sent_ >= reply_.body.size()) {
        response_->finishSending();
        over_ = true;
        return;
    }
    clock.callAfter(1s, context, [self = shared_from_this(), &clock, context] {
        const qint64 size = std::min(self->bytesPerSecond_, self->reply_.body.size() - self->sent_);
        if (!self->response_->sendPiece(
                QByteArrayView(self->reply_.body).sliced(self->sent_, size))) {
            self->over_ = true;
            return;
        }
        self->sent_ += size;
        self->sendPieceLater(clock, context);
    });
}

}  // namespace vg::cloud
