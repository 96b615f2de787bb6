#include "platform/http_client.h"

#include <QHostAddress>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <memory>

#include "platform/completion.h"
#include "platform/environment_proxy_factory.h"
#include "platform/proxy_http_client.h"

namespace vg {

namespace {

// What ended a reply early, besides the network itself.
struct ReplyWatch {
    bool sent = false;  // the connect limit no longer applies
    bool connectTimedOut = false;
    bool timedOut = false;
};

QString reasonOf(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
            return QStringLiteral("Connection refused");
        case QNetworkReply::RemoteHostClosedError:
            return QStringLiteral("Connection closed by the server");
        case QNetworkReply::HostNotFoundError:
            return QStringLiteral("Host not found");
        case QNetworkReply::TimeoutError:
            return QStringLiteral("Connection timed out");
        case QNetworkReply::OperationCanceledError:
            return QStringLiteral("Request cancelled");
        case QNetworkReply::SslHandshakeFailedError:
            return QStringLiteral("Secure connection failed");
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            return QStringLiteral("Network unavailable");
        case QNetworkReply::TooManyRedirectsError:
            return QStringLiteral("Too many redirects");
        case QNetworkReply::InsecureRedirectError:
            return QStringLiteral("Redirect to an insecure address refused");
        case QNetworkReply::ProxyConnectionRefusedError:
            return QStringLiteral("Proxy refused the connection");
        case QNetworkReply::ProxyConnectionClosedError:
            return QStringLiteral("Proxy closed the connection");
        case QNetworkReply::ProxyNotFoundError:
            return QStringLiteral("Proxy not found");
        case QNetworkReply::ProxyTimeoutError:
            return QStringLiteral("Proxy timed out");
        case QNetworkReply::ProxyAuthenticationRequiredError:
            return QStringLiteral("Proxy needs authentication");
        default:
            return QStringLiteral("Network failure");
    }
}

QString nameOf(QNetworkReply::NetworkError error) {
    const char* key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return key != nullptr ? QString::fromLatin1(key) : QString::number(int(error));
}

// Errors below the content errors are the network's and the proxy's: no (complete) reply.
bool isNetworkFailure(QNetworkReply::NetworkError error) {
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

bool isLoopback(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString seconds(std::chrono::milliseconds duration) {
    return QString::number(double(duration.count()) / 1000.0);
}

// The client's clock as what hangs on a reply holds it. A reply may outlive the clock: an aborted
// one still reports its socket's progress until it is deleted, and a clock may go before a
// request that nothing ended (a test's). A report that comes then reads no time and waits for
// nothing.
class HeldClock {
  public:
    explicit HeldClock(Clock& clock) : clock_(clock), lifetime_(clock.lifetime()) {}

    // The clock; none once it is gone.
    Clock* get() const { return lifetime_.expired() ? nullptr : &clock_; }

  private:
    Clock& clock_;
    std::weak_ptr<const void> lifetime_;
};

// Aborts a reply once nothing has moved for the limit, counted from the request's start: more of
// the request's body sent than before, the reply's header or a piece of its body each start the
// count again. A request that Qt sends again by itself (its kept-alive connection had closed)
// moves nothing new until it passes what the first attempt sent, so the resend never puts the
// limit off. One call waits on the clock at a time; one that falls due before the limit has
// passed since the last progress waits for the rest. A child of the reply; its connections and
// its waiting call end with it.
class StallLimit : public QObject {
  public:
    StallLimit(Clock& clock, QNetworkReply& reply, std::chrono::milliseconds limit)
        : QObject(&reply),
          clock_(clock),
          reply_(reply),
          limit_(limit),
          lastProgress_(clock.steadyTime()) {
        const auto progressed = [this] {
            if (Clock* clock = clock_.get())
                lastProgress_ = clock->steadyTime();
        };
        connect(&reply, &QNetworkReply::uploadProgress, this, [this, progressed](qint64 sent) {
            if (sent <= mostSent_)
                return;
            mostSent_ = sent;
            progressed();
        });
        connect(&reply, &QNetworkReply::metaDataChanged, this, progressed);
        connect(&reply, &QNetworkReply::readyRead, this, progressed);
        checkAfter(limit);
    }

    bool ranOut() const { return ranOut_; }

  private:
    void checkAfter(std::chrono::milliseconds delay) {
        Clock* clock = clock_.get();
        if (clock == nullptr)
            return;
        clock->callAfter(delay, this, [this, clock] {
            if (reply_.isFinished())
                return;
            const std::chrono::milliseconds quiet = clock->steadyTime() - lastProgress_;
            if (quiet < limit_) {
                checkAfter(limit_ - quiet);
                return;
            }
            ranOut_ = true;
            reply_.abort();
        });
    }

    const HeldClock clock_;
    QNetworkReply& reply_;
    const std::chrono::milliseconds limit_;
    std::chrono::milliseconds lastProgress_;
    qint64 mostSent_ = 0;
    bool ranOut_ = false;
};

// Ends a request whose body stops going or whose answer is late (HttpRequest::UploadLimits).
// While the body goes, more of it than before (or, without a body, the request being sent)
// starts the silence count again; once all of it has gone, the answer's count starts, from the
// body's arrival allowance at the earliest. One call waits on the clock at a time for each
// count. A child of the reply; its connections and its waiting calls end with it.
class UploadLimit : public QObject {
  public:
    enum class Outcome { none, stalled, answerLate };

    UploadLimit(Clock& clock, QNetworkReply& reply, const HttpRequest::UploadLimits& limits,
                bool hasBody)
        : QObject(&reply),
          clock_(clock),
          reply_(reply),
          limits_(limits),
          start_(clock.steadyTime()),
          lastProgress_(start_) {
        if (hasBody) {
            connect(&reply, &QNetworkReply::uploadProgress, this,
                    [this](qint64 sent, qint64 total) {
                        Clock* clock = clock_.get();
                        if (gone_ || sent <= mostSent_ || clock == nullptr)
                            return;
                        mostSent_ = sent;
                        lastProgress_ = clock->steadyTime();
                        if (total > 0 && sent >= total)
                            bodyGone();
                    });
        } else {
            connect(&reply, &QNetworkReply::requestSent, this, [this] {
                if (!gone_)
                    bodyGone();
            });
        }
        checkSendingAfter(limits_.stall);
    }

    Outcome outcome() const { return outcome_; }

  private:
    void checkSendingAfter(std::chrono::milliseconds delay) {
        Clock* clock = clock_.get();
        if (clock == nullptr)
            return;
        clock->callAfter(delay, this, [this, clock] {
            if (gone_ || reply_.isFinished())
                return;
            const std::chrono::milliseconds quiet = clock->steadyTime() - lastProgress_;
            if (quiet < limits_.stall) {
                checkSendingAfter(limits_.stall - quiet);
                return;
            }
            end(Outcome::stalled);
        });
    }

    void bodyGone() {
        gone_ = true;
        Clock* clock = clock_.get();
        if (clock == nullptr)
            return;
        const std::chrono::milliseconds now = clock->steadyTime();
        const std::chrono::milliseconds from = std::max(now, start_ + limits_.arrival);
        clock->callAfter(from + limits_.answer - now, this, [this] {
            if (!reply_.isFinished())
                end(Outcome::answerLate);
        });
    }

    void end(Outcome outcome) {
        outcome_ = outcome;
        reply_.abort();
    }

    const HeldClock clock_;
    QNetworkReply& reply_;
    const HttpRequest::UploadLimits limits_;
    const std::chrono::milliseconds start_;
    std::chrono::milliseconds lastProgress_;
    qint64 mostSent_ = 0;
    bool gone_ = false;
    Outcome outcome_ = Outcome::none;
};

}  // namespace

HttpNetworkError::HttpNetworkError(QString reason, QString systemText)
    : std::runtime_error(
          (reason + QStringLiteral(" (") + systemText + QStringLiteral(")")).toStdString()),
      reason_(std::move(reason)),
      systemText_(std::move(systemText)) {}

HttpClient::HttpClient(Clock& clock) : HttpClient(clock, ProxyHttpClient::client()) {}

HttpClient::HttpClient(Clock& clock, QNetworkAccessManager& network)
    : clock_(clock), network_(&network) {}

HttpClient HttpClient::perCall(Clock& clock, NetworkMaker make) {
    HttpClient client(clock, ProxyHttpClient::client());
    client.network_.clear();
    client.perCall_ = make ? std::move(make) : [] {
        auto network = std::make_unique<QNetworkAccessManager>();
        // The manager takes ownership of the factory.
        network->setProxyFactory(new EnvironmentProxyFactory());
        return network;
    };
    return client;
}

bool HttpClient::isAllowed(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && isLoopback(url.host()));
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) const {
    if (!isAllowed(request.url))
        throw RefusedRequestError(
            "Refused to send a request: the address is not https and not on this machine");
    // A manager of the call's own goes once the call has ended (later: the call resumes from
    // one of its reply's signals).
    const auto deleteLater = [](QNetworkAccessManager* network) { network->deleteLater(); };
    std::unique_ptr<QNetworkAccessManager, decltype(deleteLater)> own(nullptr, deleteLater);
    if (perCall_)
        own.reset(perCall_().release());
    QNetworkAccessManager* const network = own ? own.get() : network_.data();
    if (network == nullptr)
        throw StateError("The network client is gone");

    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    if (!own)
        networkRequest.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute,
                                    static_cast<int>(idleTimeout.count()));
    // Qt holds back all but one report of upload progress in 100 ms of real time; the limits
    // that count it run on the client's clock, which need not move with real time.
    if (request.stallTimeout || request.upload)
        networkRequest.setAttribute(QNetworkRequest::EmitAllUploadProgressSignalsAttribute, true);
    // Without a body, no upload device: Qt 6.4 never reports a request with an empty upload
    // device as sent, which would leave the connect limit running.
    QNetworkReply* reply =
        request.body.isEmpty()
            ? network->sendCustomRequest(networkRequest, request.method)
            : network->sendCustomRequest(networkRequest, request.method, request.body);

    auto watch = std::make_shared<ReplyWatch>();
    Completion<bool> finished;
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [finished] { finished.complete(true); });

    // The connect limit: from the socket's first connect until the request is on its way.
    Clock& clock = clock_;
    QMetaObject::Connection connecting;
    if (!own) {
        connecting = QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply,
                                      [held = HeldClock(clock), reply, watch] {
                                          Clock* const clock = held.get();
                                          if (watch->sent || clock == nullptr)
                                              return;
                                          clock->callAfter(connectTimeout, reply, [reply, watch] {
                                              if (watch->sent || reply->isFinished())
                                                  return;
                                              watch->connectTimedOut = true;
                                              reply->abort();
                                          });
                                      });
    }
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [watch] { watch->sent = true; });
    // The sender gone: nothing waits for the reply any more.
    if (request.owner != nullptr)
        QObject::connect(request.owner, &QObject::destroyed, reply, [reply] { reply->abort(); });
    // The caller's limit on silence.
    QPointer<StallLimit> stall;
    if (request.stallTimeout)
        stall = new StallLimit(clock, *reply, *request.stallTimeout);
    // The caller's limits on sending the body and on the answer to it.
    QPointer<UploadLimit> upload;
    if (request.upload)
        upload = new UploadLimit(clock, *reply, *request.upload, !request.body.isEmpty());
    // The caller's limit on the whole request.
    if (request.timeout) {
        clock.callAfter(*request.timeout, reply, [reply, watch] {
            if (reply->isFinished())
                return;
            watch->timedOut = true;
            reply->abort();
        });
    }

    co_await finished;
    // An aborted reply may still report its socket's progress before it is deleted; nothing of
    // this request acts on that any more (the clock may be gone by then).
    QObject::disconnect(connecting);
    const bool stalled = stall && stall->ranOut();
    delete stall.data();
    const UploadLimit::Outcome uploadOutcome =
        upload ? upload->outcome() : UploadLimit::Outcome::none;
    delete upload.data();
    reply->deleteLater();

    if (watch->timedOut)
        throw HttpTimeoutError("No reply within " + seconds(*request.timeout).toStdString() + " s");
    if (stalled)
        throw HttpTimeoutError("Nothing received for " +
                               seconds(*request.stallTimeout).toStdString() + " s");
    if (uploadOutcome == UploadLimit::Outcome::stalled)
        throw HttpTimeoutError("Nothing sent for " + seconds(request.upload->stall).toStdString() +
                               " s");
    if (uploadOutcome == UploadLimit::Outcome::answerLate)
        throw HttpTimeoutError("No reply within " + seconds(request.upload->answer).toStdString() +
                               " s after the request was sent");
    if (watch->connectTimedOut)
        throw HttpNetworkError(
            QStringLiteral("Connection timed out"),
            QStringLiteral("no connection within %1 s").arg(seconds(connectTimeout)));
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isNetworkFailure(error) || !status.isValid() || status.toInt() <= 0)
        throw HttpNetworkError(reasonOf(error), nameOf(error));
    co_return HttpResponse{status.toInt(), reply->readAll()};
}

}  // namespace vg
