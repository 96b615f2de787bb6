#include "vg-cloud/slow_request_read.h"

#include <algorithm>

namespace vg::cloud {

using namespace std::chrono_literals;

SlowRequestRead::SlowRequestRead(QTcpSocket& socket, Clock& clock, QByteArray path,
                                 qint64 headBytes, qint64 bodyBytes, int bytesPerSecond,
                                 std::function<void()> allowed)
    : socket_(&socket),
      clock_(clock),
      path_(std::move(path)),
      headBytes_(headBytes),
      bodyBytes_(bodyBytes),
      bytesPerSecond_(std::max(bytesPerSecond, 1)),
      allowed_(std::move(allowed)) {
    // The HTTP server keeps the whole request in the socket's buffer until it is complete: the
    // buffer holds the head and the body read so far, and the limit counts both.
    socket_->setReadBufferSize(headBytes_);
    allowMoreLater();
}

SlowRequestRead::~SlowRequestRead() {
    if (socket_) {
        socket_->setReadBufferSize(0);
    }
}

qint64 SlowRequestRead::allowedBytes() const {
    return std::min(bodyBytes_, std::max(read_, paced_));
}

void SlowRequestRead::allowMoreLater() {
    clock_.callAfter(1s, ticks_.get(), [this] {
        if (!socket_) {
            return;
        }
        paced_ += bytesPerSecond_;
        socket_->setReadBufferSize(headBytes_ + std::max(read_, std::min(paced_, bodyBytes_)));
        if (paced_ < bodyBytes_) {
            allowMoreLater();
        }
        allowed_();
    });
}

}  // namespace vg::cloud
