#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/consolidated_metric.h"
#include "core/selected_metrics.h"
#include "core/shared_enums.h"

namespace vg {

class CopMetricTable;
class IsometricTrial;
class Metric;
class SingleJumpResult;

// The result a metrics table or the metric filter dialog shows: a jump, an isometric trial
// or a centre-of-pressure table (at most one; none for a dialog opened without a result).
struct MetricsSubject {
    std::shared_ptr<SingleJumpResult> jump{};
    std::shared_ptr<IsometricTrial> trial{};
    std::shared_ptr<const CopMetricTable> cop{};

    // Every metric of the result's table in table order; none without a result.
    std::vector<const Metric*> allMetrics() const;
    // The jump's leg stance, the trial's stance or the table's stance.
    std::optional<Stance> activeStance() const;
    // Four value columns (total, left, right, asymmetry) instead of one: a two-legged jump, a
    // two-sided trial with channel-2 metrics, a two-sided balance table; true without one.
    bool showLateralityColumns() const;
    // The jump's type (a missing text reads as cmj), cmj otherwise.
    JumpType jumpType() const;
    AnalysisType analysisType() const;
};

// The key a consolidated row is known by in favourite lists: the key of its first present
// variant in the order base, left, right, symmetry index; empty for an empty row.
std::string metricRowKey(const ConsolidatedMetric& row);
// The group key of the first present variant in the same order; none when it has none.
std::optional<std::string> metricRowGroupKey(const ConsolidatedMetric& row);
// The explanation of the first variant in that order that has one; empty when none has.
std::string metricRowExplanation(const ConsolidatedMetric& row);

// The rows of a favourites table: the consolidated metrics whose row key is a favourite, in
// the order of the favourite list. Favourites without a metric give no row.
std::vector<ConsolidatedMetric> favouriteMetricRows(const std::vector<const Metric*>& metrics,
                                                    const MetricKeyList& favourites);

// A drop of the row at `oldIndex` at `newIndex` (counted on the list before the row is taken
// out) exchanges it with the row at the target n − 1 (o < n) or n: the dragged row and that
// row swap places, every other row stays. Indexes out of range change nothing.
std::vector<std::string> exchangeDroppedRow(std::vector<std::string> keys, int oldIndex,
                                            int newIndex);
// The favourite list after such a drop in a table that shows `shownKeys` (in list order): the
// shown keys take their new order among the positions they hold in the stored list, and the
// keys without a row here (favourites of another side, say) keep theirs.
MetricKeyList reorderFavouriteKeys(const MetricKeyList& stored,
                                   const std::vector<std::string>& shownKeys, int oldIndex,
                                   int newIndex);

// A metric's value in the display units with its display decimals; none when the metric or
// its value is absent.
std::optional<std::string> formatMetricValue(const Metric* metric);
// A stored signed symmetry index in the chosen formula, with the metric's decimals.
std::optional<std::string> formatSymmetryValue(const Metric* metric, AsymmetryFormula formula);
// The column label of the formula: the catalogue's symmetry-index word, "LSI" or "AI".
QString asymmetryColumnLabel(AsymmetryFormula formula);

// Whether every blank-separated piece of the search occurs in the name, both lower-cased; an
// empty search (or one of blanks only) matches every name.
bool metricNameMatchesSearch(const QString& name, const QString& search);

}  // namespace vg
