#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>

#include "platform/clock.h"
#include "platform/crash_report_sink.h"

class QNetworkAccessManager;

namespace vg {

enum class CrashLevel { debug, info, warning, error, fatal };
QString toString(CrashLevel level);  // "debug", "info", "warning", "error", "fatal"

// A step the user or the application took, sent with every later event for context.
struct Breadcrumb {
    QString category;  // "console", "navigation", "http", …
    QString message;
    CrashLevel level = CrashLevel::info;
    QString type;  // "default", "debug", "navigation", …
    QJsonObject data;
    QDateTime timestamp;  // set from the clock when left empty
};

// The user events are reported for.
struct CrashUser {
    QString id;
    QString email;
    QString name;  // sent as "username" when not empty
};

// Where events go: "<scheme>://<key>@<host>:<port>/<project>".
struct CrashDsn {
    QString key;
    QUrl eventsUrl;  // <scheme>://<host>:<port>/api/<project>/events

    // Throws std::invalid_argument with a message that does not contain the key for a DSN
    // without key, host or project, with another scheme than http and https, or with plain
    // http to a host that is not this machine (events carry the user's e-mail).
    static CrashDsn parse(const QString& dsn);
};

struct CrashReportOptions {
    // Empty: reporting stays off.
    QString dsn;
    QString environment = QStringLiteral("production");
    QString release;
    std::size_t maxBreadcrumbs = 50;
    // Sees every breadcrumb before it is kept; none drops it.
    std::function<std::optional<Breadcrumb>(Breadcrumb)> beforeBreadcrumb = dropConsoleDebug;

    // The application's filter: console output at debug level is dropped, all else passes.
    static std::optional<Breadcrumb> dropConsoleDebug(Breadcrumb breadcrumb);
};

// The crash-report client: collects the user, tags, contexts and recent breadcrumbs and sends
// captured exceptions and messages as JSON events to the DSN's events address, its key in the
// "X-VG-Crash-Key" header. Each event is sent once, with a limit of `sendTimeout` on the clock;
// a failure is only logged. Nothing is sent before start() or with an empty DSN: events and
// breadcrumbs before start() are dropped, while the user, tags and contexts are kept. Every
// text of an event is scrubbed of the secrets in the SecretRegister.
//
// As a CrashReportSink, a report is sent as an exception event with the report's tags, and
// each of its context entries as a context of its own holding {"value": text}.
class CrashReporter : public QObject, public CrashReportSink {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds sendTimeout{10'000};
    static constexpr const char* keyHeader = "X-VG-Crash-Key";

    explicit CrashReporter(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~CrashReporter() override;

    // Starts reporting with the options; an invalid DSN is logged and leaves reporting off.
    void start(CrashReportOptions options);
    bool isStarted() const { return started_; }
    // Started with a DSN: events are sent.
    bool isEnabled() const { return eventsUrl_.isValid(); }

    // An exception: its type ("StateError") and message, with tags of this event alone added
    // to (and winning over) the scope's tags. Returns the event id, empty when nothing was
    // sent.
    QString captureException(const QString& type, const QString& message,
                             const QMap<QString, QString>& eventTags = {});
    // A message at a level, with the values it was made from (sent as they are).
    QString captureMessage(const QString& message, CrashLevel level = CrashLevel::info,
                           const QStringList& params = {});

    // --- the services' narrow way in ---

    void report(Report report) override;
    // Completes once the server took the event or it was given up (within sendTimeout);
    // at once when nothing is sent.
    QCoro::Task<> reportAndWait(Report report) override;

    void setUser(std::optional<CrashUser> user);
    void setTag(const QString& key, const QString& value);
    void removeTag(const QString& key);
    void setContext(const QString& key, const QJsonObject& value);
    void removeContext(const QString& key);
    void addBreadcrumb(Breadcrumb breadcrumb);

    const std::deque<Breadcrumb>& breadcrumbs() const { return breadcrumbs_; }
    const std::optional<CrashUser>& user() const { return user_; }
    const QMap<QString, QString>& tags() const { return tags_; }

  signals:
    // An event was handed over to the DSN's server (2xx reply), or failed to be.
    void eventSent(const QString& eventId);
    void eventFailed(const QString& eventId, const QString& reason);

  private:
    QString capture(const QString& type, const QString& message,
                    const QMap<QString, QString>& eventTags,
                    const QMap<QString, QJsonObject>& eventContexts);
    QString captureReport(const Report& report);
    QCoro::Task<> delivered(QString eventId);
    QString send(QJsonObject event);
    QJsonObject baseEvent(CrashLevel level, const QMap<QString, QString>& eventTags = {},
                          const QMap<QString, QJsonObject>& eventContexts = {}) const;

    Clock& clock_;
    QNetworkAccessManager* network_;
    CrashReportOptions options_;
    bool started_ = false;
    QUrl eventsUrl_;
    QString key_;
    std::optional<CrashUser> user_;
    QMap<QString, QString> tags_;
    QMap<QString, QJsonObject> contexts_;
    std::deque<Breadcrumb> breadcrumbs_;
};

}  // namespace vg
