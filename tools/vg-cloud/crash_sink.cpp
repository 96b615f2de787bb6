/*
 * Takes in crash events over HTTP and hands them back in order of arrival. A request passes the
 * checks on method, project and key before its body is parsed, so a sender without a crash key
 * gets 401 whatever the body holds. An accepted event becomes one row of crash_events, which the
 * reading side turns back into JSON.
 */
#include "vg-cloud/crash_sink.h"

#include <QJsonObject>
#include <QUuid>

#include "vg-cloud/cloud_store.h"
#include "vg-cloud/constant_time.h"
#include "vg-cloud/request_path.h"
#include "vg-cloud/sql_query.h"

namespace vg::cloud {

Reply CrashSink::handle(const IncomingRequest& request, const QString& project) const {
    if (request.method != "POST") {
        return Reply::error(405, QStringLiteral("events are sent with POST"));
    }
    if (!RequestPath::isKey(project)) {
        return Reply::error(400, QStringLiteral("invalid project"));
    }
    const QByteArray key = request.header("X-VG-Crash-Key");
    bool known = false;
    // The loop goes on after a match, so its length does not show which key matched. An empty or
    // absent header matches nothing, even if a stored key were empty.
    for (const QString& crashKey : store_.keys(QStringLiteral("crash"))) {
        known |= !key.isEmpty() && equalInConstantTime(key, crashKey.toUtf8());
    }
    if (!known) {
        return Reply::error(401, QStringLiteral("invalid crash key"));
    }
    const std::optional<QJsonObject> event = parseJsonObject(request.body);
    if (!event) {
        return Reply::error(400, QStringLiteral("an event is a JSON object"));
    }
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    SqlQuery(store_.database(),
             QStringLiteral("INSERT INTO crash_events (id, project, event, received_at) "
                            "VALUES (?, ?, ?, ?)"),
             {id, project, QString::fromUtf8(jsonText(*event)), clock_.now().toMSecsSinceEpoch()});
    return Reply::json(200, QJsonObject{{"id", id}});
}

QJsonArray CrashSink::events() const {
    SqlQuery query(store_.database(),
                   QStringLiteral("SELECT event FROM crash_events ORDER BY seq"));
    QJsonArray events;
    while (query.next()) {
        // A row that does not parse as an object yields an empty one, so the array still has one
        // entry per row.
        events.append(parseJsonObject(query.value(0).toString().toUtf8()).value_or(QJsonObject()));
    }
    return events;
}

}  // namespace vg::cloud
