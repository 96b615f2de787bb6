#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "account/safe_shared_preferences.h"

namespace vg {

// The metric grid of a comparison dialog: the metric keys the user added, in the user's
// order, kept in the preferences store under one key as a list of texts (a StoredList: an
// item that is no text is not in the grid and stays in the list). A provider lives as long as
// its dialog; it starts with an empty grid and loads the stored one from the event loop
// (loadStored), announcing the loaded state once. Every change is announced, then written.
// The store is used as it is found, without the repair of a corrupt file.
class ComparisonGridProvider : public QObject {
    Q_OBJECT

  public:
    // A copy of the grid's metric keys.
    QStringList selectedMetricKeys() const { return keys_; }
    bool isLoaded() const { return isLoaded_; }

    // Appends a key that is not in the grid; a key already there changes nothing.
    void addMetric(const QString& key);
    // Removes a key that is in the grid; any other key changes nothing.
    void removeMetric(const QString& key);
    // Moves the key at oldIndex so that it ends at newIndex (counted after taking it out);
    // nothing happens unless both indices lie in the grid.
    void reorderMetrics(int oldIndex, int newIndex);

  signals:
    void changed();

  protected:
    ComparisonGridProvider(SafeSharedPreferences& preferences, const char* gridKey,
                           QObject* parent);

    // Reads the provider's stored settings; runs once, from the event loop. A failure keeps
    // the constructor's values and leaves the provider unloaded.
    virtual void loadStored(PreferencesStore& store) = 0;

    const char* gridKey() const { return gridKey_; }
    void setLoadedGrid(QStringList keys) { keys_ = std::move(keys); }
    // Writes through the store; a store that cannot be opened loses the write (logged).
    void write(const std::function<void(PreferencesStore&)>& change);
    void writeGrid();

  private:
    void load();

    SafeSharedPreferences& preferences_;
    const char* gridKey_;
    QStringList keys_;
    bool isLoaded_ = false;
};

}  // namespace vg
