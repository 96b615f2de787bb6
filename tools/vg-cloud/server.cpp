/*
 * Runs the HTTP server: opens the data folder and store, listens on loopback and leads each
 * request to the service its path names. receive() copies and logs a request, then either answers
 * it or lets a matching fault rule delay, spoil or withhold the answer. route() picks the service;
 * a sign-in may come back from it as a PasswordCheck, which answer() runs on a worker and handle()
 * runs on the spot. The store and the services belong to the server's own thread, so a worker
 * hands its result back there before anything is answered.
 */
#include "vg-cloud/server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QJsonObject>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>

#include "vg-cloud/account_table.h"
#include "vg-cloud/authenticator.h"
#include "vg-cloud/cloud_error.h"
#include "vg-cloud/cloud_store.h"
#include "vg-cloud/crash_sink.h"
#include "vg-cloud/data_tree.h"
#include "vg-cloud/database_service.h"
#include "vg-cloud/function_service.h"
#include "vg-cloud/listening_socket.h"
#include "vg-cloud/organisation_functions.h"
#include "vg-cloud/organisation_rights.h"
#include "vg-cloud/pending_response.h"
#include "vg-cloud/recording_table.h"
#include "vg-cloud/registry_functions.h"
#include "vg-cloud/registry_table.h"
#include "vg-cloud/request_path.h"
#include "vg-cloud/seed_importer.h"
#include "vg-cloud/slow_reply.h"
#include "vg-cloud/storage_service.h"
#include "vg-cloud/token_signer.h"

namespace vg::cloud {

namespace {

// Methods travel as text from here on: fault rules, the log and route() all work with these names.
QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
        case QHttpServerRequest::Method::Get:
            return "GET";
        case QHttpServerRequest::Method::Put:
            return "PUT";
        case QHttpServerRequest::Method::Delete:
            return "DELETE";
        case QHttpServerRequest::Method::Post:
            return "POST";
        case QHttpServerRequest::Method::Head:
            return "HEAD";
        case QHttpServerRequest::Method::Options:
            return "OPTIONS";
        case QHttpServerRequest::Method::Patch:
            return "PATCH";
        case QHttpServerRequest::Method::Connect:
            return "CONNECT";
        case QHttpServerRequest::Method::Trace:
            return "TRACE";
        default:
            return "UNKNOWN";
    }
}

// Copied because an answer may be made after the handler has returned, when the request object is
// gone. The path stays fully encoded, so that "%2F" is still distinct from a separator when
// RequestPath splits it.
IncomingRequest copyOf(const QHttpServerRequest& request) {
    return {methodName(request.method()), request.url().path(QUrl::FullyEncoded).toUtf8(),
            request.url().query(QUrl::FullyEncoded).toUtf8(), request.headers(), request.body()};
}

// Sent by the html fault. The title says 502 whatever status the rule puts on the answer.
const QByteArray kHtmlPage =
    "<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head>\n"
    "<body><h1>Bad Gateway</h1><p>The server could not be reached.</p></body></html>\n";

// Control requests are exempt from faults; otherwise a rule that matches every path could not be
// cleared over HTTP any more.
bool isControlPath(const QByteArray& path) {
    return path.startsWith("/_control/");
}

constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOpenToOthers =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The database file is made owner-only before SQLite opens it; SQLite gives its journal files
// the database file's rights.
void createOwnerOnlyDatabase(const QString& dataDir) {
    QFile file(QDir(dataDir).filePath(QStringLiteral("cloud.sqlite")));
    // An existing file is left as it is. Otherwise opening it creates an empty file, which SQLite
    // takes as a new database, and the rights are in place from the start.
    if (!file.exists() &&
        !file.open(QIODevice::ReadWrite, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw CloudError("cannot make the database in " + dataDir.toStdString() + ": " +
                         file.errorString().toStdString());
    }
}

}  // namespace

// The order matters: openData() makes the data folder, in which the request log may lie, and
// listen() comes last, when every service a request could need exists. The worker count is half
// the ideal thread count kept within 1 and 4: 6 gives 3, 16 gives 4, and 1 gives 0, raised to 1.
Server::Server(Clock& clock, ServerOptions options, QObject* parent)
    : QObject(parent), clock_(clock), options_(std::move(options)) {
    // A few threads at most: a burst of sign-ins must not take every core from the others.
    passwordWorkers_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
    openData();
    log_.keepInMemory(options_.keepRequestLog);
    if (!options_.requestLogFile.isEmpty()) {
        log_.appendTo(options_.requestLogFile);
    }
    // No routes are registered with QHttpServer, so its handler for unmatched requests gets them
    // all and route() does the choosing.
    http_.setMissingHandler(
        [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            receive(request, std::move(responder));
        });
    listen();
}

// clear() drops the checks that have not started, and waitForDone() waits for those running, which
// use this object to post their result. Without the wait they could post to a destroyed server.
Server::~Server() {
    // A password check still running answers into this server: it ends first.
    passwordWorkers_.clear();
    passwordWorkers_.waitForDone();
}

void Server::listen() {
    ConnectionLimits limits;
    limits.maxBodyBytes = kMaxBodyBytes;
    limits.idleTimeout = kIdleTimeout;
    listener_ = new ListeningSocket(clock_, limits, kMaxConnections, kAcceptPause, &http_);
    // Asked for the speed at which to read a request's body, where 0 means unpaced. The slow
    // reading has to be settled here, as receive() runs when the body is already in.
    listener_->paceBodiesWith([this](const QByteArray& method, const QByteArray& path) {
        if (isControlPath(path)) {
            return 0;
        }
        const std::optional<FaultRule> rule = faults_.takeRequestRead(method, path);
        return rule ? rule->bytesPerSecond : 0;
    });
    // Loopback only: the server is a development and test double, never a service.
    if (!listener_->listen(QHostAddress::LocalHost, options_.port)) {
        throw CloudError("cannot listen on 127.0.0.1:" + std::to_string(options_.port) + ": " +
                         listener_->errorString().toStdString());
    }
    // QHttpServer expects a server that is listening already, so binding follows listen().
    http_.bind(listener_);
    // With port 0 in the options the system picks a free port; baseUrl() needs the real one.
    port_ = listener_->serverPort();
}

// The folder holds the signing key, the password hashes and the request log: it is the
// owner's alone. A new one is made so; one that others can read or enter is refused, and its
// rights are left as they are (they are its owner's choice, not the server's).
void Server::openDataFolder() {
    const QString& path = options_.dataDir;
    const QFileInfo folder(path);
    if (!folder.exists()) {
        // absolutePath() is the parent folder, so mkpath() makes what leads there with the usual
        // rights, and mkdir() gives the last folder its owner-only rights as it is made.
        if (!QDir().mkpath(folder.absolutePath()) || !QDir().mkdir(path, kOwnerOnly)) {
            throw CloudError("cannot make the data folder " + path.toStdString());
        }
        return;
    }
    if (!folder.isDir()) {
        throw CloudError("the data folder " + path.toStdString() + " is not a folder");
    }
    // One bit for group or others is enough to refuse: 0750 fails, 0700 passes.
    if (folder.permissions() & kOpenToOthers) {
        throw CloudError("the data folder " + path.toStdString() +
                         " is open to other users; give a new folder or make it the "
                         "owner's alone (chmod 700)");
    }
}

// Builds everything from the store upwards. Most objects keep working with those made before them,
// so the order of construction follows their needs: store, tables, signer, authenticator and
// rights, then the services.
void Server::openData() {
    openDataFolder();
    createOwnerOnlyDatabase(options_.dataDir);
    store_ = std::make_unique<CloudStore>(options_.dataDir);
    // A store already seeded keeps its data, and the seed file is not even read unless a reset is
    // asked for.
    if (options_.reset || !store_->isSeeded()) {
        if (options_.seedFile.isEmpty()) {
            // Without a seed file the store starts empty but is still marked, so that the next
            // start keeps what was stored in between.
            CloudStore::Transaction transaction(*store_);
            store_->clear();
            store_->markSeeded();
            transaction.commit();
        } else {
            SeedImporter::import(options_.seedFile, *store_, options_.passwordIterations);
        }
    }
    accounts_ = std::make_unique<AccountTable>(*store_);
    tree_ = std::make_unique<DataTree>(*store_);
    recordings_ = std::make_unique<RecordingTable>(*store_);
    registry_ = std::make_unique<RegistryTable>(*store_);
    // The project id is the audience of the tokens, so it is read after the seeding that may have
    // set it.
    signer_ = std::make_unique<TokenSigner>(
        TokenSigner::loadOrCreateKey(options_.dataDir, options_.reset), QStringLiteral("vg-cloud"),
        store_->setting(QStringLiteral("project_id"), QStringLiteral("vigrant")));
    authenticator_ = std::make_unique<Authenticator>(*signer_, *accounts_, clock_);
    rights_ = std::make_unique<OrganisationRights>(*tree_);

    // Read from the store, not the options, so that a restart without seeding keeps the values of
    // the last import. The fallbacks equal the importer's defaults, 3600 and 100000.
    IdentitySettings settings;
    settings.tokenLifetimeSeconds =
        store_->setting(QStringLiteral("token_lifetime_seconds"), QStringLiteral("3600"))
            .toLongLong();
    settings.passwordIterations =
        store_->setting(QStringLiteral("pbkdf2_iterations"), QStringLiteral("100000")).toInt();
    // The importer writes "yes" or "no"; anything but "yes" counts as off.
    settings.separateCredentialErrors =
        store_->setting(QStringLiteral("separate_credential_errors")) == u"yes";
    identity_ = std::make_unique<IdentityService>(*store_, *accounts_, *signer_, clock_, settings);
    database_ = std::make_unique<DatabaseService>(*tree_, *rights_, *authenticator_);
    organisationFunctions_ =
        std::make_unique<OrganisationFunctions>(*store_, *tree_, *recordings_, *rights_, clock_);
    registryFunctions_ = std::make_unique<RegistryFunctions>(*store_, *registry_, *rights_, clock_);
    functions_ = std::make_unique<FunctionService>(*authenticator_, *organisationFunctions_,
                                                   *registryFunctions_);
    storage_ = std::make_unique<StorageService>(*recordings_, *rights_, *authenticator_);
    crashSink_ = std::make_unique<CrashSink>(*store_, clock_);
}

QUrl Server::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_));
}

// "api" here and "crash" below are the kinds under which the importer files the seed's two key
// lists.
QStringList Server::apiKeys() const {
    return store_->keys(QStringLiteral("api"));
}

QStringList Server::crashKeys() const {
    return store_->keys(QStringLiteral("crash"));
}

QJsonArray Server::crashEvents() const {
    return crashSink_->events();
}

// Throws CloudError for rules that cannot be used; control() turns that into a 400.
void Server::addFaults(const QJsonValue& rules) {
    faults_.addJson(rules);
}

// Entry point of every request. The responder moves into a shared PendingResponse, since timers,
// workers and the lists of held and slow answers may need it after this call. Logging comes before
// the faults, so a request that gets no answer is recorded too.
void Server::receive(const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    auto response = std::make_shared<PendingResponse>(std::move(responder));
    const IncomingRequest incoming = copyOf(request);
    log_.record(incoming);
    const std::optional<FaultRule> fault =
        isControlPath(incoming.path) ? std::nullopt : faults_.take(incoming.method, incoming.path);
    if (!fault) {
        answer(incoming, response);
        return;
    }
    // The rule is chosen on arrival and only its effect waits, so the lambda takes copies of the
    // rule and the request. Until then the request has not been acted on.
    if (fault->delay.count() > 0) {
        clock_.callAfter(fault->delay, this, [this, rule = *fault, incoming, response] {
            applyFault(rule, incoming, response);
        });
        return;
    }
    applyFault(*fault, incoming, response);
}

// Carries out one rule. Where an action needs the true answer it calls handle(), which gives it at
// once, even for a sign-in, so that it can be cut, slowed or dropped here.
void Server::applyFault(const FaultRule& rule, const IncomingRequest& request,
                        const std::shared_ptr<PendingResponse>& response) {
    switch (rule.action) {
        case FaultAction::respond:
            response->send({rule.status, {{"Content-Type", rule.contentType}}, rule.body});
            return;
        // Useful with a delay: the answer is late but otherwise normal.
        case FaultAction::pass:
            response->send(handle(request));
            return;
        case FaultAction::hang:
            hold(response);
            return;
        // The request is acted on, and the client gets the head and half of the body: of 101
        // bytes, 50.
        case FaultAction::stall: {
            // The answer stays owed: the connection is held open, as a link that died keeps it.
            const Reply reply = handle(request);
            if (response->startSending(reply)) {
                response->sendPiece(QByteArrayView(reply.body).first(reply.body.size() / 2));
            }
            hold(response);
            return;
        }
        // Closed without calling handle(), so nothing has been acted on or stored, unlike
        // loseReply.
        case FaultAction::close:
            response->close();
            return;
        case FaultAction::loseReply:
            // The cloud has acted and stored what it stores; only its answer is lost on the way,
            // so the client cannot tell this from a close before the cloud acted.
            handle(request);
            response->close();
            return;
        case FaultAction::html:
            response->send(
                {rule.status, {{"Content-Type", "text/html; charset=utf-8"}}, kHtmlPage});
            return;
        // The body is cut before sending, so the client sees a finished answer with half its
        // content, where stall leaves it waiting for the rest.
        case FaultAction::truncate: {
            Reply reply = handle(request);
            reply.body.truncate(reply.body.size() / 2);
            response->send(reply);
            return;
        }
        case FaultAction::slowRequest:
            // Its body was read slowly already (such rules are taken once the head is in).
            response->send(handle(request));
            return;
        case FaultAction::slow: {
            // Finished replies are cleared out whenever a new one starts, which keeps the list
            // from growing with each slow answer.
            std::erase_if(slow_, [](const auto& sending) { return !sending->isUnderway(); });
            // handle() runs before the first byte goes out: the request has taken full effect
            // while its answer still trickles.
            auto slow = std::make_shared<SlowReply>(request.path, response, handle(request),
                                                    rule.bytesPerSecond);
            slow->start(clock_, this);
            slow_.push_back(std::move(slow));
            return;
        }
    }
}

// Keeps the response owned, so that its connection stays open without an answer. Entries whose
// client has gone are dropped at the next hold.
void Server::hold(const std::shared_ptr<PendingResponse>& response) {
    std::erase_if(hung_, [](const auto& held) { return !held->isConnected(); });
    hung_.push_back(response);
}

// Sums over the replies still being sent whose path contains the given part. A finished reply no
// longer counts, so the byte total can fall between two calls.
Server::SlowProgress Server::slowReplies(const QByteArray& pathPart) const {
    SlowProgress progress;
    for (const auto& slow : slow_) {
        if (slow->isUnderway() && slow->path().contains(pathPart)) {
            ++progress.replies;
            progress.sentBytes += slow->sentBytes();
        }
    }
    return progress;
}

Server::SlowReadProgress Server::slowRequests(const QByteArray& pathPart) const {
    SlowReadProgress progress;
    // The connections are found as direct children of the listener. A socket may have no guard,
    // and a guard has no slow read unless its body is being paced; both are passed over.
    for (QTcpSocket* socket : listener_->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
        const ConnectionGuard* guard = ConnectionGuard::of(socket);
        const SlowRequestRead* read = guard ? guard->slowRead() : nullptr;
        if (read && read->path().contains(pathPart)) {
            ++progress.requests;
            progress.readBytes += read->readBytes();
            progress.allowedBytes += read->allowedBytes();
        }
    }
    return progress;
}

namespace {

// Nothing a request does may throw into the event loop: a failure of the server itself is
// answered 500.
template <typename Work>
auto failingSafely(const IncomingRequest& request, Work work) -> decltype(work()) {
    try {
        return work();
    } catch (const std::exception& error) {
        qWarning("vg-cloud: %s %s failed: %s", request.method.constData(), request.path.constData(),
                 error.what());
        // The return type is that of the work, Reply for handle() and Answer for answer(); an
        // error Reply converts to either.
        return Reply::error(500, QStringLiteral("internal: the server failed"));
    }
}

}  // namespace

// The whole answer in one call, for the faults that need it in hand. A password check runs right
// here and blocks the event loop for as long as the hash takes, which answer() avoids.
Reply Server::handle(const IncomingRequest& request) {
    return failingSafely(request, [&]() -> Reply {
        Answer answer = route(request);
        if (const auto* check = std::get_if<PasswordCheck>(&answer)) {
            return identity_->finishSignIn(*check, check->run());
        }
        return std::get<Reply>(std::move(answer));
    });
}

// The way without a fault. Routing happens on this thread, and a password check alone is passed
// on, so other requests are served while it runs.
void Server::answer(const IncomingRequest& request,
                    const std::shared_ptr<PendingResponse>& response) {
    Answer answer = failingSafely(request, [&]() -> Answer { return route(request); });
    if (auto* check = std::get_if<PasswordCheck>(&answer)) {
        checkPasswordOnWorker(std::move(*check), response);
        return;
    }
    response->send(std::get<Reply>(answer));
}

// The hash runs on a worker with its own copies; the answer is made back on this thread,
// which alone uses the database.
void Server::checkPasswordOnWorker(PasswordCheck check, std::shared_ptr<PendingResponse> response) {
    // Check and response move into the task and from there into the queued call, so they live
    // until the answer is sent, whatever becomes of the caller.
    passwordWorkers_.start([this, check = std::move(check),
                            response = std::move(response)]() mutable {
        const bool matches = check.run();
        // Queued to the server's thread, because finishSignIn() works with the store, which the
        // worker must not touch.
        QMetaObject::invokeMethod(
            this,
            [this, check = std::move(check), response = std::move(response), matches] {
                // Stands in for the original request, which is not carried along; failingSafely()
                // needs just a method and path for its warning.
                const IncomingRequest signIn{"POST", "/identity/v1/accounts:signInWithPassword"};
                response->send(
                    failingSafely(signIn, [&] { return identity_->finishSignIn(check, matches); }));
            },
            Qt::QueuedConnection);
    });
}

// Gives either a finished Reply or, for a sign-in that has come as far as the password, the check
// still to be run. Paths that fit no branch, also by their number of segments, fall through to the
// 404 at the end.
Server::Answer Server::route(const IncomingRequest& request) {
    if (request.body.size() > kMaxBodyBytes) {
        return Reply::error(413, QStringLiteral("payload-too-large: bodies are at most 64 MiB"));
    }
    const std::optional<QStringList> path = RequestPath::split(request.path);
    if (!path) {
        return Reply::error(400, QStringLiteral("invalid path: empty segment or bad escape"));
    }
    const QStringList& segments = *path;
    const QString service = segments.value(0);
    // Any depth is accepted here: the segments after "db" are handed on as the place in the
    // database, so "/db/a/b" passes on "a" and "b".
    if (service == u"db") {
        return database_->handle(request, segments.mid(1));
    }
    if (service == u"functions" && segments.size() == 2) {
        return functions_->handle(request, segments[1]);
    }
    // An object name has to arrive as one segment with its slashes encoded:
    // "/storage/o/organisations%2Facme%2Frun.csv" has three segments, the last decoded to the full
    // name.
    if (service == u"storage" && segments.size() == 3 && segments[1] == u"o") {
        return storage_->handle(request, segments[2]);
    }
    if (service == u"api" && segments.size() == 3 && segments[2] == u"events") {
        return crashSink_->handle(request, segments[1]);
    }
    const bool isPost = request.method == "POST";
    if (segments == QStringList{"identity", "v1", "accounts:signInWithPassword"}) {
        if (!isPost) {
            return Reply::error(405, QStringLiteral("use POST"));
        }
        // startSignIn() returns a variant of its own; visiting it moves whichever alternative it
        // holds into an Answer.
        return std::visit([](auto&& started) -> Answer { return std::move(started); },
                          identity_->startSignIn(request));
    }
    if (segments == QStringList{"token", "v1", "token"}) {
        return isPost ? identity_->refresh(request) : Reply::error(405, QStringLiteral("use POST"));
    }
    // With control switched off the path gets the same 404 as an unknown one.
    if (options_.control && segments == QStringList{"_control", "faults"}) {
        return control(request);
    }
    return Reply::error(404, QStringLiteral("not-found: ") + QString::fromUtf8(request.path));
}

// Lets a test read, add and clear the fault rules over HTTP while the server runs.
Reply Server::control(const IncomingRequest& request) {
    if (request.method == "DELETE") {
        clearFaults();
        return Reply::json(200, QJsonObject{{"cleared", true}});
    }
    if (request.method == "GET") {
        return Reply::json(200, faults());
    }
    if (request.method != "POST") {
        return Reply::error(405, QStringLiteral("GET the rules, POST a rule or DELETE them all"));
    }
    const std::optional<QJsonValue> rules = parseJsonValue(request.body);
    if (!rules) {
        return Reply::error(400, QStringLiteral("the body is not JSON"));
    }
    // Caught here because a bad rule is the client's mistake: left to failingSafely(), it would be
    // answered 500 instead of 400.
    try {
        addFaults(*rules);
    } catch (const CloudError& error) {
        return Reply::error(400, QString::fromUtf8(error.what()));
    }
    return Reply::json(200, QJsonObject{{"added", true}});
}

}  // namespace vg::cloud
