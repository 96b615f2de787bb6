/*
 * Gives tests their requests to the fixture's own server and their altered tokens. signIn turns a
 * short user name into an e-mail and password and returns a Session; its idToken then goes into
 * dbUrl as a query parameter or into callFunction as a bearer header. Requests sent here go
 * through http_ and return once the wait for the answer ends.
 */
#include "cloud_fixture.h"

#include <map>

#include "vg-cloud/json_text.h"

namespace vg::test {

namespace {

const std::map<QString, std::pair<QString, QString>> kUsers{
    {"owner", {"owner@alpha.example", "owner-pass"}},
    {"coach", {"coach@alpha.example", "coach-pass"}},
    {"athlete", {"athlete@alpha.example", "athlete-pass"}},
    {"admin", {"admin@alpha.example", "admin-pass"}},
    {"other", {"owner@beta.example", "other-pass"}},
    {"lonely", {"lonely@example.com", "lonely-pass"}},
};

// The form in which the parts of a JWT are written, used both to read and to write them.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

}  // namespace

HttpResult CloudTest::signInWith(const QByteArray& body, const QString& key) {
    return http_.post(server_->identityUrl() + "accounts:signInWithPassword?key=" + key, body);
}

// An unknown name throws from at(). A refused sign-in only records a failure: the test goes on
// with empty strings in the Session.
Session CloudTest::signIn(const QString& who) {
    const auto& [email, password] = kUsers.at(who);
    const HttpResult reply =
        signInWith(cloud::jsonText(QJsonObject{
                       {"email", email}, {"password", password}, {"returnSecureToken", true}}),
                   server_->apiKey());
    EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
    const QJsonObject answer = reply.json().toObject();
    return {answer["localId"].toString(), answer["idToken"].toString().toLatin1(),
            answer["refreshToken"].toString()};
}

// The path must not carry a query of its own, since "?auth=" is appended to it.
QString CloudTest::dbUrl(const QString& path, const QByteArray& token) const {
    QString url = server_->databaseUrl() + path;
    if (!token.isEmpty()) {
        url += "?auth=" + QString::fromLatin1(token);
    }
    return url;
}

HttpResult CloudTest::callFunction(const QString& name, const QJsonObject& data,
                                   const QByteArray& token) {
    Headers headers;
    // An empty token sends no Authorization header at all, rather than an empty one.
    if (!token.isEmpty()) {
        headers.append({"Authorization", "Bearer " + token});
    }
    return http_.post(server_->functionsUrl() + name, cloud::jsonText(QJsonObject{{"data", data}}),
                      headers);
}

QByteArray CloudTest::unsignedToken(const QByteArray& token) {
    const QList<QByteArray> parts = token.split('.');
    const QByteArray header =
        cloud::jsonText(QJsonObject{{"alg", "none"}, {"typ", "JWT"}}).toBase64(kBase64Url);
    // The last dot stays, so "h.p.s" still has three parts, the third one empty.
    return header + '.' + parts.value(1) + '.';
}

QByteArray CloudTest::withSubject(const QByteArray& token, const QString& uid) {
    const QList<QByteArray> parts = token.split('.');
    QJsonObject payload =
        cloud::parseJsonObject(QByteArray::fromBase64(parts.value(1), kBase64Url)).value();
    payload["sub"] = uid;
    return parts.value(0) + '.' + cloud::jsonText(payload).toBase64(kBase64Url) + '.' +
           parts.value(2);
}

}  // namespace vg::test
