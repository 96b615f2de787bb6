/*
 * Writes a jump's instants, flight figures and stance as JSON in a fixed key order, leaving out
 * the trial data and the standing weights.
 */
#include "analysis/vertical_jump/jump_result.h"

namespace vg {

nlohmann::ordered_json JumpResult::toJson() const {
    return {{"takeoffTime", takeoffTime},           {"landingTime", landingTime},
            {"peakForceTime", peakForceTime},       {"landingPeakForceTime", landingPeakForceTime},
            {"flightThreshold", flightThreshold},   {"flightZeroOffset", flightZeroOffset},
            {"minimumForceTime", minimumForceTime}, {"legStance", legStance}};
}

}  // namespace vg
