#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

namespace vg {

// One trial window of an isometric recording, in seconds from its first sample.
struct IsometricFinderTrial {
    double startTime = 0;
    double endTime = 0;
    bool isStillActive = false;  // the recording ended while the force was still up

    nlohmann::ordered_json toJson() const;  // "start_time", "end_time", "is_still_active"
    std::string toString() const;           // "Trial() {startTime: 2.2, endTime: 5.0}"
};

// Splits a recording into the stretches during which the force magnitude stands above a
// minimum force. A closed trial must last more than one second and starts one second before
// the force rose (never before the recording); a trial still open at the end must have lasted
// at least one second and keeps its start.
class IsometricTrialFinder {
  public:
    // The threshold is max(minFrc, 10 N) - 0.3 N. A sample that is not a number counts as
    // above it.
    static std::vector<IsometricFinderTrial> findTrials(std::span<const double> force,
                                                        double sampleRate, double minFrc);

    static double threshold(double minFrc);
};

}  // namespace vg
