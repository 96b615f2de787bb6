/*
 * Restores the metric grid of the isometric comparison from the preferences store. Each stored key
 * passes through the rename table before the grid is set, and the store is written only when the
 * result differs from what was read or when the defaults had to be used.
 */
#include "account/isometric_comparison_provider.h"

#include <QHash>

#include "platform/stored_list.h"

namespace vg {

const QStringList& IsometricComparisonProvider::defaultGrid() {
    static const QStringList grid{"force_peak", "rfd_max", "force_100ms", "dt_onset_to_peak_force"};
    return grid;
}

QString IsometricComparisonProvider::currentKey(const QString& key) {
    // No new name on the right is also an old name on the left, so translating twice changes
    // nothing.
    static const QHash<QString, QString> renamed{{"peak_force", "force_peak"},
                                                 {"max_rfd", "rfd_max"},
                                                 {"time_to_peak", "dt_onset_to_peak_force"},
                                                 {"impulse", "impulse_rfd"}};
    return renamed.value(key, key);
}

IsometricComparisonProvider::IsometricComparisonProvider(SafeSharedPreferences& preferences,
                                                         QObject* parent)
    : ComparisonGridProvider(preferences, gridMetricsKey, parent) {}

void IsometricComparisonProvider::loadStored(PreferencesStore& store) {
    const QStringList stored = readStoredTexts(store, gridMetricsKey).value_or(QStringList());
    if (stored.isEmpty()) {
        setLoadedGrid(defaultGrid());
        writeGrid();
        return;
    }
    QStringList grid;
    for (const QString& key : stored)
        grid.append(currentKey(key));
    setLoadedGrid(grid);
    // A stored "peak_force" becomes "force_peak", so the lists differ and the grid is written
    // once; the next load finds them equal and leaves the store alone.
    if (grid != stored)
        writeGrid();
}

}  // namespace vg

#include "moc_isometric_comparison_provider.cpp"
