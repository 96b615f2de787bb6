#include "support/sent_requests.h"

#include <QChildEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <algorithm>

#include "platform/proxy_http_client.h"

namespace vg::test {

SentRequests::SentRequests(QNetworkAccessManager& client) : client_(client) {
    client_.installEventFilter(this);
}

SentRequests::SentRequests() : SentRequests(ProxyHttpClient::client()) {}

SentRequests::~SentRequests() {
    client_.removeEventFilter(this);
}

int SentRequests::count(const QString& pathPart) const {
    return static_cast<int>(paths_.filter(pathPart).size());
}

int SentRequests::waiting(const QString& pathPart,
                          const std::function<bool(const Watched&)>& which) const {
    return static_cast<int>(std::count_if(watched_.begin(), watched_.end(), [&](const Watched& w) {
        return w.reply && !w.reply->isFinished() && which(w) &&
               w.reply->url().path().contains(pathPart);
    }));
}

int SentRequests::unsent(const QString& pathPart) const {
    return waiting(pathPart, [](const Watched& w) { return !w.requestSent; });
}

int SentRequests::bodiesGoing(const QString& pathPart) const {
    return waiting(pathPart, [](const Watched& w) { return w.requestSent && w.bodyGoing; });
}

SentRequests::Watched* SentRequests::watched(const QNetworkReply* reply) {
    const auto found = std::find_if(watched_.begin(), watched_.end(),
                                    [reply](const Watched& w) { return w.reply == reply; });
    return found == watched_.end() ? nullptr : &*found;
}

void SentRequests::watch(QNetworkReply* reply) {
    watched_.removeIf([](const Watched& w) { return w.reply.isNull() || w.reply->isFinished(); });
    watched_.append({reply});
    // Qt sends a request again by itself when its kept-alive connection turns out closed, and
    // reports it sent once more: one request is counted once.
    connect(reply, &QNetworkReply::requestSent, this, [this, reply] {
        Watched* w = watched(reply);
        if (w == nullptr || w->requestSent)
            return;
        w->requestSent = true;
        paths_.append(reply->url().path());
    });
    // The body's last report is never held back by Qt, whatever the request's attributes.
    connect(reply, &QNetworkReply::uploadProgress, this, [this, reply](qint64 sent, qint64 total) {
        if (Watched* w = watched(reply))
            w->bodyGoing = total > 0 && sent < total;
    });
}

bool SentRequests::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &client_ && event->type() == QEvent::ChildAdded) {
        // The reply is still being made; it is connected to once made. Its own reports of the
        // request leaving are posted later than this call, so none is missed.
        QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
        QMetaObject::invokeMethod(
            this,
            [this, child] {
                if (auto* reply = qobject_cast<QNetworkReply*>(child.data()))
                    watch(reply);
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vg::test
