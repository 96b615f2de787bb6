/*
 * Estimates one force per sample from how fast the shared centre of pressure accelerates. The
 * plates' y positions are averaged by load, differentiated twice, smoothed and scaled by the mass
 * the total force implies. The length of totalForce sets that of the result, and the sample rate
 * is the only state.
 */
#include "analysis/golf/horizontal_force_calculator.h"

#include <algorithm>

#include "core/gravity.h"

namespace vg {
namespace {

constexpr double kLeastLoad = 50.0;  // N: below it a position or a mass means nothing
constexpr double kMillimetresToMetres = 0.001;

// The central difference of a series over two sample steps, for indexes first … size − 1 − first.
std::vector<double> centralDifference(std::span<const double> values, double sampleRate,
                                      std::size_t first) {
    std::vector<double> derivative(values.size(), 0.0);
    const double step = 2.0 / sampleRate;
    // Written as i + first < size() because size() - 1 - first would wrap around for a very short
    // series; entries outside the range stay 0.
    for (std::size_t i = first; i + first < values.size(); ++i)
        derivative[i] = (values[i + 1] - values[i - 1]) / step;
    return derivative;
}

}  // namespace

std::vector<double> HorizontalForceCalculator::calculateHorizontalForceX(
    MaybeCoordinates plate1Y, std::span<const double> plate1Force, MaybeCoordinates plate2Y,
    std::span<const double> plate2Force, std::span<const double> totalForce) const {
    const std::size_t n = totalForce.size();
    std::vector<double> force(n, 0.0);
    if (!plate1Y || !plate2Y || plate1Y->size() < n || plate2Y->size() < n ||
        plate1Force.size() < n || plate2Force.size() < n) {
        return force;
    }

    std::vector<double> combinedY(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double f1 = plate1Force[i];
        const double f2 = plate2Force[i];
        const auto& y1 = (*plate1Y)[i];
        const auto& y2 = (*plate2Y)[i];
        // Weighted by load: 300 N at 10 mm and 600 N at 40 mm give 30 mm.
        if (f1 + f2 > kLeastLoad && y1 && y2)
            combinedY[i] = (*y1 * f1 + *y2 * f2) / (f1 + f2);
    }
    const std::vector<double> velocity = centralDifference(combinedY, sampleRate_, 1);
    // Starts at 2 because velocity[0] and velocity[n - 1] are placeholders of 0, not computed
    // speeds.
    const std::vector<double> acceleration = centralDifference(velocity, sampleRate_, 2);
    const std::vector<double> smoothed = smoothSignal(acceleration);
    for (std::size_t i = 0; i < n; ++i) {
        // A mass of 80 kg and 2500 mm/s² give 200 N.
        if (totalForce[i] > kLeastLoad)
            force[i] = totalForce[i] / gravity::kGolf * smoothed[i] * kMillimetresToMetres;
    }
    return force;
}

std::vector<double> HorizontalForceCalculator::smoothSignal(std::span<const double> values) {
    const auto n = static_cast<std::ptrdiff_t>(values.size());
    std::vector<double> smoothed(values.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        // Signed arithmetic lets i - 2 go below 0 before it is clamped; in a series of five or
        // more, sample 0 averages three values and sample 1 four.
        const std::ptrdiff_t from = std::max<std::ptrdiff_t>(i - 2, 0);
        const std::ptrdiff_t to = std::min<std::ptrdiff_t>(i + 2, n - 1);
        double sum = 0;
        for (std::ptrdiff_t j = from; j <= to; ++j)
            sum += values[static_cast<std::size_t>(j)];
        smoothed[static_cast<std::size_t>(i)] = sum / static_cast<double>(to - from + 1);
    }
    return smoothed;
}

}  // namespace vg
