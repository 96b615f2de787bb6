/*
 * Collects candidate peaks in one pass over the force, comparing each new maximum only with the
 * last one kept.
 */
#include "analysis/golf/golf_peak_detector.h"

namespace vg {

std::vector<golf::RecordingIndex> GolfPeakDetector::findPeaks(std::span<const double> values,
                                                              double threshold) {
    std::vector<golf::RecordingIndex> peaks;
    for (std::size_t i = 1; i + 1 < values.size(); ++i) {
        const double value = values[i];
        // The mixed comparison reports a flat top once: in 5, 8, 8, 5 only the first 8 passes.
        if (!(value > threshold && value > values[i - 1] && value >= values[i + 1]))
            continue;
        const golf::RecordingIndex candidate(static_cast<std::ptrdiff_t>(i));
        if (peaks.empty() || candidate - peaks.back() >= minimumDistance) {
            peaks.push_back(candidate);
        } else if (value > values[peaks.back().position()]) {
            // The distance to later maxima is now measured from this new position.
            peaks.back() = candidate;
        }
    }
    return peaks;
}

}  // namespace vg
