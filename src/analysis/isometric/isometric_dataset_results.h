#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "analysis/isometric/isometric_trial_result.h"

namespace vg {

// The outcome of one isometric analysis: the trials in recording order and the minimum force
// the caller asked for (set by the entry after the analysis).
struct IsometricDatasetResults {
    std::vector<IsometricTrialResult> trials;
    std::optional<double> minFrc;  // N

    // {"trials": [...], "min_frc": minFrc or null}
    nlohmann::ordered_json toJson() const;
};

}  // namespace vg
