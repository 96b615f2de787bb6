#pragma once

#include <QHttpServer>
#include <QJsonArray>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <memory>
#include <variant>
#include <vector>

#include "platform/clock.h"
#include "vg-cloud/connection_guard.h"
#include "vg-cloud/fault_injector.h"
#include "vg-cloud/identity_service.h"
#include "vg-cloud/incoming_request.h"
#include "vg-cloud/reply.h"
#include "vg-cloud/request_log.h"

namespace vg::cloud {

class AccountTable;
class Authenticator;
class CloudStore;
class CrashSink;
class DataTree;
class DatabaseService;
class FunctionService;
class OrganisationFunctions;
class OrganisationRights;
class PendingResponse;
class RecordingTable;
class RegistryFunctions;
class RegistryTable;
class ListeningSocket;
class SlowReply;
class StorageService;
class TokenSigner;

struct ServerOptions {
    QString dataDir;              // made (owner only) when missing; refused when open to others
    QString seedFile;             // imported into a new data folder, and on reset; none: empty
    bool reset = false;           // start over: the seed again and a new signing key
    quint16 port = 0;             // 0: any free port
    bool keepRequestLog = false;  // in memory, for requestLog()
    QString requestLogFile;       // JSON lines appended here when set
    bool control = false;         // take fault rules at /_control/faults (GET, POST, DELETE)
    // PBKDF2 iterations in place of the seed's "pbkdf2_iterations", for the passwords it holds
    // in the clear and those set later; 0: the seed's. For in-process servers whose users'
    // hashing is not what is run (tests, the tour): a password costs a hundredth of the work.
    int passwordIterations = 0;
};

// vg-cloud: one HTTP server on 127.0.0.1 (never another address) that answers, by prefix,
//   /identity/v1/…  sign-in            /token/v1/token  token refresh
//   /db/…           realtime database  /functions/…     cloud functions
//   /storage/o/…    storage objects    /api/{project}/events  crash reports
// with its records in SQLite in the data folder and its times from the given clock. Bodies
// over 64 MiB are refused (413) from their declared length, before they are read; a connection
// without a complete request for 10 s is closed; at most 128 connections are open at once.
// Fault rules can make chosen requests fail. Everything runs on the thread that made the
// server, except password hashes, which run on workers while other requests are answered.
class Server : public QObject {
  public:
    // Opens (and seeds) the data folder and starts listening. Fails with CloudError.
    Server(Clock& clock, ServerOptions options, QObject* parent = nullptr);
    ~Server() override;

    quint16 port() const { return port_; }
    QUrl baseUrl() const;
    QStringList apiKeys() const;
    QStringList crashKeys() const;
    QJsonArray crashEvents() const;
    QJsonArray requestLog() const { return log_.entries(); }

    // A rule or a list of rules (FaultRule). Fails with CloudError, adding none.
    void addFaults(const QJsonValue& rules);
    void clearFaults() { faults_.clear(); }
    // The rules in force, first matched first (FaultInjector::toJson).
    QJsonArray faults() const { return faults_.toJson(); }
    // The slow replies still under way to requests whose path contains the text, and the body
    // bytes they have sent so far: a test that moves the clock waits until its client has them.
    struct SlowProgress {
        int replies = 0;
        qint64 sentBytes = 0;
    };
    SlowProgress slowReplies(const QByteArray& pathPart) const;
    // The bodies of requests whose path contains the text that a slow_request rule reads
    // slowly, still coming in: the bytes read so far and those the server would have taken by
    // now. A test that moves the clock waits until the two are equal, so that its client has
    // sent what the test is about.
    struct SlowReadProgress {
        int requests = 0;
        qint64 readBytes = 0;
        qint64 allowedBytes = 0;
    };
    SlowReadProgress slowRequests(const QByteArray& pathPart) const;

    // Answers a request as the HTTP server would, without faults.
    Reply handle(const IncomingRequest& request);

    // The records, for tests that look at or change what the server holds.
    AccountTable& accounts() { return *accounts_; }
    DataTree& tree() { return *tree_; }
    RecordingTable& recordings() { return *recordings_; }
    RegistryTable& registry() { return *registry_; }
    const TokenSigner& signer() const { return *signer_; }
    // The threads that check passwords, for tests that hold them busy.
    QThreadPool& passwordWorkers() { return passwordWorkers_; }
    const ListeningSocket& listener() const { return *listener_; }

    static constexpr qsizetype kMaxBodyBytes = 64 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kIdleTimeout{10'000};
    static constexpr int kMaxConnections = 128;
    // How long accepting pauses after accept failed (out of descriptors).
    static constexpr std::chrono::milliseconds kAcceptPause{250};

  private:
    // A request's answer, or a sign-in waiting for its password check.
    using Answer = std::variant<Reply, PasswordCheck>;

    void openDataFolder();
    void openData();
    void listen();
    void receive(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    void answer(const IncomingRequest& request, const std::shared_ptr<PendingResponse>& response);
    void checkPasswordOnWorker(PasswordCheck check, std::shared_ptr<PendingResponse> response);
    void applyFault(const FaultRule& rule, const IncomingRequest& request,
                    const std::shared_ptr<PendingResponse>& response);
    // Keeps an answer owed until the client gives up.
    void hold(const std::shared_ptr<PendingResponse>& response);
    Answer route(const IncomingRequest& request);
    Reply control(const IncomingRequest& request);

    Clock& clock_;
    ServerOptions options_;
    std::unique_ptr<CloudStore> store_;
    std::unique_ptr<AccountTable> accounts_;
    std::unique_ptr<DataTree> tree_;
    std::unique_ptr<RecordingTable> recordings_;
    std::unique_ptr<RegistryTable> registry_;
    std::unique_ptr<TokenSigner> signer_;
    std::unique_ptr<Authenticator> authenticator_;
    std::unique_ptr<OrganisationRights> rights_;
    std::unique_ptr<IdentityService> identity_;
    std::unique_ptr<DatabaseService> database_;
    std::unique_ptr<OrganisationFunctions> organisationFunctions_;
    std::unique_ptr<RegistryFunctions> registryFunctions_;
    std::unique_ptr<FunctionService> functions_;
    std::unique_ptr<StorageService> storage_;
    std::unique_ptr<CrashSink> crashSink_;
    FaultInjector faults_;
    RequestLog log_;
    // Requests that a fault holds unanswered until their clients give up.
    std::vector<std::shared_ptr<PendingResponse>> hung_;
    // Answers that a fault sends slowly, while they are under way.
    std::vector<std::shared_ptr<SlowReply>> slow_;
    QThreadPool passwordWorkers_;
    QHttpServer http_;
    ListeningSocket* listener_ = nullptr;  // owned by http_
    quint16 port_ = 0;
};

}  // namespace vg::cloud
