/*
 * Builds the jump metric table, reads it from a metric map, writes it back and picks the metrics
 * listed for a jump. The constructor makes one metric per key in key order, then copies the loaded
 * definitions onto them, so a position in kJumpMetricKeys is also a position in metrics_. Reading,
 * lookup by key and the workbook rows all rely on this shared order. Reading starts from such a
 * table and sets raw values only, with the two heights scaled on the way in and scaled back on the
 * way out.
 */
#include "core/jump_metric_table.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/json_fields.h"
#include "core/metric_definitions.h"
#include "core/number_format.h"

namespace vg {
namespace {

constexpr auto kJumpMetricTableKind = MetricDefinitionKind::jumpMetricTable;
constexpr std::string_view kJumpMetricTableWhere = "Jump metric table";

// Jump heights are centimetres in the table and metres everywhere else.
constexpr std::array<JumpMetricKey, 2> kJumpHeightKeys{"jump_height_ft", "jump_height_ni"};
constexpr double kCentimetresPerMetre = 100;
constexpr int kStoredJumpHeightDecimals = 5;

// A symmetry index is recognised by the end of its key, so it counts here even when its definition
// gives no laterality.
bool isSidedOrSymmetry(const Metric& metric) {
    return metric.laterality.has_value() || metric.key.ends_with("symmetry_index");
}

}  // namespace

JumpMetricTable::JumpMetricTable(JumpType jumpType, Stance stance)
    : MetricTable(kJumpMetricTableKind), stance(stance), jumpType(jumpType) {
    metrics_.reserve(kJumpMetricCount);
    for (const std::string_view key : kJumpMetricKeys)
        metrics_.emplace_back(std::string(key));
    // Has to come after the loop: the definitions reach the metrics through metricByKey, which
    // points into metrics_.
    applyJsonData();
}

void JumpMetricTable::initializeFromJson(const nlohmann::ordered_json& document) {
    MetricDefinitions::load(kJumpMetricTableKind, document);
}

void JumpMetricTable::applyJsonData() {
    MetricDefinitions::applyMetrics(
        definitions().get(), [this](std::string_view key) { return metricByKey(key); },
        "MetricTable.fromJson: ");
}

JumpMetricTable JumpMetricTable::fromJson(const nlohmann::ordered_json& map, Stance stance,
                                          JumpType jumpType) {
    requireObject(map, kJumpMetricTableWhere);
    JumpMetricTable table(jumpType, stance);
    for (std::size_t index = 0; index < kJumpMetricCount; ++index)
        table.metrics_[index].rawValue =
            optionalReal(map, kJumpMetricKeys[index], kJumpMetricTableWhere);
    for (const JumpMetricKey key : kJumpHeightKeys) {
        // Scales the table's own value, not the map's: 0.35 in the map becomes 35 here, and an
        // absent height stays absent.
        if (auto& value = table.field(key).rawValue)
            *value *= kCentimetresPerMetre;
    }
    return table;
}

nlohmann::ordered_json JumpMetricTable::toJson() const {
    nlohmann::ordered_json json = MetricTable::toJson();
    // The heights are stored even where the jump type's list leaves them out.
    for (const JumpMetricKey key : kJumpHeightKeys) {
        const auto& value = field(key).rawValue;
        if (!value || !std::isfinite(*value))
            continue;
        // Assigning by key replaces any centimetre value the base class wrote under it, so 35.1234
        // is stored as 0.35123.
        json[std::string(key.text())] =
            roundToDecimals(*value / kCentimetresPerMetre, kStoredJumpHeightDecimals);
    }
    return json;
}

Metric* JumpMetricTable::metricByKey(std::string_view key) {
    // Shares the const lookup; removing const is valid because this overload runs on a table that
    // is not const.
    return const_cast<Metric*>(std::as_const(*this).metricByKey(key));
}

const Metric* JumpMetricTable::metricByKey(std::string_view key) const {
    // An unknown key gives kJumpMetricCount, one past the last metric, and the check below turns
    // that into nullptr.
    const std::size_t index = jumpMetricIndex(key);
    return index < kJumpMetricCount ? &metrics_[index] : nullptr;
}

std::vector<Metric*> JumpMetricTable::allMetricsAsList() {
    std::vector<Metric*> metrics;
    metrics.reserve(metrics_.size());
    for (Metric& metric : metrics_)
        metrics.push_back(&metric);
    return metrics;
}

std::vector<const Metric*> JumpMetricTable::allMetricsAsList() const {
    std::vector<const Metric*> metrics;
    metrics.reserve(metrics_.size());
    for (const Metric& metric : metrics_)
        metrics.push_back(&metric);
    return metrics;
}

std::vector<const Metric*> JumpMetricTable::allMetrics() const {
    // The vg:: is needed because the member toJson hides the free function of the same name here.
    const std::string type = vg::toJson(jumpType);
    std::vector<const Metric*> metrics;
    for (const Metric& metric : metrics_) {
        if (std::ranges::find(metric.validJumpTypes, type) == metric.validJumpTypes.end())
            continue;
        if (stance != Stance::DUAL && isSidedOrSymmetry(metric))
            continue;
        metrics.push_back(&metric);
    }
    return metrics;
}

std::vector<JumpExcelMetricMapping> JumpMetricTable::getExcelMappings() const {
    std::vector<JumpExcelMetricMapping> rows;
    rows.reserve(kJumpWorkbookRowCount);
    const JumpMetricTable* table = this;
    for (const JumpWorkbookRow& row : jumpWorkbookRows()) {
        // The index is copied, so the getter does not depend on the loop's row. The written return
        // type matters too: without it the lambda would return a copy of the metric.
        rows.push_back(
            {std::string(row.label), [table, index = row.metricIndex]() -> const Metric& {
                 return table->metrics_[index];
             }});
    }
    return rows;
}

}  // namespace vg
