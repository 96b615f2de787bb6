/*
 * Turns a trial into its JSON and text forms; usedPeakHeight is in neither, and the text gives the
 * row count in place of the rows.
 */
#include "analysis/vertical_jump/trial.h"

#include "core/number_format.h"

namespace vg {

nlohmann::ordered_json Trial::toJson() const {
    return {{"trial_data", trialData.toJson()},
            {"peak_force_time", peakForceTime},
            {"peak_landing_force_time", peakLandingForceTime}};
}

std::string Trial::toString() const {
    return "Trial(trialData: " + std::to_string(trialData.length()) +
           ", peakForceTime: " + formatFixed(peakForceTime, 2) +
           ", peakLandingForceTime: " + formatFixed(peakLandingForceTime, 2) + ")";
}

}  // namespace vg
