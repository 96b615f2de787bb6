#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <stdexcept>
#include <string>

#include "platform/http_client.h"
#include "platform/urls.h"

namespace vg {

class AuthProviderInterface;

// A raw-force CSV could not be fetched; the text reads "Error fetching CSV file: <cause>".
class RawCsvFetchError : public std::runtime_error {
  public:
    explicit RawCsvFetchError(const QString& cause);
};

// Reads a result's raw-force CSV from cloud storage by its stored path. The path came from the
// cloud, so only the shape the upload writes is fetched:
// "organisations/<active organisation>/athletes/<id>/<upload folder>/<name>.csv", each part a
// plain key; it goes out as one percent-encoded object name behind the configured storage base,
// with the token in the Authorization header only, time limits and a cap on the body.
class RawCsvStorage {
  public:
    static constexpr qsizetype maxBodyBytes = 64LL * 1024 * 1024;
    // A download ends once nothing has arrived for `stallTimeout`, and at the latest after
    // `timeout`: a long recording's file on a slow link is read to its end (64 MB at 100 KB/s
    // takes 11 minutes), one from a link that has died ends soon.
    static constexpr std::chrono::seconds stallTimeout{20};
    static constexpr std::chrono::minutes timeout{15};

    RawCsvStorage(Urls urls, HttpClient http) : urls_(std::move(urls)), http_(std::move(http)) {}

    // Throws RawCsvFetchError (also for a refused path, before any request).
    QCoro::Task<std::string> fetch(QString path, QString activeOrganisation, QString token) const;

    // Fetches with the signed-in user's token and the active organisation at the time of the
    // call (the comparison dialog's fetcher).
    static QCoro::Task<std::string> fetchSignedIn(RawCsvStorage storage,
                                                  AuthProviderInterface& auth,
                                                  QString activeOrganisation, QString path);

    // Whether a stored path has the upload's shape under the active organisation.
    static bool isAllowedPath(const QString& path, const QString& activeOrganisation);

  private:
    Urls urls_;
    HttpClient http_;
};

}  // namespace vg
