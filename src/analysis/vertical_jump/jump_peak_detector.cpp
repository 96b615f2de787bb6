/*
 * Scans the samples once from left to right and settles conflicts between close peaks against the
 * last accepted index alone.
 */
#include "analysis/vertical_jump/jump_peak_detector.h"

namespace vg {

std::vector<std::size_t> JumpPeakDetector::findPeaks(std::span<const double> values,
                                                     std::int64_t distance, double threshold) {
    std::vector<std::size_t> peaks;
    for (std::size_t i = 1; i + 1 < values.size(); ++i) {
        const double value = values[i];
        if (!(value > threshold && value > values[i - 1] && value >= values[i + 1]))
            continue;
        // With distance 5, a higher peak at 13 replaces one at 10; a later one at 15 is then
        // measured from 13.
        if (peaks.empty() || static_cast<std::int64_t>(i - peaks.back()) >= distance)
            peaks.push_back(i);
        else if (value > values[peaks.back()])
            peaks.back() = i;
    }
    return peaks;
}

}  // namespace vg
