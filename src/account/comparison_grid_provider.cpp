/*
 * Keeps a list of metric keys in memory and mirrors it to the preferences store. The constructor
 * queues load(), which lets the derived class read its settings through loadStored. Each edit
 * changes the list, emits changed() and then writes the whole list, so a failed write leaves the
 * edit in memory.
 */
#include "account/comparison_grid_provider.h"

#include "core/debug_log.h"
#include "platform/stored_list.h"

namespace vg {

// load() calls the pure virtual loadStored, so it must wait until the derived object is built. The
// pointer gridKey is kept, not its text, and must outlive the provider.
ComparisonGridProvider::ComparisonGridProvider(SafeSharedPreferences& preferences,
                                               const char* gridKey, QObject* parent)
    : QObject(parent), preferences_(preferences), gridKey_(gridKey) {
    // Not awaited: the dialog shows the constructor's values first, then the loaded ones.
    QMetaObject::invokeMethod(this, &ComparisonGridProvider::load, Qt::QueuedConnection);
}

void ComparisonGridProvider::load() {
    try {
        loadStored(preferences_.getInstanceWithoutRepair());
    } catch (const std::exception& e) {
        DebugLog::write(std::string("Error loading comparison settings: ") + e.what());
        return;
    }
    // Set before the signal, so that a slot asking isLoaded() already gets true.
    isLoaded_ = true;
    emit changed();
}

void ComparisonGridProvider::write(const std::function<void(PreferencesStore&)>& change) {
    try {
        change(preferences_.getInstanceWithoutRepair());
    } catch (const std::exception& e) {
        DebugLog::write(std::string("Failed to write comparison settings: ") + e.what());
    }
}

void ComparisonGridProvider::writeGrid() {
    write([this](PreferencesStore& store) {
        storedTexts(QLatin1String(gridKey_)).write(store, keys_);
    });
}

void ComparisonGridProvider::addMetric(const QString& key) {
    if (keys_.contains(key))
        return;
    keys_.append(key);
    emit changed();
    writeGrid();
}

void ComparisonGridProvider::removeMetric(const QString& key) {
    if (!keys_.removeOne(key))
        return;
    emit changed();
    writeGrid();
}

void ComparisonGridProvider::reorderMetrics(int oldIndex, int newIndex) {
    const int count = static_cast<int>(keys_.size());
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex >= count)
        return;
    // With A, B, C, a move from 0 to 2 leaves B, C and inserts at 2, giving B, C, A. The largest
    // newIndex equals the shortened list's size, which insert accepts as an append.
    const QString key = keys_.takeAt(oldIndex);
    keys_.insert(newIndex, key);
    emit changed();
    writeGrid();
}

}  // namespace vg

#include "moc_comparison_grid_provider.cpp"
