#include "analysis/golf/bodyweight_detector.h"

#include <cmath>
#include <numeric>

namespace vg {

std::optional<StableBodyWeight> BodyweightDetector::detectStableBodyWeight(
    std::span<const double> values, std::size_t windowSize, double minimumMean) {
    // Each window is measured from scratch: the search usually ends within the first second of
    // standing, and a running sum would let rounding decide borderline windows.
    for (std::size_t i = 0; i + windowSize < values.size(); ++i) {
        const auto window = values.subspan(i, windowSize);
        const double mean =
            std::accumulate(window.begin(), window.end(), 0.0) / static_cast<double>(window.size());
        if (!(mean > minimumMean))
            continue;
        const double sd = standardDeviation(window, mean);
        if (sd < maximumStableSd)
            return StableBodyWeight{mean, sd, i, i + windowSize};
    }
    return std::nullopt;
}

double BodyweightDetector::standardDeviation(std::span<const double> values, double mean) {
    double squares = 0;
    for (double value : values)
        squares += (value - mean) * (value - mean);
    return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

}  // namespace vg
