#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "analysis/signal/data_frame.h"
#include "analysis/vertical_jump/quiet_standing_weights.h"

namespace vg {

// One detected jump: its trial from the start of quiet standing on, and the instants and
// figures that the jump processing measures from. Times are on the recording's clock and are
// always times of the trial's rows.
struct JumpResult {
    // The trial from the start of quiet standing to the end of its window; zero-corrected by
    // the flight offset when the analysis asks for it.
    DataFrame trialData;
    // From the first 0.5 s of trialData, in the same correction as trialData.
    QuietStandingWeights quietStandingWeights;
    double takeoffTime = 0;           // s, the first instant of flight
    double landingTime = 0;           // s, the last instant of flight
    double peakForceTime = 0;         // s, the push-off peak
    double landingPeakForceTime = 0;  // s
    double flightThreshold = 0;       // N, at or below this a sample counts as flight
    double flightZeroOffset = 0;      // N, the mean force in the middle half of the flight
    double minimumForceTime = 0;      // s, the lowest total force up to the push-off peak
    std::string legStance;            // "dual_leg", "left_leg", "right_leg" or "unknown"
    // A sample of the first 0.5 s of trialData, which weigh the athlete, lay at or below the
    // flight threshold: the plate was unloaded for part of the weighing (a recording that
    // starts too close to the jump, or a jump onto the plate).
    bool plateUnloadedWhileWeighing = false;

    // {"takeoffTime", "landingTime", "peakForceTime", "landingPeakForceTime",
    //  "flightThreshold", "flightZeroOffset", "minimumForceTime", "legStance"}
    // (plateUnloadedWhileWeighing is not written).
    nlohmann::ordered_json toJson() const;
};

}  // namespace vg
