#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/errors.h"
#include "platform/clock.h"
#include "platform/failure.h"

class QNetworkAccessManager;
class QObject;

namespace vg {

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The caller's limit on the whole request (connecting, sending, waiting for and reading
    // the reply), on the client's clock; none: only the connect limit applies.
    std::optional<std::chrono::milliseconds> timeout;
    // The caller's limit on silence, on the client's clock: the request ends once nothing has
    // moved for this long (no more of its body sent, no reply header or byte received; the count
    // starts when the request is made, and a resend of the request by Qt does not start it
    // again), however long a reply that keeps arriving takes as a whole.
    std::optional<std::chrono::milliseconds> stallTimeout;
    // The caller's limits on sending the body and on the answer to it, on the client's clock
    // (none: only the limits above). Qt counts a byte as sent once the network has taken it;
    // the network may still hold much of the body then (a kernel's send buffer takes
    // megabytes on a fast local link), which `arrival` allows for.
    struct UploadLimits {
        // While the body is being sent, the request ends once no more of it has gone for this
        // long (counted from the request's start; a resend of the request by Qt moves nothing
        // new until it passes what went before).
        std::chrono::milliseconds stall;
        // Once the whole body has gone (a request without a body: once it is sent), the reply
        // must be complete within this long of the later of that moment and `arrival` after
        // the request's start.
        std::chrono::milliseconds answer;
        // When the body can have arrived at the latest, from the request's start: the time it
        // needs over the slowest link the caller is made for.
        std::chrono::milliseconds arrival{0};
    };
    std::optional<UploadLimits> upload;
    // The object the request is sent for (none: nobody). When it is destroyed first, the
    // request is aborted and the call fails with HttpNetworkError ("Request cancelled"), so
    // that no call waits on for a reply its sender can no longer take. It must exist when the
    // request is sent.
    QObject* owner = nullptr;
};

struct HttpResponse {
    int statusCode = 0;
    QByteArray body;
};

// No complete reply: the connection could not be made (or not within the connect limit), or
// broke. The texts never hold the URL.
class HttpNetworkError : public std::runtime_error {
  public:
    HttpNetworkError(QString reason, QString systemText);

    // What went wrong, e.g. "Connection refused".
    const QString& reason() const { return reason_; }
    // The network layer's own name of the error, e.g. "ConnectionRefusedError".
    const QString& systemText() const { return systemText_; }

  private:
    QString reason_;
    QString systemText_;
};

// One of the caller's limits (the whole request's, the silence limit or an upload limit) ran
// out before the reply was complete; the request was aborted.
class HttpTimeoutError : public TimeoutFailure {
  public:
    using TimeoutFailure::TimeoutFailure;
};

// A request that is never sent: an invalid URL, or plain http to a host other than this
// machine (tokens and passwords travel only encrypted).
class RefusedRequestError : public ArgumentError {
  public:
    using ArgumentError::ArgumentError;
};

// Sends requests through a network access manager (the process's shared one unless given) and
// gives their status and body; any status is a reply, only a missing reply fails. A
// connection has `connectTimeout` to be made: the limit runs on the clock from the moment the
// socket starts connecting until the request has been sent (Qt reports that once the header and
// the first part of the body are written, so a long upload is never cut by it). A kept-alive
// connection unused for `idleTimeout` is closed. TLS certificates are always verified. Replies
// are decompressed transparently. A caller's limits (HttpRequest::timeout, stallTimeout and
// upload) run on the same clock.
//
// A client made by perCall() opens a network access manager of its own for each call and
// closes it when the call ends, without the connect limit: the creation of athletes, teams and
// exercises goes that way.
class HttpClient {
  public:
    static constexpr std::chrono::milliseconds connectTimeout{10'000};
    static constexpr std::chrono::seconds idleTimeout{10};

    // Makes the network access manager of one call.
    using NetworkMaker = std::function<std::unique_ptr<QNetworkAccessManager>()>;

    explicit HttpClient(Clock& clock = Clock::system());
    HttpClient(Clock& clock, QNetworkAccessManager& network);

    // A manager of its own per call: by default proxies from the environment and transparent
    // decompression.
    static HttpClient perCall(Clock& clock = Clock::system(), NetworkMaker make = {});

    // Throws RefusedRequestError before sending anything, HttpNetworkError or
    // HttpTimeoutError when no complete reply came.
    QCoro::Task<HttpResponse> send(HttpRequest request) const;

    // Whether a URL may be used: https, or http to this machine.
    static bool isAllowed(const QUrl& url);

    Clock& clock() const { return clock_; }

  private:
    Clock& clock_;
    QPointer<QNetworkAccessManager> network_;
    // Set: each call gets a manager of its own from it.
    NetworkMaker perCall_;
};

}  // namespace vg
