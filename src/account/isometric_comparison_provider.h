#pragma once

#include "account/comparison_grid_provider.h"

namespace vg {

// The metric grid of the isometric comparison dialog. Grids stored with the metric keys of
// older versions are read with the current keys and written back so.
class IsometricComparisonProvider : public ComparisonGridProvider {
    Q_OBJECT

  public:
    static constexpr const char* gridMetricsKey = "isometric_comparison_grid_metrics";
    // The grid of a user who never chose one (also when the stored grid is empty).
    static const QStringList& defaultGrid();
    // The current key of a metric key of an older version; any other key as it is.
    static QString currentKey(const QString& key);

    explicit IsometricComparisonProvider(SafeSharedPreferences& preferences,
                                         QObject* parent = nullptr);

  protected:
    void loadStored(PreferencesStore& store) override;
};

}  // namespace vg
