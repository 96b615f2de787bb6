#pragma once

#include <string>

namespace vg {

// A pair of force peaks found when the jump analysis splits a recording into trials.
struct PeakPair {
    double startTime = 0;
    double endTime = 0;
    double startWindow = 0;
    double endWindow = 0;
    double newPeakHeight = 0;

    // "PeakPair(startTime: 1.0, endTime: …, newPeakHeight: …)"
    std::string toString() const;
};

}  // namespace vg
