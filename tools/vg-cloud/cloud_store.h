#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace vg::cloud {

// The server's SQLite database (WAL journal) in its data folder: the connection, the schema,
// transactions, the settings and the keys. The tables of each kind of record are read and
// written by their own classes (AccountTable, DataTree, RecordingTable, RegistryTable, the
// crash sink) through this connection. One store per server; all on the server's thread.
class CloudStore {
  public:
    // Opens the database file in the data folder, creating file and tables when missing.
    // Fails with CloudError.
    explicit CloudStore(const QString& dataDir);
    ~CloudStore();
    CloudStore(const CloudStore&) = delete;
    CloudStore& operator=(const CloudStore&) = delete;

    QSqlDatabase& database() { return database_; }
    const QSqlDatabase& database() const { return database_; }

    // Every table emptied and the folder marked as not seeded; in the caller's transaction.
    void clear();
    // Whether a seed (possibly an empty one) was imported into this folder.
    bool isSeeded() const;
    void markSeeded();

    // A transaction that is rolled back unless committed.
    class Transaction {
      public:
        explicit Transaction(CloudStore& store);
        ~Transaction();
        void commit();

      private:
        CloudStore& store_;
        bool open_ = true;
    };

    // One step that happens whole or not at all, inside a caller's transaction or alone: a
    // savepoint, rolled back to unless released.
    class Savepoint {
      public:
        explicit Savepoint(CloudStore& store);
        ~Savepoint();
        void release();

      private:
        CloudStore& store_;
        bool open_ = true;
    };

    QString setting(const QString& name, const QString& fallback = {}) const;
    void setSetting(const QString& name, const QString& value);

    // Keys by kind: "api" (web API keys of sign-in and refresh), "crash" (crash-report keys).
    QStringList keys(const QString& kind) const;
    bool hasKey(const QString& kind, const QString& value) const;
    void addKey(const QString& kind, const QString& value);

  private:
    // Creates the tables that are missing, and brings those of a folder made by an earlier
    // version to their current shape.
    void createSchema();

    QString connectionName_;
    QSqlDatabase database_;
};

}  // namespace vg::cloud
