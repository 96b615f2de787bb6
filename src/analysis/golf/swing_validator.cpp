/*
 * Checks whether a swing window carries enough load and expresses the load as percentages, first
 * per plate and then per trail and lead foot. The conversion takes single values of the
 * distribution, picked at the two events.
 */
#include "analysis/golf/swing_validator.h"

#include <algorithm>
#include <numeric>

namespace vg {

bool SwingValidator::hasMinimumWeight(std::span<const double> totalForce) {
    // An empty window counts as too light, and the mean below never divides by zero.
    if (totalForce.empty())
        return false;
    const double mean = std::accumulate(totalForce.begin(), totalForce.end(), 0.0) /
                        static_cast<double>(totalForce.size());
    return mean >= minimumWeight;
}

std::vector<double> SwingValidator::calculateWeightDistribution(
    std::span<const double> plate1Force, std::span<const double> plate2Force) {
    // Samples are paired by index, so the result ends with the shorter series.
    const std::size_t n = std::min(plate1Force.size(), plate2Force.size());
    std::vector<double> distribution(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double sum = plate1Force[i] + plate2Force[i];
        // 300 N on plate 1 and 500 N on plate 2 give 62.5.
        distribution[i] = sum > 0 ? 100.0 * plate2Force[i] / sum : 50.0;
    }
    return distribution;
}

TrailLeadWeights SwingValidator::convertToTrailLeadWeights(bool isRightHanded,
                                                           double distributionAtBackswingPeak,
                                                           double distributionAtImpact) {
    // A distribution of 70 means trail 70 and lead 30 for a right-hander, the reverse for a
    // left-hander.
    const auto trail = [isRightHanded](double distribution) {
        return isRightHanded ? distribution : 100.0 - distribution;
    };
    const auto lead = [isRightHanded](double distribution) {
        return isRightHanded ? 100.0 - distribution : distribution;
    };
    return {trail(distributionAtBackswingPeak), lead(distributionAtBackswingPeak),
            trail(distributionAtImpact), lead(distributionAtImpact)};
}

}  // namespace vg
