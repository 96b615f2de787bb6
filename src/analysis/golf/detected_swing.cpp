/*
 * Looks up a swing's metrics by key and writes a detected swing as a JSON object. toJson copies
 * the scalar values and window series directly, and leaves the centre-of-pressure part to
 * copDataJson. The JSON type keeps insertion order, so the order of the assignments is the order
 * of the output.
 */
#include "analysis/golf/detected_swing.h"

#include <algorithm>

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

// A sample without a position becomes null rather than being dropped, so array indexes still match
// the other window series.
Json optionalSeries(const GolfOptionalSeries& series) {
    Json json = Json::array();
    for (const auto& value : series)
        json.push_back(value ? Json(*value) : Json(nullptr));
    return json;
}

Json copDataJson(const CopSwingData& data) {
    Json json = Json::object();
    json["has_cop_data"] = data.hasCopData;
    // Without data only the flag is written; readers must test it before they look for the series.
    if (!data.hasCopData)
        return json;
    json["left_cop_x"] = optionalSeries(data.leftCopX);
    json["left_cop_y"] = optionalSeries(data.leftCopY);
    json["right_cop_x"] = optionalSeries(data.rightCopX);
    json["right_cop_y"] = optionalSeries(data.rightCopY);
    json["combined_cop_x"] = data.combinedCopX;
    json["combined_cop_y"] = data.combinedCopY;
    return json;
}

}  // namespace

std::optional<double> SwingMetricValues::find(std::string_view key) const {
    // A linear search in insertion order; if a key was added twice, the first value is returned.
    const auto it = std::ranges::find(entries_, key, &Entry::first);
    if (it == entries_.end())
        return std::nullopt;
    return it->second;
}

Json DetectedSwing::toJson() const {
    Json json = Json::object();
    json["start_time"] = startTime;
    json["swing_start_time"] = eventTimes.swingStart;
    json["backswing_peak_time"] = eventTimes.backswingPeak;
    json["transition_time"] = eventTimes.transition;
    json["impact_time"] = eventTimes.impact;
    json["swing_end_time"] = eventTimes.swingEnd;
    // These two count from the start of the recording, swing_start_index from the start of the
    // window: with start_index 5000 and swing_start_index 120 the swing starts at recording sample
    // 5120.
    json["start_index"] = window.first.value();
    json["end_index"] = window.last.value();
    json["swing_start_index"] = events.swingStart.value();
    json["is_right_handed"] = isRightHanded;
    Json metricMap = Json::object();
    for (const auto& [key, value] : metrics.entries())
        metricMap[key] = value;
    json["metrics"] = std::move(metricMap);
    json["time_data"] = timeData;
    json["total_force_data"] = totalForceData;
    json["left_plate_data"] = leftPlateData;
    json["right_plate_data"] = rightPlateData;
    json["weight_distribution_percent"] = weightDistributionPercent;
    json["torque_data"] = torqueData;
    json["horizontal_force_x"] = horizontalForceX;
    json["cop_data"] = copDataJson(copData);
    return json;
}

}  // namespace vg
