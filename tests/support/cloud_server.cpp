/*
 * Runs one cloud server per object and turns its port and keys into the addresses a client needs.
 * The constructor fills the options from the temporary folder and the seed, then creates the
 * server; every later call forwards to it. Faults, logs and crash events therefore belong to this
 * one server and are gone with it.
 */
#include "support/cloud_server.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <stdexcept>

#include "support/qt_application.h"

namespace vg::test {

CloudServer::CloudServer(Clock& clock, const QString& seedFile) {
    // The Qt application has to exist before the server, whose sockets and events depend on it.
    qtApplication();
    cloud::ServerOptions options;
    options.dataDir = dataDir_.path();
    options.seedFile = seedFile;
    options.keepRequestLog = true;
    // The tests' own seeds ask for as few; the demo seed's count would make each sign-in and
    // each seeding cost the tests more than all else they run.
    options.passwordIterations = 1000;
    server_ = std::make_unique<cloud::Server>(clock, options);
}

CloudServer::~CloudServer() = default;

QString CloudServer::seed(const QString& fileName) {
    return QDir(QString::fromUtf8(VG_TEST_CLOUD_SEEDS)).filePath(fileName);
}

QString CloudServer::seedWithTokensLasting(const QString& seedFile, const QTemporaryDir& folder,
                                           std::chrono::seconds lifetime) {
    QFile base(seedFile);
    if (!base.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read the seed " + seedFile.toStdString());
    // A file that is not a JSON object yields an empty one here, so the result would hold nothing
    // but the lifetime setting.
    QJsonObject seed = QJsonDocument::fromJson(base.readAll()).object();
    QJsonObject settings = seed["settings"].toObject();
    settings["token_lifetime_seconds"] = qint64(lifetime.count());
    // toObject() gave a copy, so the changed settings must be put back or the seed keeps its old
    // lifetime.
    seed["settings"] = settings;
    // The name is fixed: a second call with the same folder overwrites the first seed.
    const QString path = folder.filePath(QStringLiteral("short_tokens.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(seed).toJson()) < 0)
        throw std::runtime_error("Cannot write the seed " + path.toStdString());
    return path;
}

QString CloudServer::defaultSeed() {
    return seed(QStringLiteral("basic.json"));
}

QUrl CloudServer::baseUrl() const {
    return server_->baseUrl();
}

QString CloudServer::identityUrl() const {
    return baseUrl().toString() + "/identity/v1/";
}

QString CloudServer::tokenUrl() const {
    return baseUrl().toString() + "/token/v1/";
}

QString CloudServer::databaseUrl() const {
    return baseUrl().toString() + "/db/";
}

QString CloudServer::functionsUrl() const {
    return baseUrl().toString() + "/functions/";
}

QString CloudServer::storageUrl() const {
    return baseUrl().toString() + "/storage/o/";
}

QString CloudServer::apiKey() const {
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
    return server_->apiKeys().value(0);
}

QString CloudServer::crashDsn(const QString& project) const {
    const QString key = server_->crashKeys().value(0, QStringLiteral("no-crash-key"));
    return QStringLiteral("http://%1@127.0.0.1:%2/%3").arg(key).arg(server_->port()).arg(project);
}

QJsonArray CloudServer::crashEvents() const {
    return server_->crashEvents();
}

QJsonArray CloudServer::requestLog() const {
    return server_->requestLog();
}

void CloudServer::addFault(const QJsonObject& rule) {
    server_->addFaults(rule);
}

void CloudServer::clearFaults() {
    server_->clearFaults();
}

// Compares totals, not single replies: with two replies under way that hold 300 and 200 unread
// bytes, the server must report 2 replies and 500 sent bytes. Replies are found as children of
// their manager, and finished ones don't count.
bool CloudServer::clientHoldsSlowReplies(const QNetworkAccessManager& client,
                                         const QString& pathPart) const {
    int underway = 0;
    qint64 held = 0;
    for (const QNetworkReply* reply : client.findChildren<QNetworkReply*>()) {
        if (!reply->isFinished() && reply->url().path().contains(pathPart)) {
            ++underway;
            held += reply->bytesAvailable();
        }
    }
    const cloud::Server::SlowProgress slow = server_->slowReplies(pathPart.toUtf8());
    return underway == slow.replies && held == slow.sentBytes;
}

}  // namespace vg::test
