#include "vg-cloud/cloud_store.h"

#include <QDir>
#include <QUuid>

#include "vg-cloud/cloud_error.h"
#include "vg-cloud/sql_query.h"

namespace vg::cloud {

namespace {

// Run from top to bottom at each opening, so a table must come before its indexes. IF NOT EXISTS
// leaves an existing table as it is: a column added here reaches new folders only, and an older
// folder needs a conversion step in createSchema(), as save_keys has.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS keys (kind TEXT NOT NULL, value TEXT NOT NULL, "
    "PRIMARY KEY (kind, value))",
    "CREATE TABLE IF NOT EXISTS accounts (uid TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, "
    "password_hash TEXT NOT NULL, disabled INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS refresh_tokens (token_hash BLOB PRIMARY KEY, uid TEXT NOT NULL, "
    "expires_at INTEGER NOT NULL)",
    // The realtime database: one row per leaf (any value but an object) under its path.
    "CREATE TABLE IF NOT EXISTS tree (path TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS recordings (id TEXT PRIMARY KEY, organisation TEXT NOT NULL, "
    "athlete TEXT NOT NULL, uid TEXT NOT NULL, recording TEXT NOT NULL, saved_at INTEGER NOT NULL)",
    // The key a user gave a save, the recording saved under it and the number of the latest
    // attempt stored (0: the saves did not number their attempts). A key is the user's own:
    // another user's key of the same text is another save.
    "CREATE TABLE IF NOT EXISTS save_keys (uid TEXT NOT NULL, key TEXT NOT NULL, "
    "recording TEXT NOT NULL, attempt INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (uid, key))",
    // The key a user gave a create call, with the function, organisation and record that the
    // key's first call made: a repeat of the key is answered with that record.
    "CREATE TABLE IF NOT EXISTS create_keys (uid TEXT NOT NULL, key TEXT NOT NULL, "
    "function TEXT NOT NULL, organisation TEXT NOT NULL, record TEXT NOT NULL, "
    "PRIMARY KEY (uid, key))",
    // The raw-data files that the latest save of a recording stored.
    "CREATE TABLE IF NOT EXISTS recording_files (recording TEXT NOT NULL, name TEXT NOT NULL, "
    "PRIMARY KEY (recording, name))",
    "CREATE INDEX IF NOT EXISTS recording_files_by_name ON recording_files (name)",
    "CREATE TABLE IF NOT EXISTS objects (name TEXT PRIMARY KEY, organisation TEXT NOT NULL, "
    "content BLOB NOT NULL, content_type TEXT NOT NULL, updated_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS serial_numbers (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
    "serial_number TEXT NOT NULL UNIQUE, device_type TEXT NOT NULL, row TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS calibrations (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
    "serial_number TEXT NOT NULL, device_type TEXT NOT NULL, channel INTEGER NOT NULL, "
    "reference_weight REAL NOT NULL, row TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS calibrations_by_device ON calibrations (serial_number, "
    "device_type, channel)",
    "CREATE TABLE IF NOT EXISTS crash_events (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
    "id TEXT NOT NULL, project TEXT NOT NULL, event TEXT NOT NULL, received_at INTEGER NOT NULL)",
};

// The tables that clear() empties. A table added to kSchema must be named here too, or its rows
// outlive a clear.
const char* const kTables[] = {
    "settings",       "keys",         "accounts",    "refresh_tokens",  "tree",
    "recordings",     "save_keys",    "create_keys", "recording_files", "objects",
    "serial_numbers", "calibrations", "crash_events"};

bool hasColumn(const QSqlDatabase& database, const QString& table, const QString& column) {
    SqlQuery query(database, QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"),
                   {table, column});
    return query.next();
}

}  // namespace

// The random part of the name keeps stores in one process apart: addDatabase() with a name already
// in use would replace the other store's connection.
CloudStore::CloudStore(const QString& dataDir)
    : connectionName_(QStringLiteral("vg-cloud-") + QUuid::createUuid().toString(QUuid::Id128)) {
    database_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    database_.setDatabaseName(QDir(dataDir).filePath(QStringLiteral("cloud.sqlite")));
    if (!database_.open()) {
        // The destructor does not run when a constructor throws, so the connection is taken down
        // here. The error text is read first, while database_ still refers to the failed
        // connection.
        const std::string message = database_.lastError().text().toStdString();
        database_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw CloudError("cannot open the database in " + dataDir.toStdString() + ": " + message);
    }
    SqlQuery(database_, QStringLiteral("PRAGMA journal_mode=WAL"));
    SqlQuery(database_, QStringLiteral("PRAGMA synchronous=NORMAL"));
    SqlQuery(database_, QStringLiteral("PRAGMA busy_timeout=5000"));
    createSchema();
}

CloudStore::~CloudStore() {
    database_.close();
    // Qt wants no QSqlDatabase handle left on a connection when it is removed, so the member is
    // replaced by an empty one first.
    database_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

// The whole conversion is one transaction: if a step throws, the rollback restores the old
// save_keys table and the next opening starts again from it.
void CloudStore::createSchema() {
    Transaction transaction(*this);
    // A folder of a version whose save keys were global keeps them, each now the key of the
    // user who saved its recording.
    const bool globalSaveKeys =
        hasColumn(database_, QStringLiteral("save_keys"), QStringLiteral("key")) &&
        !hasColumn(database_, QStringLiteral("save_keys"), QStringLiteral("uid"));
    // The old table must move aside before the schema runs, or CREATE TABLE IF NOT EXISTS would
    // find its name taken and keep the old columns. In a new folder "key" is missing as well, so
    // nothing is renamed.
    if (globalSaveKeys) {
        SqlQuery(database_, QStringLiteral("ALTER TABLE save_keys RENAME TO save_keys_global"));
    }
    for (const char* statement : kSchema) {
        SqlQuery(database_, QString::fromLatin1(statement));
    }
    // The join supplies each key's uid from its recording, so a key whose recording is gone is
    // dropped. The attempt column is not listed and takes its default, 0.
    if (globalSaveKeys) {
        SqlQuery(database_,
                 QStringLiteral("INSERT INTO save_keys (uid, key, recording) SELECT "
                                "recordings.uid, save_keys_global.key, save_keys_global.recording "
                                "FROM save_keys_global JOIN recordings ON recordings.id = "
                                "save_keys_global.recording"));
        SqlQuery(database_, QStringLiteral("DROP TABLE save_keys_global"));
    }
    transaction.commit();
}

// Deletes rows but keeps tables and indexes. The seeded mark is a row of settings, so it goes too,
// and isSeeded() is false until markSeeded() is called again.
void CloudStore::clear() {
    for (const char* table : kTables) {
        SqlQuery(database_, QStringLiteral("DELETE FROM ") + QLatin1StringView(table));
    }
}

bool CloudStore::isSeeded() const {
    return setting(QStringLiteral("seeded")) == u"yes";
}

void CloudStore::markSeeded() {
    setSetting(QStringLiteral("seeded"), QStringLiteral("yes"));
}

// SQLite does not nest transactions: a second one on the same store fails here while the first is
// open. Steps inside a transaction use Savepoint.
CloudStore::Transaction::Transaction(CloudStore& store) : store_(store) {
    if (!store_.database_.transaction()) {
        throw CloudError("cannot begin a database transaction: " +
                         store_.database_.lastError().text().toStdString());
    }
}

CloudStore::Transaction::~Transaction() {
    if (open_) {
        store_.database_.rollback();
    }
}

// When the commit fails, open_ stays true, so the destructor still rolls back.
void CloudStore::Transaction::commit() {
    if (!store_.database_.commit()) {
        throw CloudError("cannot commit a database transaction: " +
                         store_.database_.lastError().text().toStdString());
    }
    open_ = false;
}

// Savepoints can share the name "step" when nested, because SQLite takes a name to mean the most
// recent one. They must therefore end in reverse order of creation, as nested scopes do.
CloudStore::Savepoint::Savepoint(CloudStore& store) : store_(store) {
    SqlQuery(store_.database_, QStringLiteral("SAVEPOINT step"));
}

CloudStore::Savepoint::~Savepoint() {
    if (open_) {
        // ROLLBACK TO undoes the changes but leaves the savepoint on the stack; RELEASE then
        // removes it. A plain QSqlQuery reports failure through its state and does not throw,
        // which matters in a destructor.
        QSqlQuery(QStringLiteral("ROLLBACK TO step"), store_.database_);
        QSqlQuery(QStringLiteral("RELEASE step"), store_.database_);
    }
}

void CloudStore::Savepoint::release() {
    SqlQuery(store_.database_, QStringLiteral("RELEASE step"));
    open_ = false;
}

// The fallback stands in only for a missing row; a stored empty value is returned as it is.
QString CloudStore::setting(const QString& name, const QString& fallback) const {
    SqlQuery query(database_, QStringLiteral("SELECT value FROM settings WHERE name = ?"), {name});
    return query.next() ? query.value(0).toString() : fallback;
}

void CloudStore::setSetting(const QString& name, const QString& value) {
    SqlQuery(database_,
             QStringLiteral("INSERT OR REPLACE INTO settings (name, value) VALUES (?, ?)"),
             {name, value});
}

// Ordering by rowid lists the keys in the order they were added, and adding a key again does not
// move it, since addKey() ignores duplicates.
QStringList CloudStore::keys(const QString& kind) const {
    SqlQuery query(database_,
                   QStringLiteral("SELECT value FROM keys WHERE kind = ? ORDER BY rowid"), {kind});
    QStringList values;
    while (query.next()) {
        values.append(query.value(0).toString());
    }
    return values;
}

bool CloudStore::hasKey(const QString& kind, const QString& value) const {
    SqlQuery query(database_, QStringLiteral("SELECT 1 FROM keys WHERE kind = ? AND value = ?"),
                   {kind, value});
    return query.next();
}

void CloudStore::addKey(const QString& kind, const QString& value) {
    SqlQuery(database_, QStringLiteral("INSERT OR IGNORE INTO keys (kind, value) VALUES (?, ?)"),
             {kind, value});
}

}  // namespace vg::cloud
