#include "vg-cloud/server.h"

#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QJsonObject>

#include "vg-cloud/account_table.h"
#include "vg-cloud/authenticator.h"
#include "vg-cloud/cloud_error.h"
#include "vg-cloud/cloud_store.h"
#include "vg-cloud/crash_sink.h"
#include "vg-cloud/data_tree.h"
#include "vg-cloud/database_service.h"
#include "vg-cloud/function_service.h"
#include "vg-cloud/identity_service.h"
#include "vg-cloud/organisation_functions.h"
#include "vg-cloud/organisation_rights.h"
#include "vg-cloud/pending_response.h"
#include "vg-cloud/recording_table.h"
#include "vg-cloud/registry_functions.h"
#include "vg-cloud/registry_table.h"
#include "vg-cloud/request_path.h"
#include "vg-cloud/seed_importer.h"
#include "vg-cloud/storage_service.h"
#include "vg-cloud/token_signer.h"

namespace vg::cloud {

namespace {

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

IncomingRequest copyOf(const QHttpServerRequest& request) {
    return {methodName(request.method()), request.url().path(QUrl::FullyEncoded).toUtf8(),
            request.url().query(QUrl::FullyEncoded).toUtf8(), request.headers(), request.body()};
}

const QByteArray kHtmlPage =
    "<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head>\n"
    "<body><h1>Bad Gateway</h1><p>The server could not be reached.</p></body></html>\n";

bool isControlPath(const QByteArray& path) {
    return path.startsWith("/_control/");
}

}  // namespace

Server::Server(Clock& clock, ServerOptions options, QObject* parent)
    : QObject(parent), clock_(clock), options_(std::move(options)) {
    openData();
    log_.keepInMemory(options_.keepRequestLog);
    if (!options_.requestLogFile.isEmpty()) {
        log_.appendTo(options_.requestLogFile);
    }
    http_.setMissingHandler(
        [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            receive(request, std::move(responder));
        });
    // Loopback only: the server is a development and test double, never a service.
    port_ = http_.listen(QHostAddress::LocalHost, options_.port);
    if (port_ == 0) {
        throw CloudError("cannot listen on 127.0.0.1:" + std::to_string(options_.port));
    }
}

Server::~Server() = default;

void Server::openData() {
    // A new folder is the owner's alone: it holds the signing key and the password hashes.
    if (!QDir(options_.dataDir).exists() &&
        (!QDir().mkpath(options_.dataDir) ||
         !QFile::setPermissions(options_.dataDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner))) {
        throw CloudError("cannot make the data folder " + options_.dataDir.toStdString());
    }
    store_ = std::make_unique<CloudStore>(options_.dataDir);
    if (options_.reset || !store_->isSeeded()) {
        if (options_.seedFile.isEmpty()) {
            CloudStore::Transaction transaction(*store_);
            store_->clear();
            store_->markSeeded();
            transaction.commit();
        } else {
            SeedImporter::import(options_.seedFile, *store_);
        }
    }
    accounts_ = std::make_unique<AccountTable>(*store_);
    tree_ = std::make_unique<DataTree>(*store_);
    recordings_ = std::make_unique<RecordingTable>(*store_);
    registry_ = std::make_unique<RegistryTable>(*store_);
    signer_ = std::make_unique<TokenSigner>(
        TokenSigner::loadOrCreateKey(options_.dataDir, options_.reset), QStringLiteral("vg-cloud"),
        store_->setting(QStringLiteral("project_id"), QStringLiteral("vigrant")));
    authenticator_ = std::make_unique<Authenticator>(*signer_, *accounts_, clock_);
    rights_ = std::make_unique<OrganisationRights>(*tree_);

    IdentitySettings settings;
    settings.tokenLifetimeSeconds =
        store_->setting(QStringLiteral("token_lifetime_seconds"), QStringLiteral("3600"))
            .toLongLong();
    settings.passwordIterations =
        store_->setting(QStringLiteral("pbkdf2_iterations"), QStringLiteral("100000")).toInt();
    settings.separateCredentialErrors =
        store_->setting(QStringLiteral("separate_credential_errors")) == u"yes";
    identity_ = std::make_unique<IdentityService>(*store_, *accounts_, *signer_, clock_, settings);
    database_ = std::make_unique<DatabaseService>(*tree_, *rights_, *authenticator_);
    organisationFunctions_ =
        std::make_unique<OrganisationFunctions>(*store_, *tree_, *recordings_, *rights_, clock_);
    registryFunctions_ = std::make_unique<RegistryFunctions>(*registry_, *rights_, clock_);
    functions_ = std::make_unique<FunctionService>(*authenticator_, *organisationFunctions_,
                                                   *registryFunctions_);
    storage_ = std::make_unique<StorageService>(*recordings_, *rights_, *authenticator_);
    crashSink_ = std::make_unique<CrashSink>(*store_, clock_);
}

QUrl Server::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_));
}

QStringList Server::apiKeys() const {
    return store_->keys(QStringLiteral("api"));
}

QStringList Server::crashKeys() const {
    return store_->keys(QStringLiteral("crash"));
}

QJsonArray Server::crashEvents() const {
    return crashSink_->events();
}

void Server::addFaults(const QJsonValue& rules) {
    faults_.addJson(rules);
}

void Server::receive(const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    auto response = std::make_shared<PendingResponse>(std::move(responder));
    const IncomingRequest incoming = copyOf(request);
    log_.record(incoming);
    const std::optional<FaultRule> fault =
        isControlPath(incoming.path) ? std::nullopt : faults_.take(incoming.method, incoming.path);
    if (!fault) {
        response->send(handle(incoming));
        return;
    }
    if (fault->delay.count() > 0) {
        clock_.callAfter(fault->delay, this, [this, rule = *fault, incoming, response] {
            applyFault(rule, incoming, response);
        });
        return;
    }
    applyFault(*fault, incoming, response);
}

void Server::applyFault(const FaultRule& rule, const IncomingRequest& request,
                        const std::shared_ptr<PendingResponse>& response) {
    switch (rule.action) {
        case FaultAction::respond:
            response->send({rule.status, {{"Content-Type", rule.contentType}}, rule.body});
            return;
        case FaultAction::pass:
            response->send(handle(request));
            return;
        case FaultAction::hang:
            std::erase_if(hung_, [](const auto& held) { return !held->isConnected(); });
            hung_.push_back(response);
            return;
        case FaultAction::close:
            response->close();
            return;
        case FaultAction::html:
            response->send(
                {rule.status, {{"Content-Type", "text/html; charset=utf-8"}}, kHtmlPage});
            return;
        case FaultAction::truncate: {
            Reply reply = handle(request);
            reply.body.truncate(reply.body.size() / 2);
            response->send(reply);
            return;
        }
    }
}

Reply Server::handle(const IncomingRequest& request) {
    // Nothing a request does may throw into the event loop: a failure of the server itself
    // is answered 500.
    try {
        return route(request);
    } catch (const std::exception& error) {
        qWarning("vg-cloud: %s %s failed: %s", request.method.constData(), request.path.constData(),
                 error.what());
        return Reply::error(500, QStringLiteral("internal: the server failed"));
    }
}

Reply Server::route(const IncomingRequest& request) {
    if (request.body.size() > kMaxBodyBytes) {
        return Reply::error(413, QStringLiteral("payload-too-large: bodies are at most 64 MiB"));
    }
    const std::optional<QStringList> path = RequestPath::split(request.path);
    if (!path) {
        return Reply::error(400, QStringLiteral("invalid path: empty segment or bad escape"));
    }
    const QStringList& segments = *path;
    const QString service = segments.value(0);
    if (service == u"db") {
        return database_->handle(request, segments.mid(1));
    }
    if (service == u"functions" && segments.size() == 2) {
        return functions_->handle(request, segments[1]);
    }
    if (service == u"storage" && segments.size() == 3 && segments[1] == u"o") {
        return storage_->handle(request, segments[2]);
    }
    if (service == u"api" && segments.size() == 3 && segments[2] == u"events") {
        return crashSink_->handle(request, segments[1]);
    }
    const bool isPost = request.method == "POST";
    if (segments == QStringList{"identity", "v1", "accounts:signInWithPassword"}) {
        return isPost ? identity_->signIn(request) : Reply::error(405, QStringLiteral("use POST"));
    }
    if (segments == QStringList{"token", "v1", "token"}) {
        return isPost ? identity_->refresh(request) : Reply::error(405, QStringLiteral("use POST"));
    }
    if (options_.control && segments == QStringList{"_control", "faults"}) {
        return control(request);
    }
    return Reply::error(404, QStringLiteral("not-found: ") + QString::fromUtf8(request.path));
}

Reply Server::control(const IncomingRequest& request) {
    if (request.method == "DELETE") {
        clearFaults();
        return Reply::json(200, QJsonObject{{"cleared", true}});
    }
    if (request.method != "POST") {
        return Reply::error(405, QStringLiteral("POST a rule or DELETE them all"));
    }
    const std::optional<QJsonValue> rules = parseJsonValue(request.body);
    if (!rules) {
        return Reply::error(400, QStringLiteral("the body is not JSON"));
    }
    try {
        addFaults(*rules);
    } catch (const CloudError& error) {
        return Reply::error(400, QString::fromUtf8(error.what()));
    }
    return Reply::json(200, QJsonObject{{"added", true}});
}

}  // namespace vg::cloud
