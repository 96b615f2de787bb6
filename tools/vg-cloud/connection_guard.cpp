#include "vg-cloud/connection_guard.h"

#include <sys/socket.h>

#include <QTcpSocket>
#include <QUrl>
#include <algorithm>
#include <utility>

namespace vg::cloud {

namespace {

// Lines of a chunked body (sizes, trailers) are short; a longer one is refused.
constexpr qsizetype kLongestLine = 4096;
// After a refusal the connection reads and drops this much more, so that the client can read
// the answer before the close (closing with unread data would reset it), then closes.
constexpr qint64 kMostDrained = 1024 * 1024;

QByteArray answer(int status, QByteArrayView reason, const QByteArray& message) {
    const QByteArray body = R"({"error":")" + message + R"("})";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason.toByteArray() +
           "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

ConnectionGuard::ConnectionGuard(QTcpSocket& socket, Clock& clock, ConnectionLimits limits,
                                 BodyPace pace)
    : QObject(&socket), socket_(socket), clock_(clock), limits_(limits), pace_(std::move(pace)) {
    connect(&socket_, &QTcpSocket::readyRead, this, &ConnectionGuard::inspect);
    connect(&socket_, &QTcpSocket::disconnected, this, &ConnectionGuard::ended);
    armIdleTimer();
    readHeadFirst();
}

ConnectionGuard::~ConnectionGuard() {
    ended();
}

void ConnectionGuard::ended() {
    if (std::function<void()> closed = std::exchange(closed_, {})) {
        closed();
    }
}

ConnectionGuard* ConnectionGuard::of(QObject* socket) {
    if (!socket) {
        return nullptr;
    }
    for (QObject* child : socket->children()) {
        if (auto* guard = dynamic_cast<ConnectionGuard*>(child)) {
            return guard;
        }
    }
    return nullptr;
}

void ConnectionGuard::answered() {
    outstanding_ = std::max(0, outstanding_ - 1);
    if (outstanding_ == 0 && state_ != State::refused) {
        armIdleTimer();
    }
}

// Until a request's head is in, the socket takes in no more than a head may hold, so that none
// of its body is read before it is known how (a body may be read slowly).
void ConnectionGuard::readHeadFirst() {
    socket_.setReadBufferSize(limits_.maxHeadBytes + 1);
}

void ConnectionGuard::armIdleTimer() {
    // A new context drops the call scheduled with the old one.
    idleTimer_ = std::make_unique<QObject>();
    clock_.callAfter(limits_.idleTimeout, idleTimer_.get(), [this] { socket_.abort(); });
}

// What is new is what the socket holds beyond what the HTTP server left unread last time (it
// may leave a request's bytes while it answers the one before).
void ConnectionGuard::inspect() {
    if (state_ == State::refused) {
        drain();
        return;
    }
    if (!watchingServerReads_) {
        // Connected after the HTTP server's own slot, so it runs after that reads.
        connect(&socket_, &QTcpSocket::readyRead, this,
                [this] { leftUnread_ = socket_.bytesAvailable(); });
        watchingServerReads_ = true;
    }
    const QByteArray held = socket_.peek(socket_.bytesAvailable());
    consume(QByteArrayView(held).sliced(std::min<qsizetype>(leftUnread_, held.size())));
}

void ConnectionGuard::consume(QByteArrayView bytes) {
    while (!bytes.isEmpty() && state_ != State::refused) {
        qsizetype used = 0;
        switch (state_) {
            case State::head:
                used = consumeHead(bytes);
                break;
            case State::body:
            case State::chunkData:
                used = qsizetype(std::min<qint64>(remaining_, bytes.size()));
                remaining_ -= used;
                if (slowRead_) {
                    slowRead_->read(used);
                }
                if (remaining_ == 0) {
                    if (state_ == State::body) {
                        requestComplete();
                    } else {
                        state_ = State::chunkEnd;
                    }
                }
                break;
            case State::chunkSize:
            case State::chunkEnd:
            case State::trailer:
                used = consumeLine(bytes);
                break;
            case State::refused:
                return;
        }
        bytes = bytes.sliced(used);
    }
}

qsizetype ConnectionGuard::consumeHead(QByteArrayView bytes) {
    const qsizetype before = pending_.size();
    const qsizetype taken = std::min<qsizetype>(bytes.size(), limits_.maxHeadBytes - before + 1);
    pending_.append(bytes.first(taken));
    const qsizetype end = pending_.indexOf("\r\n\r\n", std::max<qsizetype>(0, before - 3));
    if (end < 0) {
        if (pending_.size() > limits_.maxHeadBytes) {
            refuse(431, "Request Header Fields Too Large",
                   "header-too-large: a request head is at most 64 KiB");
        }
        return taken;
    }
    const QByteArray head = pending_.first(end + 4);
    pending_.clear();
    startBody(head);
    return head.size() - before;
}

qsizetype ConnectionGuard::consumeLine(QByteArrayView bytes) {
    const qsizetype newline = bytes.indexOf('\n');
    const qsizetype used = newline < 0 ? bytes.size() : newline + 1;
    pending_.append(bytes.first(used));
    if (pending_.size() > kLongestLine) {
        refuse(400, "Bad Request", "bad-request: a chunk line is too long");
        return used;
    }
    if (newline < 0) {
        return used;
    }
    const QByteArray line = pending_.trimmed();
    pending_.clear();
    switch (state_) {
        case State::chunkSize:
            chunkSizeLine(line);
            break;
        case State::chunkEnd:
            state_ = State::chunkSize;
            break;
        default:  // a trailer line; an empty one ends the request
            if (line.isEmpty()) {
                requestComplete();
            }
            break;
    }
    return used;
}

void ConnectionGuard::startBody(const QByteArray& head) {
    qint64 length = 0;
    bool chunked = false;
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) {
            continue;
        }
        const QByteArray name = line.first(colon).trimmed().toLower();
        const QByteArray value = line.sliced(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            length = value.toLongLong(&ok);
            if (!ok || length < 0) {
                // Not a length at all: the HTTP server refuses the request itself.
                length = 0;
            }
        } else if (name == "transfer-encoding") {
            chunked = value.toLower().contains("chunked");
        }
    }
    if (chunked) {
        socket_.setReadBufferSize(0);
        bodyBytes_ = 0;
        state_ = State::chunkSize;
    } else if (length > limits_.maxBodyBytes) {
        refuse(413, "Payload Too Large", "payload-too-large: bodies are at most 64 MiB");
    } else if (length > 0) {
        remaining_ = length;
        state_ = State::body;
        readSlowlyIfAsked(head, length);
    } else {
        requestComplete();
    }
}

void ConnectionGuard::readSlowlyIfAsked(const QByteArray& head, qint64 length) {
    socket_.setReadBufferSize(0);
    if (!pace_) {
        return;
    }
    // The request line: method, target, version.
    const QList<QByteArray> parts =
        head.first(std::max<qsizetype>(0, head.indexOf("\r\n"))).split(' ');
    if (parts.size() != 3) {
        return;
    }
    const QByteArray path = QUrl::fromEncoded(parts[1]).path(QUrl::FullyEncoded).toUtf8();
    const int bytesPerSecond = pace_(parts[0], path);
    if (bytesPerSecond > 0) {
        // The server holds the body back itself: each second it lets more in, the connection
        // is not idle.
        slowRead_ = std::make_unique<SlowRequestRead>(socket_, clock_, path, head.size(), length,
                                                      bytesPerSecond, [this] { armIdleTimer(); });
    }
}

void ConnectionGuard::chunkSizeLine(const QByteArray& line) {
    const qsizetype extension = line.indexOf(';');
    bool ok = false;
    const qint64 size =
        (extension < 0 ? line : line.first(extension)).trimmed().toLongLong(&ok, 16);
    if (!ok || size < 0) {
        refuse(400, "Bad Request", "bad-request: a chunk size is not a number");
        return;
    }
    if (size == 0) {
        state_ = State::trailer;
        return;
    }
    bodyBytes_ += size;
    if (bodyBytes_ > limits_.maxBodyBytes) {
        refuse(413, "Payload Too Large", "payload-too-large: bodies are at most 64 MiB");
        return;
    }
    remaining_ = size;
    state_ = State::chunkData;
}

void ConnectionGuard::requestComplete() {
    slowRead_.reset();
    ++outstanding_;
    idleTimer_.reset();
    state_ = State::head;
    readHeadFirst();
}

void ConnectionGuard::refuse(int status, QByteArrayView reason, const QByteArray& message) {
    state_ = State::refused;
    socket_.setReadBufferSize(0);
    // The HTTP server reads nothing more of this connection, and lets go of what it holds.
    disconnect(&socket_, &QTcpSocket::readyRead, nullptr, nullptr);
    connect(&socket_, &QTcpSocket::readyRead, this, &ConnectionGuard::drain);
    if (socket_.isTransactionStarted()) {
        socket_.commitTransaction();
    }
    connect(&socket_, &QTcpSocket::bytesWritten, this, [this] {
        if (socket_.bytesToWrite() == 0) {
            ::shutdown(int(socket_.socketDescriptor()), SHUT_WR);
        }
    });
    socket_.write(answer(status, reason, message));
    // The drain ends at the latest when the connection falls idle.
    armIdleTimer();
    drain();
}

void ConnectionGuard::drain() {
    drained_ += socket_.skip(socket_.bytesAvailable());
    if (drained_ > kMostDrained) {
        socket_.abort();
    }
}

}  // namespace vg::cloud
