#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>

#include "core/errors.h"
#include "platform/http_client.h"
#include "platform/urls.h"

namespace vg {

// An id meant for a database path is not a single key: it would address another node.
class InvalidDatabaseKeyError : public ArgumentError {
  public:
    using ArgumentError::ArgumentError;
};

// The realtime database over its REST interface, as the application reads and writes it:
// "<databaseUrl><key>/<key>….json?auth=<token>" with the header "Content-Type:
// application/json". Every key of a path (the fixed names and the ids that came from the cloud
// alike) must be one database key, and is percent-encoded; a path with a key that is not one
// fails before anything is sent.
//
// Every request ends when nothing has moved for `stallTimeout` on the client's clock (no
// connection made, no byte sent or received), and at the latest after `overallTimeout`; it
// then fails with HttpTimeoutError: whoever waits on a read (a refresh the user started, a
// switch of organisation, the sign-in's fetch of the user) gets on, and a poll that hangs has
// ended before the next one starts. A reply that keeps arriving on a slow link is read to its
// end.
class CloudDatabase {
  public:
    // Twice the client's 10-s connect limit without a byte; under the lists' 30-s
    // poll interval, so that a poll without any answer has ended before the next one starts.
    static constexpr std::chrono::seconds stallTimeout{20};
    // A bound for a server that keeps a request alive with a byte now and then: without it
    // such a read would hold its list for good, as no poll reads a list while a read of it is
    // under way. Far above what a healthy slow link needs for the largest list (half a megabyte
    // of athletes arrives in it at 2 KB/s).
    static constexpr std::chrono::minutes overallTimeout{5};

    CloudDatabase(Urls urls, HttpClient http) : urls_(std::move(urls)), http_(std::move(http)) {}

    // The same database whose requests are the owner's: they are aborted when it is
    // destroyed first (see HttpRequest::owner), and once it is gone none is sent: each fails
    // at once as a cancelled one (HttpNetworkError).
    CloudDatabase ownedBy(QObject& owner) const {
        CloudDatabase owned = *this;
        owned.owned_ = true;
        owned.owner_ = &owner;
        return owned;
    }

    // The object its requests are owned by; none when not owned or gone.
    QObject* owner() const { return owner_.data(); }

    QCoro::Task<HttpResponse> get(QStringList path, QString token) const;
    // A node that everyone may read: no token is sent.
    QCoro::Task<HttpResponse> getPublic(QStringList path) const;
    QCoro::Task<HttpResponse> put(QStringList path, QByteArray jsonBody, QString token) const;

    // What it was made with; the cloud functions go through the same client.
    const Urls& urls() const { return urls_; }
    const HttpClient& http() const { return http_; }

    // The URL of a path. Throws InvalidDatabaseKeyError.
    QUrl url(const QStringList& path, const QString& token) const;

    // One key: not empty, none of / . # $ [ ] and no control characters.
    static bool isKey(const QString& text);

  private:
    // Without a token: no "auth" query.
    QUrl urlFor(const QStringList& path, const std::optional<QString>& token) const;
    HttpRequest request(QByteArray method, const QStringList& path,
                        const std::optional<QString>& token) const;

    Urls urls_;
    HttpClient http_;
    bool owned_ = false;
    QPointer<QObject> owner_;
};

}  // namespace vg
