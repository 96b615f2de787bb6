#pragma once

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QString>
#include <memory>

#include "cloud_http.h"
#include "support/cloud_server.h"
#include "support/manual_clock.h"

namespace vg::test {

// Tokens of a signed-in user.
struct Session {
    QString uid;
    QByteArray idToken;
    QString refreshToken;
};

// A fresh server on the basic test seed and a manual clock for every test.
class CloudTest : public testing::Test {
  protected:
    CloudTest() : server_(std::make_unique<CloudServer>(clock_)) {}

    CloudServer& server() { return *server_; }
    ManualClock& clock() { return clock_; }
    CloudHttp& http() { return http_; }

    // The basic seed's users by their short name: "owner", "coach", "athlete", "admin",
    // "other" (owner of the second organisation), "lonely" (no organisation).
    Session signIn(const QString& who);
    HttpResult signInWith(const QByteArray& body, const QString& key);

    QString dbUrl(const QString& path, const QByteArray& token = {}) const;
    HttpResult callFunction(const QString& name, const QJsonObject& data, const QByteArray& token);

    // The same token with "alg":"none" and no signature.
    static QByteArray unsignedToken(const QByteArray& token);
    // The token with its subject changed to `uid`, keeping the original signature.
    static QByteArray withSubject(const QByteArray& token, const QString& uid);

  private:
    ManualClock clock_;
    std::unique_ptr<CloudServer> server_;
    CloudHttp http_;
};

}  // namespace vg::test
