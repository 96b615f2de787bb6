#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

#include "core/errors.h"
#include "platform/clock.h"

namespace vg {

// The backing file of the preferences is not well-formed: not JSON, or not one JSON object.
class PreferencesFormatError : public FormatError {
  public:
    using FormatError::FormatError;
};

// The backing file exists but cannot be read: no read rights, not a regular file (a folder, a
// pipe, a device), or larger than PreferencesStore::largestFile.
class PreferencesReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The key–value preferences of the user: typed values (boolean, integer, text, list of texts)
// under text keys, kept in one JSON object file. Lists are read and written through StoredList.
//
// Reads and changes act on memory at once, so every reader sees the newest value. The file is
// written later, once for a burst of changes (a coalesced save, `saveDelay` after the first
// unsaved change, on the clock), atomically through QSaveFile; flush() writes at once and is
// called when the application quits, so that a change made just before quitting is kept.
class PreferencesStore : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* fileName = "shared_preferences.json";
    static constexpr std::chrono::milliseconds saveDelay{500};
    // The largest backing file read.
    static constexpr qint64 largestFile = 1024 * 1024;

    // Reads the file at `filePath`; a missing file is an empty store. Throws
    // PreferencesFormatError for a file that is not one JSON object and PreferencesReadError
    // for a file that cannot be read.
    static std::unique_ptr<PreferencesStore> open(const QString& filePath,
                                                  Clock& clock = Clock::system());
    // An empty store for a run whose file cannot be read: it takes changes in memory and never
    // writes `filePath`, so that the file stays as it is for the user to repair.
    static std::unique_ptr<PreferencesStore> notKept(const QString& filePath,
                                                     Clock& clock = Clock::system());
    ~PreferencesStore() override;

    const QString& filePath() const { return filePath_; }
    // False for a store made by notKept(): nothing of this run reaches the file.
    bool isKept() const { return kept_; }

    bool contains(const QString& key) const { return values_.contains(key); }
    QStringList keys() const { return values_.keys(); }

    // The value under `key`, none when absent. Each throws TypeError when the key holds a
    // value of another type (a number under a text key, …).
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    // The items of the list under `key` as they are, whatever their types: a list is read item
    // by item, through StoredList, so that one item of another type never costs the others. A
    // value that is not a list is its one item. None when absent; never throws.
    std::optional<QJsonArray> getListItems(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInt(const QString& key, qint64 value);
    void setString(const QString& key, const QString& value);
    // Stores the items as they are: texts, and the items of other types getListItems gave.
    void setListItems(const QString& key, const QJsonArray& items);
    void remove(const QString& key);

    // Writes pending changes now. Returns false (and logs) when the file cannot be written;
    // the changes stay pending for the next save.
    bool flush();
    bool hasUnsavedChanges() const { return dirty_; }

  signals:
    // The file was written.
    void saved();

  private:
    PreferencesStore(QString filePath, QJsonObject values, Clock& clock);
    void set(const QString& key, const QJsonValue& value);
    void scheduleSave();

    QString filePath_;
    QJsonObject values_;
    Clock& clock_;
    bool kept_ = true;
    bool dirty_ = false;
    bool saveScheduled_ = false;
};

}  // namespace vg
