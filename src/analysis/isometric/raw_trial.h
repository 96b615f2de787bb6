#pragma once

#include <optional>
#include <vector>

namespace vg {

// One trial cut out of every channel of an isometric recording and smoothed.
struct RawTrial {
    double startTime = 0;  // s from the recording's first sample
    double endTime = 0;    // s
    bool isStillActive = false;
    std::vector<double> channel1;                 // N
    std::optional<std::vector<double>> channel2;  // N; none for one channel
    std::vector<double> total;                    // N
};

}  // namespace vg
