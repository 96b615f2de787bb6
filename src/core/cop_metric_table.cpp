/*
 * Holds the twelve balance metrics in one vector, in key order, and chooses which of them a stance
 * lists. The constructor creates the metrics first and then applies the loaded definitions to them
 * by key. The pointers handed out lead into that vector, which does not grow after construction.
 */
#include "core/cop_metric_table.h"

#include <string>
#include <utility>

#include "core/metric_definitions.h"

namespace vg {
namespace {

bool isOverall(std::string_view key) {
    constexpr std::string_view symmetrySuffix = "_symmetry_index";
    // The size check comes first because the subtraction is unsigned and would wrap for a key
    // shorter than the suffix.
    const bool symmetry = key.size() >= symmetrySuffix.size() &&
                          key.substr(key.size() - symmetrySuffix.size()) == symmetrySuffix;
    return key.find("left") == std::string_view::npos &&
           key.find("right") == std::string_view::npos && !symmetry;
}

}  // namespace

CopMetricTable::CopMetricTable(Stance stance)
    : MetricTable(MetricDefinitionKind::copMetricTable), stance_(stance) {
    metrics_.reserve(kCopMetricKeys.size());
    for (std::string_view key : kCopMetricKeys)
        metrics_.emplace_back(std::string(key));
    // The lookup needs metrics_ to be filled already. It returns nullptr for a definition whose
    // key is not in the table.
    MetricDefinitions::applyMetrics(
        definitions().get(), [this](std::string_view key) { return metricByKey(key); },
        "CopMetricTable.fromJson: ");
}

void CopMetricTable::initializeFromJson(const nlohmann::ordered_json& document) {
    MetricDefinitions::load(MetricDefinitionKind::copMetricTable, document);
}

nlohmann::ordered_json CopMetricTable::toJson() const {
    nlohmann::ordered_json json = MetricTable::toJson();
    json["leg_stance"] = vg::toJson(stance_);
    return json;
}

std::vector<Metric*> CopMetricTable::allMetricsAsList() {
    std::vector<Metric*> listed;
    for (Metric& metric : metrics_)
        listed.push_back(&metric);
    return listed;
}

std::vector<const Metric*> CopMetricTable::allMetricsAsList() const {
    std::vector<const Metric*> listed;
    for (const Metric& metric : metrics_)
        listed.push_back(&metric);
    return listed;
}

Metric* CopMetricTable::metricByKey(std::string_view key) {
    // The const overload does the search; the cast only takes off the const added by
    // std::as_const.
    return const_cast<Metric*>(std::as_const(*this).metricByKey(key));
}

const Metric* CopMetricTable::metricByKey(std::string_view key) const {
    for (const Metric& metric : metrics_) {
        if (metric.key == key)
            return &metric;
    }
    return nullptr;
}

// For LEFT or RIGHT, "left_mean_velocity" and "mean_velocity_symmetry_index" drop out and
// "mean_velocity" stays, which leaves three metrics.
std::vector<const Metric*> CopMetricTable::allMetrics() const {
    if (stance_ == Stance::DUAL)
        return allMetricsAsList();
    // One plate has no sides to compare: only the overall metrics apply.
    std::vector<const Metric*> listed;
    for (const Metric& metric : metrics_) {
        if (isOverall(metric.key))
            listed.push_back(&metric);
    }
    return listed;
}

}  // namespace vg
