#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/metric_definitions.h"
#include "core/single_jump_result.h"
#include "support/asset_files.h"

namespace vg::test {

// The shipped English jump definitions, which the jump records read their metrics with.
inline void loadJumpDefinitions() {
    MetricDefinitions::load(MetricDefinitionKind::jumpMetricTable,
                            definitionDocument(MetricDefinitionKind::jumpMetricTable));
    MetricDefinitions::load(MetricDefinitionKind::jumpPlotAnnotations,
                            definitionDocument(MetricDefinitionKind::jumpPlotAnnotations));
}

// A jump record taking off at `takeoff` s of the recording, as a window's analysis gives it.
inline std::shared_ptr<SingleJumpResult> jumpAt(double takeoff, const std::string& type = "CMJ",
                                                const std::string& stance = "dual_leg",
                                                std::optional<std::int64_t> detectedIndex = {}) {
    nlohmann::ordered_json map = {
        {"plot_start_index", static_cast<std::int64_t>((takeoff - 1.0) * 960)},
        {"plot_last_index", static_cast<std::int64_t>((takeoff + 1.0) * 960)},
        {"plot_annotations",
         {{"jump_type", type}, {"leg_stance", stance}, {"takeoff_time", takeoff}}},
        {"metric_table", {{"jump_height_ft", 0.3}}}};
    if (detectedIndex)
        map["detected_jump_index"] = *detectedIndex;
    return std::make_shared<SingleJumpResult>(SingleJumpResult::fromJson(
        map, 0, false, "PLATE-TEST-01", "test", 960, Date(std::chrono::seconds(1'700'000'000))));
}

}  // namespace vg::test
