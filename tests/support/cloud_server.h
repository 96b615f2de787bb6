#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>
#include <memory>

#include "platform/clock.h"
#include "vg-cloud/server.h"

namespace vg::test {

// vg-cloud in-process on 127.0.0.1, on a free port, with a temporary data folder, the given
// seed and the test's clock (token times and fault delays follow it). Client tests point
// their base URLs here; the server answers through the test's event loop.
class CloudServer {
  public:
    explicit CloudServer(Clock& clock, const QString& seedFile = defaultSeed());
    ~CloudServer();

    // tests/support/cloud_seeds/basic.json: two organisations with owner, coach, linked
    // athlete and administrator, a user of the other organisation, one without organisation
    // and a disabled one (passwords in the file); fast password hashing.
    static QString defaultSeed();
    // A seed of tests/support/cloud_seeds by file name.
    static QString seed(const QString& fileName);
    // The seed with identity tokens that last `lifetime`, written into the folder; its path.
    static QString seedWithTokensLasting(const QString& seedFile, const QTemporaryDir& folder,
                                         std::chrono::seconds lifetime);

    QUrl baseUrl() const;          // http://127.0.0.1:PORT
    QString identityUrl() const;   // baseUrl + "/identity/v1/"
    QString tokenUrl() const;      // baseUrl + "/token/v1/"
    QString databaseUrl() const;   // baseUrl + "/db/"
    QString functionsUrl() const;  // baseUrl + "/functions/"
    QString storageUrl() const;    // baseUrl + "/storage/o/"
    QString apiKey() const;        // the seed's first web API key ("" when it has none)
    // "http://<crash key>@127.0.0.1:PORT/<project>" with the seed's first crash key (a key
    // the sink refuses when the seed has none).
    QString crashDsn(const QString& project = QStringLiteral("vigrant")) const;
    QJsonArray crashEvents() const;  // events received, in order
    QJsonArray requestLog() const;   // requests received, secrets redacted
    void addFault(const QJsonObject& rule);
    void clearFaults();
    // Whether the client's replies still under way to paths containing the text are those
    // that vg-cloud sends slowly, each holding every byte sent so far (the client reads a reply
    // only once it is complete). A test that moves the clock while a slow reply is under way
    // waits for this first, so that the client has seen the progress the test is about.
    bool clientHoldsSlowReplies(const QNetworkAccessManager& client, const QString& pathPart) const;

    cloud::Server& server() { return *server_; }

  private:
    QTemporaryDir dataDir_;
    std::unique_ptr<cloud::Server> server_;
};

}  // namespace vg::test
