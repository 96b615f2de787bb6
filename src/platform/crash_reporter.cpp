#include "platform/crash_reporter.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>
#include <stdexcept>

#include "core/debug_log.h"
#include "core/secret_register.h"
#include "platform/completion.h"

namespace vg {

namespace {

constexpr const char* kCrashReporterComponent = "CrashReporter";

void logCrashReporter(const QString& message) {
    DebugLog::write(kCrashReporterComponent, message.toStdString());
}

bool isThisMachine(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString scrub(const QString& text) {
    return QString::fromStdString(SecretRegister::scrub(text.toStdString()));
}

// Every text of the event, keys included, without the secrets the process holds.
QJsonValue scrubbed(const QJsonValue& value) {
    if (value.isString())
        return scrub(value.toString());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& item : value.toArray())
            array.append(scrubbed(item));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object;
        const QJsonObject source = value.toObject();
        for (auto it = source.begin(); it != source.end(); ++it)
            object.insert(scrub(it.key()), scrubbed(it.value()));
        return object;
    }
    return value;
}

QString timestampOf(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

}  // namespace

QString toString(CrashLevel level) {
    switch (level) {
        case CrashLevel::debug:
            return QStringLiteral("debug");
        case CrashLevel::info:
            return QStringLiteral("info");
        case CrashLevel::warning:
            return QStringLiteral("warning");
        case CrashLevel::error:
            return QStringLiteral("error");
        case CrashLevel::fatal:
            return QStringLiteral("fatal");
    }
    return QStringLiteral("info");
}

CrashDsn CrashDsn::parse(const QString& dsn) {
    const QUrl url(dsn, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw std::invalid_argument("The crash-report DSN is no http or https URL");
    if (url.userName().isEmpty() || url.host().isEmpty())
        throw std::invalid_argument("The crash-report DSN names no key or no host");
    const QString project = url.path().section(QLatin1Char('/'), -1);
    if (project.isEmpty())
        throw std::invalid_argument("The crash-report DSN names no project");
    if (scheme == QLatin1String("http") && !isThisMachine(url.host()))
        throw std::invalid_argument(
            "The crash-report DSN uses plain http to another machine; use https");
    CrashDsn parsed;
    parsed.key = url.userName();
    QUrl events;
    events.setScheme(scheme);
    events.setHost(url.host());
    events.setPort(url.port());
    events.setPath(QStringLiteral("/api/") + project + QStringLiteral("/events"));
    parsed.eventsUrl = events;
    return parsed;
}

std::optional<Breadcrumb> CrashReportOptions::dropConsoleDebug(Breadcrumb breadcrumb) {
    if (breadcrumb.category == QLatin1String("console") && breadcrumb.level == CrashLevel::debug)
        return std::nullopt;
    return breadcrumb;
}

CrashReporter::CrashReporter(Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock), network_(new QNetworkAccessManager(this)) {}

CrashReporter::~CrashReporter() = default;

void CrashReporter::start(CrashReportOptions options) {
    options_ = std::move(options);
    started_ = true;
    eventsUrl_.clear();
    key_.clear();
    if (options_.dsn.isEmpty()) {
        logCrashReporter(QStringLiteral("No DSN: crash reports are off"));
        return;
    }
    try {
        const CrashDsn dsn = CrashDsn::parse(options_.dsn);
        eventsUrl_ = dsn.eventsUrl;
        key_ = dsn.key;
    } catch (const std::invalid_argument& e) {
        logCrashReporter(QString::fromUtf8(e.what()) + QStringLiteral(": crash reports are off"));
    }
}

QString CrashReporter::captureException(const QString& type, const QString& message,
                                        const QMap<QString, QString>& eventTags) {
    return capture(type, message, eventTags, {});
}

QString CrashReporter::capture(const QString& type, const QString& message,
                               const QMap<QString, QString>& eventTags,
                               const QMap<QString, QJsonObject>& eventContexts) {
    QJsonObject event = baseEvent(CrashLevel::error, eventTags, eventContexts);
    event.insert(QStringLiteral("exception"),
                 QJsonObject{{QStringLiteral("values"),
                              QJsonArray{QJsonObject{{QStringLiteral("type"), type},
                                                     {QStringLiteral("value"), message}}}}});
    return send(std::move(event));
}

QString CrashReporter::captureMessage(const QString& message, CrashLevel level,
                                      const QStringList& params) {
    QJsonObject event = baseEvent(level);
    QJsonObject body{{QStringLiteral("formatted"), message}};
    if (!params.isEmpty())
        body.insert(QStringLiteral("params"), QJsonArray::fromStringList(params));
    event.insert(QStringLiteral("message"), body);
    return send(std::move(event));
}

QString CrashReporter::captureReport(const Report& report) {
    QMap<QString, QString> tags;
    for (const auto& [key, value] : report.tags)
        tags.insert(QString::fromStdString(key), QString::fromStdString(value));
    QMap<QString, QJsonObject> contexts;
    for (const auto& [key, value] : report.context)
        contexts.insert(QString::fromStdString(key),
                        QJsonObject{{QStringLiteral("value"), QString::fromStdString(value)}});
    return capture(QString::fromStdString(report.type), QString::fromStdString(report.message),
                   tags, contexts);
}

void CrashReporter::report(Report report) {
    captureReport(report);
}

QCoro::Task<> CrashReporter::reportAndWait(Report report) {
    QString eventId = captureReport(report);
    co_await delivered(std::move(eventId));
}

QCoro::Task<> CrashReporter::delivered(QString eventId) {
    if (eventId.isEmpty())
        co_return;
    Completion<bool> done;
    const auto matches = [done, eventId](const QString& id) {
        if (id == eventId)
            done.complete(true);
    };
    const QPointer<CrashReporter> alive(this);
    const auto sent = connect(this, &CrashReporter::eventSent, this, matches);
    const auto failed = connect(this, &CrashReporter::eventFailed, this,
                                [matches](const QString& id, const QString&) { matches(id); });
    co_await done;
    if (alive) {
        disconnect(sent);
        disconnect(failed);
    }
}

void CrashReporter::setUser(std::optional<CrashUser> user) {
    user_ = std::move(user);
}

void CrashReporter::setTag(const QString& key, const QString& value) {
    tags_.insert(key, value);
}

void CrashReporter::removeTag(const QString& key) {
    tags_.remove(key);
}

void CrashReporter::setContext(const QString& key, const QJsonObject& value) {
    contexts_.insert(key, value);
}

void CrashReporter::removeContext(const QString& key) {
    contexts_.remove(key);
}

void CrashReporter::addBreadcrumb(Breadcrumb breadcrumb) {
    if (!started_)
        return;
    if (options_.beforeBreadcrumb) {
        std::optional<Breadcrumb> kept = options_.beforeBreadcrumb(std::move(breadcrumb));
        if (!kept)
            return;
        breadcrumb = std::move(*kept);
    }
    if (!breadcrumb.timestamp.isValid())
        breadcrumb.timestamp = clock_.now();
    if (options_.maxBreadcrumbs == 0)
        return;
    while (breadcrumbs_.size() >= options_.maxBreadcrumbs)
        breadcrumbs_.pop_front();
    breadcrumbs_.push_back(std::move(breadcrumb));
}

QJsonObject CrashReporter::baseEvent(CrashLevel level, const QMap<QString, QString>& eventTags,
                                     const QMap<QString, QJsonObject>& eventContexts) const {
    QJsonObject event{
        {QStringLiteral("event_id"), QUuid::createUuid().toString(QUuid::Id128)},
        {QStringLiteral("timestamp"), timestampOf(clock_.now())},
        {QStringLiteral("level"), toString(level)},
        {QStringLiteral("platform"), QStringLiteral("native")},
        {QStringLiteral("environment"), options_.environment},
    };
    if (!options_.release.isEmpty())
        event.insert(QStringLiteral("release"), options_.release);
    if (user_) {
        QJsonObject user{{QStringLiteral("id"), user_->id}};
        if (!user_->email.isEmpty())
            user.insert(QStringLiteral("email"), user_->email);
        if (!user_->name.isEmpty())
            user.insert(QStringLiteral("username"), user_->name);
        event.insert(QStringLiteral("user"), user);
    }
    QJsonObject tags;
    for (auto it = tags_.cbegin(); it != tags_.cend(); ++it)
        tags.insert(it.key(), it.value());
    for (auto it = eventTags.cbegin(); it != eventTags.cend(); ++it)
        tags.insert(it.key(), it.value());
    event.insert(QStringLiteral("tags"), tags);
    QJsonObject contexts;
    for (auto it = contexts_.cbegin(); it != contexts_.cend(); ++it)
        contexts.insert(it.key(), it.value());
    for (auto it = eventContexts.cbegin(); it != eventContexts.cend(); ++it)
        contexts.insert(it.key(), it.value());
    event.insert(QStringLiteral("contexts"), contexts);
    QJsonArray crumbs;
    for (const Breadcrumb& crumb : breadcrumbs_) {
        QJsonObject item{{QStringLiteral("timestamp"), timestampOf(crumb.timestamp)},
                         {QStringLiteral("category"), crumb.category},
                         {QStringLiteral("message"), crumb.message},
                         {QStringLiteral("level"), toString(crumb.level)}};
        if (!crumb.type.isEmpty())
            item.insert(QStringLiteral("type"), crumb.type);
        if (!crumb.data.isEmpty())
            item.insert(QStringLiteral("data"), crumb.data);
        crumbs.append(item);
    }
    event.insert(QStringLiteral("breadcrumbs"), crumbs);
    return event;
}

QString CrashReporter::send(QJsonObject event) {
    if (!started_ || !isEnabled())
        return {};
    const QString eventId = event.value(QStringLiteral("event_id")).toString();
    const QByteArray body =
        QJsonDocument(scrubbed(event).toObject()).toJson(QJsonDocument::Compact);

    QNetworkRequest request(eventsUrl_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader(keyHeader, key_.toUtf8());
    QNetworkReply* reply = network_->post(request, body);
    // One try: a reply that has not finished by then is given up.
    clock_.callAfter(sendTimeout, reply, [reply] { reply->abort(); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, eventId] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
            emit eventSent(eventId);
            return;
        }
        const QString reason =
            reply->error() == QNetworkReply::OperationCanceledError
                ? QStringLiteral("no answer within %1 s").arg(sendTimeout.count() / 1000)
            : status != 0 ? QStringLiteral("status %1").arg(status)
                          : QStringLiteral("network error %1").arg(int(reply->error()));
        logCrashReporter(QStringLiteral("Failed to send event ") + eventId + QStringLiteral(": ") +
                         reason);
        emit eventFailed(eventId, reason);
    });
    return eventId;
}

}  // namespace vg

#include "moc_crash_reporter.cpp"
