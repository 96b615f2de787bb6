#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "core/date.h"
#include "core/device_type.h"
#include "core/isometric_analysis_results.h"

namespace vg {

// The isometric analysis's map turned into records, with the per-trial flag the records do
// not carry: whether the recording ended while the trial's force was still up.
struct IsometricPresentedResults {
    IsometricAnalysisResults results;
    std::vector<bool> stillActive;  // by trial index
};

class IsometricAnalysisResultsPresentation {
  public:
    // Reads "trials" (each with IsometricTrial::fromJson and its index, "is_still_active" kept
    // beside it), "used_settings" (a non-empty map), "channel_amount" (default 1 for a single
    // channel, else 2), "exercise" and "stance". Throws TypeError for members of the wrong
    // type, as the trial reader does.
    static IsometricPresentedResults fromAlgorithmJson(Date date, DeviceType deviceType,
                                                       bool isSingleChannel,
                                                       const nlohmann::ordered_json& map);
};

}  // namespace vg
