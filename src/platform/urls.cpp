/*
 * Settles the slashes of the configured bases once, at construction, so that the getters can hand
 * out references to finished strings.
 */
#include "platform/urls.h"

namespace vg {

namespace {

QString withTrailingSlash(QString url) {
    // An empty URL stays empty; otherwise an unset base would turn into "/".
    if (!url.isEmpty() && !url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

QString withoutTrailingSlashes(QString url) {
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

}  // namespace

// The identity, token and storage URLs are kept exactly as configured.
Urls::Urls(const BuildSettings& settings)
    : identityUrl_(settings.identityUrl),
      tokenUrl_(settings.tokenUrl),
      databaseUrl_(withTrailingSlash(settings.databaseUrl)),
      functionsBaseUrl_(withoutTrailingSlashes(settings.functionsBaseUrl)),
      storageUrl_(settings.storageUrl),
      cloudUrl_(withTrailingSlash(settings.cloudUrl)) {}

QString Urls::getFunctionUrl(const QString& functionName) const {
    return join(functionsBaseUrl_, functionName);
}

// Slashes are trimmed only where the two parts meet: "base//" and "/a/b/" give "base/a/b/". An
// empty path gives "base/".
QString Urls::join(const QString& base, const QString& path) {
    qsizetype start = 0;
    while (start < path.size() && path[start] == QLatin1Char('/'))
        ++start;
    return withoutTrailingSlashes(base) + QLatin1Char('/') + path.mid(start);
}

}  // namespace vg
