/*
 * Keeps recordings, save keys, storage objects and the links between recordings and object names
 * in four SQL tables. Each method runs its statements on the store's database, with values bound
 * as parameters and not joined into the SQL text. Objects are shared: several recordings may name
 * the same one, and the rows of recording_files decide how long it lives. The class opens no
 * transaction itself, so grouping several calls is left to the caller.
 */
#include "vg-cloud/recording_table.h"

#include "vg-cloud/cloud_store.h"
#include "vg-cloud/sql_query.h"

namespace vg::cloud {

void RecordingTable::putRecording(const QString& id, const StoredRecording& recording,
                                  qint64 savedAt) {
    // The temporary SqlQuery runs the statement as it is built; no result is read. An existing row
    // with this id is replaced whole, owner fields included, unlike in replaceRecording. The JSON
    // is stored as text and turned back into UTF-8 bytes on reading.
    SqlQuery(store_.database(),
             QStringLiteral("INSERT OR REPLACE INTO recordings (id, organisation, athlete, uid, "
                            "recording, saved_at) VALUES (?, ?, ?, ?, ?, ?)"),
             {id, recording.organisation, recording.athlete, recording.uid,
              QString::fromUtf8(recording.recording), savedAt});
}

std::optional<StoredRecording> RecordingTable::recording(const QString& id) const {
    SqlQuery query(store_.database(),
                   QStringLiteral("SELECT organisation, athlete, uid, recording FROM recordings "
                                  "WHERE id = ?"),
                   {id});
    if (!query.next()) {
        return std::nullopt;
    }
    // The values follow the order of the SELECT's columns, which is also the order of
    // StoredRecording's fields; change all three together.
    return StoredRecording{query.value(0).toString(), query.value(1).toString(),
                           query.value(2).toString(), query.value(3).toString().toUtf8()};
}

int RecordingTable::recordingCount() const {
    SqlQuery query(store_.database(), QStringLiteral("SELECT COUNT(*) FROM recordings"));
    return query.next() ? query.value(0).toInt() : 0;
}

QStringList RecordingTable::recordingIds() const {
    SqlQuery query(store_.database(),
                   QStringLiteral("SELECT id FROM recordings ORDER BY saved_at, rowid"));
    // Rows saved at the same time are put in a fixed order by rowid.
    QStringList ids;
    while (query.next()) {
        ids << query.value(0).toString();
    }
    return ids;
}

void RecordingTable::replaceRecording(const QString& id, const QByteArray& recording,
                                      qint64 savedAt) {
    // Organisation, athlete and uid stay as first saved. The new saved_at moves the recording
    // towards the end of recordingIds(). An unknown id matches no row, so nothing is stored.
    SqlQuery(store_.database(),
             QStringLiteral("UPDATE recordings SET recording = ?, saved_at = ? WHERE id = ?"),
             {QString::fromUtf8(recording), savedAt, id});
}

void RecordingTable::putSaveKey(const QString& uid, const QString& key,
                                const SavedUnderKey& saved) {
    // The whole row is written, so the caller passes the recording id as well even when only the
    // attempt number changes.
    SqlQuery(store_.database(),
             QStringLiteral("INSERT OR REPLACE INTO save_keys (uid, key, recording, attempt) "
                            "VALUES (?, ?, ?, ?)"),
             {uid, key, saved.recordingId, saved.attempt});
}

std::optional<RecordingTable::SavedUnderKey> RecordingTable::savedUnderKey(
    const QString& uid, const QString& key) const {
    // The key is looked up together with its user, so two users may use the same key without
    // seeing each other's recordings.
    SqlQuery query(store_.database(),
                   QStringLiteral("SELECT recording, attempt FROM save_keys WHERE uid = ? AND "
                                  "key = ?"),
                   {uid, key});
    if (!query.next()) {
        return std::nullopt;
    }
    return SavedUnderKey{query.value(0).toString(), query.value(1).toLongLong()};
}

void RecordingTable::putObject(const QString& name, const StoredObject& object, qint64 updatedAt) {
    // The content is bound as a byte array and so stays binary, while the content type goes
    // through text.
    SqlQuery(store_.database(),
             QStringLiteral("INSERT OR REPLACE INTO objects (name, organisation, content, "
                            "content_type, updated_at) VALUES (?, ?, ?, ?, ?)"),
             {name, object.organisation, object.content, QString::fromUtf8(object.contentType),
              updatedAt});
}

std::optional<StoredObject> RecordingTable::object(const QString& name) const {
    SqlQuery query(store_.database(),
                   QStringLiteral("SELECT organisation, content, content_type FROM objects "
                                  "WHERE name = ?"),
                   {name});
    if (!query.next()) {
        return std::nullopt;
    }
    return StoredObject{query.value(0).toString(), query.value(1).toByteArray(),
                        query.value(2).toString().toUtf8()};
}

QStringList RecordingTable::filesOf(const QString& recordingId) const {
    SqlQuery query(store_.database(),
                   QStringLiteral("SELECT name FROM recording_files WHERE recording = ? ORDER BY "
                                  "name"),
                   {recordingId});
    QStringList names;
    while (query.next()) {
        names << query.value(0).toString();
    }
    return names;
}

QStringList RecordingTable::recordingsHolding(const QString& name) const {
    SqlQuery query(store_.database(),
                   QStringLiteral("SELECT recording FROM recording_files WHERE name = ? ORDER BY "
                                  "recording"),
                   {name});
    QStringList recordings;
    while (query.next()) {
        recordings << query.value(0).toString();
    }
    return recordings;
}

QStringList RecordingTable::namesHeldByOthers(const QString& prefix,
                                              const QString& recordingId) const {
    // Comparing substr with the prefix, and not using LIKE, keeps '%' and '_' in a name literal:
    // the prefix "a_" finds "a_1" but not "ab1". DISTINCT lists a name once even if several other
    // recordings hold it. A name that `recordingId` holds too is still listed when another
    // recording also has it.
    SqlQuery query(store_.database(),
                   QStringLiteral("SELECT DISTINCT name FROM recording_files WHERE substr(name, 1, "
                                  "?) = ? AND recording <> ? ORDER BY name"),
                   {prefix.size(), prefix, recordingId});
    QStringList names;
    while (query.next()) {
        names << query.value(0).toString();
    }
    return names;
}

void RecordingTable::addFile(const QString& recordingId, const QString& name) {
    // Adding a name the recording already holds changes nothing, so a repeated save is harmless
    // here.
    SqlQuery(
        store_.database(),
        QStringLiteral("INSERT OR IGNORE INTO recording_files (recording, name) VALUES (?, ?)"),
        {recordingId, name});
}

void RecordingTable::removeFile(const QString& recordingId, const QString& name) {
    // The link must go first, because the second statement looks for links that remain. If
    // recordings A and B both hold "x", removing it from A keeps the object; removing it from B
    // then deletes it.
    SqlQuery(store_.database(),
             QStringLiteral("DELETE FROM recording_files WHERE recording = ? AND name = ?"),
             {recordingId, name});
    // The name is bound twice, once for the object and once for the search of remaining links.
    // This also runs when the recording never held the name, so an object nobody links is deleted
    // then too.
    SqlQuery(store_.database(),
             QStringLiteral("DELETE FROM objects WHERE name = ? AND NOT EXISTS (SELECT 1 FROM "
                            "recording_files WHERE name = ?)"),
             {name, name});
}

}  // namespace vg::cloud
