/*
 * Prepares results for display in metric tables: it picks the metrics of the subject's result,
 * gives consolidated rows a key, filters and orders them by the favourite list, and formats their
 * values. The row key links these steps, because favourites are stored, matched and reordered by
 * it. A drag in a favourites table first swaps two shown keys and then writes the new order back
 * into the stored list. Absent metrics and values travel as null or an empty optional up to the
 * formatting.
 */
#include "results/metric_rows.h"

#include <QStringList>
#include <algorithm>
#include <utility>

#include "core/cop_metric_table.h"
#include "core/isometric_trial.h"
#include "core/metric.h"
#include "core/metric_laterality.h"
#include "core/number_format.h"
#include "core/single_jump_result.h"
#include "l10n/cloud_models_localizations.h"

namespace vg {

namespace {

// Sets the search order for the three row lookups below; changing it would change row keys and so
// lose stored favourites. Absent variants stay in the list as null, so each caller tests for them.
std::vector<const Metric*> metricRowVariants(const ConsolidatedMetric& row) {
    return {row.base, row.left, row.right, row.symmetryIndex};
}

}  // namespace

std::vector<const Metric*> MetricsSubject::allMetrics() const {
    if (jump)
        return std::as_const(jump->metricTable).getAllMetrics();
    if (trial)
        return std::as_const(*trial).chosenMetrics().getAllMetrics();
    if (cop)
        return cop->getAllMetrics();
    return {};
}

std::optional<Stance> MetricsSubject::activeStance() const {
    if (jump)
        return jump->stance();
    if (trial)
        return trial->stance;
    if (cop)
        return cop->stance();
    return std::nullopt;
}

bool MetricsSubject::showLateralityColumns() const {
    if (jump)
        return jump->stance() == Stance::DUAL;
    // Stance alone is not enough for a trial: a two-sided one without channel-2 metrics gets the
    // single column.
    if (trial)
        return trial->stance == Stance::DUAL && trial->cha2Metrics.has_value();
    if (cop)
        return cop->stance() == Stance::DUAL;
    return true;
}

JumpType MetricsSubject::jumpType() const {
    return jump ? jump->plotAnnotations.jumpType() : JumpType::cmj;
}

AnalysisType MetricsSubject::analysisType() const {
    if (trial)
        return AnalysisType::isometric;
    if (cop)
        return AnalysisType::centerOfPressure;
    return AnalysisType::jump;
}

std::string metricRowKey(const ConsolidatedMetric& row) {
    for (const Metric* metric : metricRowVariants(row))
        if (metric)
            return metric->key;
    return {};
}

// The first present variant decides, even if it has no group key; later variants are not asked.
// The explanation lookup below differs, as it passes over variants with an empty text.
std::optional<std::string> metricRowGroupKey(const ConsolidatedMetric& row) {
    for (const Metric* metric : metricRowVariants(row))
        if (metric)
            return metric->groupKey;
    return std::nullopt;
}

std::string metricRowExplanation(const ConsolidatedMetric& row) {
    for (const Metric* metric : metricRowVariants(row))
        if (metric && !metric->explanation.empty())
            return metric->explanation;
    return {};
}

std::vector<ConsolidatedMetric> favouriteMetricRows(const std::vector<const Metric*>& metrics,
                                                    const MetricKeyList& favourites) {
    // Each row is paired with its place in the favourite list, which then serves as the sort key.
    // With favourites b, a and table rows a, x, b the pairs are (1, a) and (0, b), giving b, a.
    std::vector<std::pair<std::size_t, ConsolidatedMetric>> shown;
    for (const ConsolidatedMetric& row : consolidateMetrics(metrics)) {
        const auto found = std::find(favourites.begin(), favourites.end(), metricRowKey(row));
        if (found != favourites.end())
            shown.emplace_back(static_cast<std::size_t>(found - favourites.begin()), row);
    }
    // A stable sort keeps rows that share a key, and so a place, in table order.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ConsolidatedMetric> rows;
    for (auto& entry : shown)
        rows.push_back(entry.second);
    return rows;
}

std::vector<std::string> exchangeDroppedRow(std::vector<std::string> keys, int oldIndex,
                                            int newIndex) {
    const int count = static_cast<int>(keys.size());
    // Taking the row out would move later rows up by one, hence the correction when dragging down.
    // With A, B, C, D, a drop from 0 at 3 targets 2 and gives C, B, A, D; a drop from 0 at 1
    // targets 0 and changes nothing.
    const int target = oldIndex < newIndex ? newIndex - 1 : newIndex;
    // The target is checked after the correction, so a drop below the last row, at `count`, is
    // still valid.
    if (oldIndex < 0 || oldIndex >= count || target < 0 || target >= count)
        return keys;
    std::swap(keys[static_cast<std::size_t>(oldIndex)], keys[static_cast<std::size_t>(target)]);
    return keys;
}

MetricKeyList reorderFavouriteKeys(const MetricKeyList& stored,
                                   const std::vector<std::string>& shownKeys, int oldIndex,
                                   int newIndex) {
    const std::vector<std::string> reordered = exchangeDroppedRow(shownKeys, oldIndex, newIndex);
    // Where the shown keys stand in the stored list, in list order.
    std::vector<std::size_t> places;
    for (const std::string& key : shownKeys) {
        const auto found = std::find(stored.begin(), stored.end(), key);
        if (found != stored.end())
            places.push_back(static_cast<std::size_t>(found - stored.begin()));
    }
    // Sorted places receive the new order from top to bottom. With a, x, b, c stored and a, b, c
    // shown, dropping 0 at 3 gives c, b, a for the places 0, 2, 3, so the result is c, x, b, a.
    std::sort(places.begin(), places.end());
    if (places.size() != reordered.size())
        return reordered;  // the table did not come from this list: take the rows as shown
    MetricKeyList result = stored;
    for (std::size_t i = 0; i < places.size(); ++i)
        result[places[i]] = reordered[i];
    return result;
}

std::optional<std::string> formatMetricValue(const Metric* metric) {
    if (!metric)
        return std::nullopt;
    const std::optional<double> value = metric->convertedValue();
    if (!value)
        return std::nullopt;
    return formatForDisplay(*value, static_cast<int>(metric->decimalRepresentation()));
}

std::optional<std::string> formatSymmetryValue(const Metric* metric, AsymmetryFormula formula) {
    if (!metric)
        return std::nullopt;
    // The conversion takes the optional as it is, so the one test afterwards covers its whole
    // outcome.
    const std::optional<double> value = convertSymmetryIndex(metric->convertedValue(), formula);
    if (!value)
        return std::nullopt;
    return formatForDisplay(*value, static_cast<int>(metric->decimalRepresentation()));
}

QString asymmetryColumnLabel(AsymmetryFormula formula) {
    switch (formula) {
        case AsymmetryFormula::limbSymmetryIndex:
            return QStringLiteral("LSI");
        case AsymmetryFormula::asymmetryIndex:
            return QStringLiteral("AI");
        // Leaves the switch for the localized word below; the two abbreviations above are the same
        // in every language.
        case AsymmetryFormula::signedSymmetryIndex:
            break;
    }
    return QString::fromStdString(CloudModelsLocalizations::of()->symmetryIndex());
}

bool metricNameMatchesSearch(const QString& name, const QString& search) {
    const QString lowerName = name.toLower();
    const QStringList pieces = search.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Pieces match anywhere and in any order: "left for" finds "Peak Force Left". With no pieces
    // all_of is true, which makes a blank search match.
    return std::all_of(pieces.begin(), pieces.end(),
                       [&](const QString& piece) { return lowerName.contains(piece); });
}

}  // namespace vg
