#pragma once

#include <QString>

#include "platform/build_settings.h"

namespace vg {

// The cloud's base URLs of this run, taken from the build settings, and the one way to put a
// path behind them: every join has exactly one "/" between base and path, whether the base
// ends with one and the path starts with one or not (a doubled slash is a different path to
// the server).
class Urls {
  public:
    Urls() = default;
    explicit Urls(const BuildSettings& settings);

    // The versioned bases of the identity and secure-token services.
    const QString& identityUrl() const { return identityUrl_; }
    const QString& tokenUrl() const { return tokenUrl_; }
    // The realtime database, ending with "/".
    const QString& databaseUrl() const { return databaseUrl_; }
    // The cloud functions, without a trailing "/".
    const QString& functionsBaseUrl() const { return functionsBaseUrl_; }
    const QString& storageUrl() const { return storageUrl_; }
    // The web portal, ending with "/".
    const QString& cloudUrl() const { return cloudUrl_; }

    // The URL of one cloud function: the functions base, "/" and the name. Every cloud
    // function client (saving, serial numbers, calibration records) builds its URL here.
    QString getFunctionUrl(const QString& functionName) const;

    // base + "/" + path with exactly one slash between them.
    static QString join(const QString& base, const QString& path);

  private:
    QString identityUrl_;
    QString tokenUrl_;
    QString databaseUrl_;
    QString functionsBaseUrl_;
    QString storageUrl_;
    QString cloudUrl_;
};

}  // namespace vg
