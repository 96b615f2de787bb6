#include "core/metric_table.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/metric_definitions.h"
#include "core/number_format.h"
#include "core/text.h"

namespace vg {

MetricTable::MetricTable(MetricDefinitionKind kind)
    : kind_(kind), definitions_(MetricDefinitions::loaded(kind)) {}

void MetricTable::adoptLoadedDefinitions() {
    // A table built bare stays bare (see the class comment).
    if (!kind_ || !definitions_)
        return;
    std::shared_ptr<const MetricDefinitionSet> loaded = MetricDefinitions::loaded(*kind_);
    if (!loaded || loaded == definitions_)
        return;
    // First the snapshot: variants built from it on listing (isometric) take its phrases.
    definitions_ = std::move(loaded);
    for (Metric* metric : getAllMetrics()) {
        if (const Metric* definition = definitions_->metrics.find(metric->key)) {
            metric->name = definition->name;
            metric->explanation = definition->explanation;
        }
    }
}

std::vector<MetricGroup> MetricTable::metricGroups() const {
    return definitions_ ? definitions_->groups : std::vector<MetricGroup>{};
}

std::vector<Metric*> MetricTable::getAllMetrics() {
    // The table owns the metrics; the const listing only spares each table a second override.
    std::vector<Metric*> metrics;
    for (const Metric* metric : allMetrics())
        metrics.push_back(const_cast<Metric*>(metric));
    return metrics;
}

int MetricTable::storedDecimals(std::int64_t decimals) {
    // decimals + 2 within 2 to 6, clamped before adding so that any decimals read from a
    // document (up to the 64-bit limit) give a result without overflow.
    return static_cast<int>(std::clamp<std::int64_t>(decimals, 0, 4) + 2);
}

nlohmann::ordered_json MetricTable::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const Metric* metric : allMetrics()) {
        if (metric->key.empty() || metric->isCalculatedMetric)
            continue;
        if (!metric->rawValue || !std::isfinite(*metric->rawValue))
            continue;
        json[metric->key] = roundToDecimals(*metric->rawValue, storedDecimals(metric->decimals));
    }
    return json;
}

Metric* MetricTable::getMetric(std::string_view key) {
    return const_cast<Metric*>(std::as_const(*this).getMetric(key));
}

const Metric* MetricTable::getMetric(std::string_view key) const {
    for (const Metric* metric : allMetrics()) {
        if (metric->key == key)
            return metric;
    }
    return nullptr;
}

std::vector<MetricGroup> MetricTable::getMetricGroups() const {
    const auto metrics = allMetrics();
    std::vector<MetricGroup> groups;
    for (MetricGroup group : metricGroups()) {
        group.metrics.clear();
        for (const Metric* metric : metrics) {
            if (metric->groupKey && *metric->groupKey == group.key) {
                group.metrics.push_back(*metric);
            }
        }
        if (group.metrics.empty())
            continue;
        std::ranges::stable_sort(group.metrics, {}, &Metric::name);
        groups.push_back(std::move(group));
    }
    return groups;
}

std::string MetricGroup::toString() const {
    std::vector<std::string> keys;
    keys.reserve(metrics.size());
    for (const Metric& metric : metrics)
        keys.push_back(metric.key);
    return "MetricGroup{name: " + name + ", description: " + description + ", metrics: [" +
           join(keys, ", ") + "]}";
}

}  // namespace vg
