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

int SentRequests::unsent(const QString& pathPart) const {
    return static_cast<int>(std::count_if(unsent_.begin(), unsent_.end(), [&](const auto& reply) {
        return reply && !reply->isFinished() && reply->url().path().contains(pathPart);
    }));
}

bool SentRequests::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &client_ && event->type() == QEvent::ChildAdded) {
        // The reply is still being made; it is connected to once made. Its own report of the
        // request leaving is posted later than this call, so none is missed.
        QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
        QMetaObject::invokeMethod(
            this,
            [this, child] {
                unsent_.removeIf([](const auto& reply) { return reply.isNull(); });
                auto* reply = qobject_cast<QNetworkReply*>(child.data());
                if (reply == nullptr)
                    return;
                unsent_.append(reply);
                // Qt sends a request again by itself when its kept-alive connection turns
                // out closed, and reports it sent once more: one request is counted once.
                connect(reply, &QNetworkReply::requestSent, this, [this, reply] {
                    if (unsent_.removeOne(reply))
                        paths_.append(reply->url().path());
                });
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vg::test
