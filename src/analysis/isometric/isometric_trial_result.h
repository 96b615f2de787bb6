#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "analysis/isometric/isometric_trial_channel_result.h"
#include "core/shared_enums.h"

namespace vg {

// One analysed trial: its window, the three channel results and which side carried it.
struct IsometricTrialResult {
    double sampleRate = 0;  // Hz
    double startTime = 0;   // s from the recording's first sample
    double endTime = 0;     // s
    bool isStillActive = false;
    IsometricTrialChannelResult cha1Metrics;
    std::optional<IsometricTrialChannelResult> cha2Metrics;
    std::optional<IsometricTrialChannelResult> totalMetrics;
    Stance stance = Stance::DUAL;

    // "sample_rate", "cha1_metrics", "cha2_metrics", "total_metrics", "end_time", "start_time",
    // "is_still_active", "stance" ("DUAL", "LEFT" or "RIGHT"); absent results as null.
    nlohmann::ordered_json toJson() const;

    // LEFT or RIGHT when only that channel's peak exceeds 20 % of the total's peak; DUAL when
    // both do, when neither does, or when a result is missing.
    static Stance stanceOf(const IsometricTrialChannelResult* channel1,
                           const IsometricTrialChannelResult* channel2,
                           const IsometricTrialChannelResult* total);
};

}  // namespace vg
