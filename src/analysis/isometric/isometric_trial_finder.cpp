/*
 * Scans the force once, opening a trial at the first sample that reaches the threshold and closing
 * it at the first one below. A closed trial gets a lead-in before its start, while one still open
 * after the last sample is handled separately and flagged as active. Because of the lead-in,
 * neighbouring windows can overlap.
 */
#include "analysis/isometric/isometric_trial_finder.h"

#include <cmath>
#include <optional>

#include "core/number_format.h"

namespace vg {
namespace {

constexpr double kLowestMinimumForce = 10.0;  // N
constexpr double kThresholdMargin = 0.3;      // N
constexpr double kMinimumDuration = 1.0;      // s, also the lead-in before a closed trial

}  // namespace

nlohmann::ordered_json IsometricFinderTrial::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["start_time"] = startTime;
    json["end_time"] = endTime;
    json["is_still_active"] = isStillActive;
    return json;
}

std::string IsometricFinderTrial::toString() const {
    return "Trial() {startTime: " + formatShortest(startTime) +
           ", endTime: " + formatShortest(endTime) + "}";
}

// A minimum of 5 gives 9.7 and a minimum of 20 gives 19.7.
double IsometricTrialFinder::threshold(double minFrc) {
    const double raised = minFrc < kLowestMinimumForce ? kLowestMinimumForce : minFrc;
    return raised - kThresholdMargin;
}

std::vector<IsometricFinderTrial> IsometricTrialFinder::findTrials(std::span<const double> force,
                                                                   double sampleRate,
                                                                   double minFrc) {
    const double limit = threshold(minFrc);
    std::vector<IsometricFinderTrial> trials;
    std::optional<IsometricFinderTrial> open;

    for (std::size_t j = 0; j < force.size(); ++j) {
        const double t = static_cast<double>(j) / sampleRate;
        const double v = std::abs(force[j]);
        // Negated so that a sample that is not a number keeps a trial open; v >= limit would close
        // it.
        if (!(v < limit)) {
            if (!open)
                open = IsometricFinderTrial{t, 0, false};
            continue;
        }
        if (!open)
            continue;
        // The start still holds the moment the force rose, so the lead-in does not count towards
        // the duration.
        if (std::abs(t - open->startTime) > kMinimumDuration) {
            open->endTime = t;
            // A rise at 3.2 s and a fall at 5.0 s give the window 2.2 to 5.0; a rise at 0.4 s
            // starts the window at 0.
            open->startTime =
                open->startTime <= kMinimumDuration ? 0.0 : open->startTime - kMinimumDuration;
            trials.push_back(*open);
        }
        // Also drops a stretch that was too short, so the next rise starts afresh.
        open.reset();
    }

    if (open) {
        // The end lies one sample period after the last sample: 1000 samples at 1000 Hz end at 1.0
        // s, just long enough for a trial open from the first sample.
        const double end = static_cast<double>(force.size()) / sampleRate;
        if (std::abs(end - open->startTime) >= kMinimumDuration) {
            open->endTime = end;
            open->isStillActive = true;
            trials.push_back(*open);
        }
    }
    return trials;
}

}  // namespace vg
