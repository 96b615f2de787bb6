/*
 * Downloads one raw-force CSV file of the active organisation from cloud storage. fetchSignedIn
 * obtains the ID token and hands it to fetch, which checks the path, sends the request and returns
 * the body. A refused path, a failed token or request, a status other than 200 and an oversized
 * body all surface as RawCsvFetchError.
 */
#include "account/raw_csv_storage.h"

#include <QUrl>

#include "account/auth_provider_interface.h"

namespace vg {

namespace {

bool isRawCsvUploadFolder(const QString& folder) {
    return folder == u"single_jumps_raw_data" || folder == u"isometric_trials_raw_data" ||
           folder == u"pogo_jumps_raw_data";
}

// A plain storage key: not empty, not "." or "..", none of / # $ [ ] and no control characters.
bool isPlainStorageSegment(const QString& part) {
    if (part.isEmpty() || part == u"." || part == u"..")
        return false;
    for (const QChar c : part) {
        if (c.category() == QChar::Other_Control || c == u'/' || c == u'#' || c == u'$' ||
            c == u'[' || c == u']')
            return false;
    }
    return true;
}

}  // namespace

RawCsvFetchError::RawCsvFetchError(const QString& cause)
    : std::runtime_error(("Error fetching CSV file: " + cause).toStdString()) {}

// For the active organisation org1 this accepts
// organisations/org1/athletes/a1/single_jumps_raw_data/t1.csv, which splits into six parts. A
// leading or doubled slash gives an empty part, and the path is refused.
bool RawCsvStorage::isAllowedPath(const QString& path, const QString& activeOrganisation) {
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() != 6 || activeOrganisation.isEmpty())
        return false;
    for (const QString& part : parts)
        if (!isPlainStorageSegment(part))
            return false;
    // The size test refuses a bare ".csv", which has exactly 4 characters.
    return parts[0] == u"organisations" && parts[1] == activeOrganisation &&
           parts[2] == u"athletes" && isRawCsvUploadFolder(parts[4]) &&
           parts[5].endsWith(QStringLiteral(".csv")) && parts[5].size() > 4;
}

QCoro::Task<std::string> RawCsvStorage::fetch(QString path, QString activeOrganisation,
                                              QString token) const {
    // Checked before the request is built, so the token is not sent for a refused path.
    if (!isAllowedPath(path, activeOrganisation))
        throw RawCsvFetchError(
            QStringLiteral("the storage path is not a raw-data file of the "
                           "active organisation"));
    HttpRequest request;
    // Percent-encoding turns each slash of the path into %2F, so the whole path travels as a
    // single URL segment.
    request.url =
        QUrl(Urls::join(urls_.storageUrl(), QString::fromLatin1(QUrl::toPercentEncoding(path))),
             QUrl::StrictMode);
    request.headers.append({"Authorization", "Bearer " + token.toUtf8()});
    request.timeout = timeout;
    request.stallTimeout = stallTimeout;
    HttpResponse response;
    try {
        response = co_await http_.send(request);
    } catch (const std::exception& error) {
        throw RawCsvFetchError(QString::fromUtf8(error.what()));
    }
    if (response.statusCode != 200)
        throw RawCsvFetchError(QStringLiteral("status %1").arg(response.statusCode));
    if (response.body.size() > maxBodyBytes)
        throw RawCsvFetchError(QStringLiteral("the file is larger than 64 MB"));
    co_return response.body.toStdString();
}

// The storage is taken by value so that the coroutine owns it across both waits; auth is only a
// reference and must outlive the wait for the token.
QCoro::Task<std::string> RawCsvStorage::fetchSignedIn(RawCsvStorage storage,
                                                      AuthProviderInterface& auth,
                                                      QString activeOrganisation, QString path) {
    QString token;
    try {
        token = co_await auth.getIdToken();
    } catch (const std::exception& error) {
        throw RawCsvFetchError(QString::fromUtf8(error.what()));
    }
    auto csv = co_await storage.fetch(std::move(path), std::move(activeOrganisation), token);
    co_return csv;
}

}  // namespace vg
