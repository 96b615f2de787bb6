#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "core/errors.h"
#include "platform/http_client.h"
#include "platform/urls.h"

namespace vg {

// An id meant for a database path is not a single key: it would address another node.
class InvalidDatabaseKeyError : public ArgumentError {
  public:
    using ArgumentError::ArgumentError;
};

// The realtime database over its REST interface, as the organisation side reads and writes
// it: "<databaseUrl><key>/<key>….json?auth=<token>" with the header "Content-Type:
// application/json", without a time limit of its own. Every key of a path (the fixed names and
// the ids that came from the cloud alike) must be one database key, and is percent-encoded;
// a path with a key that is not one fails before anything is sent.
class CloudDatabase {
  public:
    CloudDatabase(Urls urls, HttpClient http) : urls_(std::move(urls)), http_(std::move(http)) {}

    // The same database whose requests are the owner's: they are aborted when it is
    // destroyed first (see HttpRequest::owner). The owner must outlive the copy's use.
    CloudDatabase ownedBy(QObject& owner) const {
        CloudDatabase owned = *this;
        owned.owner_ = &owner;
        return owned;
    }

    QCoro::Task<HttpResponse> get(QStringList path, QString token) const;
    QCoro::Task<HttpResponse> put(QStringList path, QByteArray jsonBody, QString token) const;

    // What it was made with; the cloud functions go through the same client.
    const Urls& urls() const { return urls_; }
    const HttpClient& http() const { return http_; }

    // The URL of a path. Throws InvalidDatabaseKeyError.
    QUrl url(const QStringList& path, const QString& token) const;

    // One key: not empty, none of / . # $ [ ] and no control characters.
    static bool isKey(const QString& text);

  private:
    HttpRequest request(QByteArray method, const QStringList& path, const QString& token) const;

    Urls urls_;
    HttpClient http_;
    QObject* owner_ = nullptr;
};

}  // namespace vg
