#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "analysis/signal/data_frame.h"

namespace vg {

// One jump cut out of a recording: its rows from 3 s before the push-off peak to 1 s after
// the landing peak, with the two peak times on the recording's clock.
struct Trial {
    DataFrame trialData;
    double peakForceTime = 0;         // s, the push-off peak
    double peakLandingForceTime = 0;  // s, the largest force of the landing
    double usedPeakHeight = 0;        // N, the peak threshold at which the jump was found

    // {"trial_data": the frame's table form, "peak_force_time", "peak_landing_force_time"}.
    nlohmann::ordered_json toJson() const;
    // "Trial(trialData: <rows>, peakForceTime: 1.23, peakLandingForceTime: 1.98)".
    std::string toString() const;
};

}  // namespace vg
