#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "core/golf_swing_result.h"

namespace vg {

// The golf part of a saved recording: the swings that were not discarded, in recording order.
// Made by the saving views; written only.
struct GolfAnalysisResults {
    std::vector<GolfSwingResult> swings;

    // A JSON list with the stored form of each swing, in order (empty without swings).
    nlohmann::ordered_json toJson() const;
};

}  // namespace vg
