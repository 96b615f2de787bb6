/*
 * Holds one Metric per golf key in a vector whose positions match kGolfMetricKeys, so a key's
 * index leads to its metric and its workbook row. The constructor creates the metrics and then
 * copies the definitions into them. No later method here resizes the vector, so the pointers and
 * rows handed out keep referring to its elements while the table stays in place.
 */
#include "core/golf_metric_table.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/metric_definitions.h"

namespace vg {
namespace {

// The workbook label of a key: "torque_rtd_100ms" → "torque rtd 100ms".
std::string workbookLabel(std::string_view key) {
    std::string label(key);
    std::ranges::replace(label, '_', ' ');
    return label;
}

}  // namespace

GolfMetricTable::GolfMetricTable() : MetricTable(MetricDefinitionKind::golfMetricTable) {
    metrics_.reserve(kGolfMetricKeys.size());
    // The metrics must exist before applyMetrics runs, since metricByKey indexes into this vector.
    for (std::string_view key : kGolfMetricKeys)
        metrics_.emplace_back(std::string(key));
    // Definitions of other keys are of no use to a swing and are passed over silently.
    MetricDefinitions::applyMetrics(definitions().get(),
                                    [this](std::string_view key) { return metricByKey(key); });
}

void GolfMetricTable::initializeFromJson(const nlohmann::ordered_json& document) {
    MetricDefinitions::load(MetricDefinitionKind::golfMetricTable, document);
}

nlohmann::ordered_json GolfMetricTable::toJsonForFirebase() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const Metric* metric : allMetrics()) {
        // JSON has no number for NaN or infinity, so such values are left out like absent ones; a
        // value of 0 is kept.
        if (metric->key.empty() || !metric->rawValue || !std::isfinite(*metric->rawValue))
            continue;
        json[metric->key] = *metric->rawValue;
    }
    return json;
}

std::vector<GolfExcelMetricMapping> GolfMetricTable::getExcelMappings() const {
    std::vector<GolfExcelMetricMapping> rows;
    rows.reserve(kGolfMetricKeys.size());
    for (std::size_t i = 0; i < kGolfMetricKeys.size(); ++i) {
        // The explicit return type matters: without it the lambda would return a copy instead of
        // the table's own metric.
        rows.emplace_back(workbookLabel(kGolfMetricKeys[i]),
                          [this, i]() -> const Metric& { return metrics_[i]; });
    }
    return rows;
}

Metric* GolfMetricTable::metricByKey(std::string_view key) {
    return const_cast<Metric*>(std::as_const(*this).metricByKey(key));
}

const Metric* GolfMetricTable::metricByKey(std::string_view key) const {
    const auto it = std::ranges::find(kGolfMetricKeys, key);
    if (it == kGolfMetricKeys.end())
        return nullptr;
    return &metrics_[static_cast<std::size_t>(it - kGolfMetricKeys.begin())];
}

std::vector<const Metric*> GolfMetricTable::allMetrics() const {
    std::vector<const Metric*> listed;
    listed.reserve(metrics_.size());
    for (const Metric& metric : metrics_)
        listed.push_back(&metric);
    return listed;
}

}  // namespace vg
