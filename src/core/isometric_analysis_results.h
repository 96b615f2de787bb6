#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis_settings.h"
#include "core/isometric_trial.h"
#include "core/shared_enums.h"

namespace vg {

// The isometric outcome of one recording: its trials in analysis order, with what the
// analysis ran with. The record owns its trials; views change them in place.
class IsometricAnalysisResults {
  public:
    IsometricAnalysisResults(std::vector<IsometricTrial> trials,
                             std::optional<IsometricAnalysisSettings> usedSettings,
                             std::int64_t channelAmount, std::optional<std::string> exercise,
                             std::optional<Stance> stance)
        : trials(std::move(trials)),
          usedSettings(std::move(usedSettings)),
          channelAmount(channelAmount),
          exercise(std::move(exercise)),
          stance(stance) {}

    std::vector<IsometricTrial> trials;
    std::optional<IsometricAnalysisSettings> usedSettings;
    std::int64_t channelAmount;  // force channels of the recording: 1 or 2
    std::optional<std::string> exercise;
    std::optional<Stance> stance;  // of the recording as a whole

    // {"trials", "usedSettings", "exercise", "channel_amount", "stance"}, absent values as
    // null; the recording's save writes it under "isometric_analysis".
    nlohmann::ordered_json toJson() const;

    // Copies of the trials the user kept (not archived), in their order.
    std::vector<IsometricTrial> trialsExcludingDiscardedOnes() const;
};

}  // namespace vg
