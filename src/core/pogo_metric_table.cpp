/*
 * Holds the averages table's link to the metric definitions and writes its stored form. A fixed
 * list pairs each stored key with its metric and sets the output order, so adding a metric to the
 * table does not by itself store it.
 */
#include "core/pogo_metric_table.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/metric_definitions.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

// The stored keys of the averages, in the order of the stored form.
constexpr std::array<std::pair<std::string_view, PogoMetricKey>, 10> kStoredAverages{{
    {"avg_jump_height", PogoMetricKey::jumpHeight},
    {"avg_rsi", PogoMetricKey::rsi},
    {"avg_modified_rsi", PogoMetricKey::modifiedRsi},
    {"power", PogoMetricKey::power},
    {"bodyweight", PogoMetricKey::bodyweight},
    {"avg_contact_time", PogoMetricKey::contactTime},
    {"avg_flight_time", PogoMetricKey::flightTime},
    {"avg_fp1_contribution", PogoMetricKey::fp1Contribution},
    {"avg_fp2_contribution", PogoMetricKey::fp2Contribution},
    {"avg_peak_force", PogoMetricKey::peakForce},
}};

}  // namespace

// The base is constructed before metrics_, so its definitions can already be read here.
// PogoMetrics has no member for the raw pointer and uses it only while constructing.
PogoMetricTable::PogoMetricTable()
    : MetricTable(MetricDefinitionKind::pogoMetricTable), metrics_(definitions().get()) {}

void PogoMetricTable::initializeFromJson(const Json& document) {
    MetricDefinitions::load(MetricDefinitionKind::pogoMetricTable, document);
}

Json PogoMetricTable::toJson() const {
    Json json = Json::object();
    // An absent average has become 0 before sanitizeValue sees it, so null is left for NaN and
    // infinity. A value of 0.33526 is stored as 0.3353.
    for (const auto& [storedKey, metric] : kStoredAverages)
        json[std::string(storedKey)] = PogoMetrics::sanitizeValue(valueOrZero(metric));
    // The stored keys keep their historical spelling ("indeces").
    json["used_jump_indeces_for_jump_height"] = usedJumpIndicesForJumpHeight;
    json["used_jump_indeces_for_rsi"] = usedJumpIndicesForRsi;
    json["used_jump_indeces_for_modified_rsi"] = usedJumpIndicesForModifiedRsi;
    json["used_jump_indeces_for_power"] = usedJumpIndicesForPower;
    json["used_jump_indeces_for_contact_time"] = usedJumpIndicesForContactTime;
    return json;
}

}  // namespace vg
