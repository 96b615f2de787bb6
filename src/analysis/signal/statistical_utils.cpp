/*
 * Scores how well one curve predicts another that was sampled at other times. The two curves are
 * first laid on one evenly spaced grid over the time they have in common, and the squared errors
 * are then summed point by point. A step that cannot give a result returns an empty optional,
 * which passes up to the caller. The score is not symmetric: curve 2 supplies the mean and the
 * total variation, so swapping the curves can change it.
 */
#include "analysis/signal/statistical_utils.h"

#include <algorithm>
#include <cmath>

namespace vg {
namespace {

constexpr std::size_t kMinGridPoints = 100;
constexpr std::size_t kMaxGridPoints = 1000;

}  // namespace

std::optional<double> StatisticalUtils::calculateRSquared(std::span<const double> times1,
                                                          std::span<const double> values1,
                                                          std::span<const double> times2,
                                                          std::span<const double> values2) {
    if (times1.empty() || values1.empty() || times2.empty() || values2.empty()) {
        return std::nullopt;
    }
    if (times1.size() != values1.size() || times2.size() != values2.size())
        return std::nullopt;
    const auto aligned = alignTimeSeries(times1, values1, times2, values2);
    if (!aligned)
        return std::nullopt;
    const auto& y1 = aligned->series1;
    const auto& y2 = aligned->series2;

    double mean = 0;
    for (double v : y2)
        mean += v;
    mean /= static_cast<double>(y2.size());
    double residual = 0;
    double total = 0;
    for (std::size_t i = 0; i < y2.size(); ++i) {
        residual += (y2[i] - y1[i]) * (y2[i] - y1[i]);
        total += (y2[i] - mean) * (y2[i] - mean);
    }
    // A constant curve 2 has no variation to explain, and the division below would be by zero.
    if (total == 0)
        return std::nullopt;
    // Curve 1 can fit worse than the plain mean of curve 2: a residual of 30 against a total of 20
    // gives -0.5, which is reported as 0.
    return std::clamp(1 - residual / total, 0.0, 1.0);
}

std::optional<StatisticalUtils::AlignedSeries> StatisticalUtils::alignTimeSeries(
    std::span<const double> times1, std::span<const double> values1, std::span<const double> times2,
    std::span<const double> values2) {
    if (times1.empty() || times2.empty())
        return std::nullopt;
    // The later start and the earlier end bound the overlap: 0 to 2 s and 0.5 to 3 s share 0.5 to
    // 2 s.
    const double start =
        std::max(*std::ranges::min_element(times1), *std::ranges::min_element(times2));
    const double end =
        std::min(*std::ranges::max_element(times1), *std::ranges::max_element(times2));
    // Negated so that a NaN bound is rejected too, along with spans that merely touch.
    if (!(start < end))
        return std::nullopt;

    const auto average = std::lround(static_cast<double>(times1.size() + times2.size()) / 2.0);
    // 80 and 90 samples average 85 and are raised to 100 points; 3000 and 5000 are cut to 1000.
    // The lower limit also keeps points - 1 above zero in the grid step.
    const auto points =
        std::clamp<std::size_t>(static_cast<std::size_t>(average), kMinGridPoints, kMaxGridPoints);
    std::vector<double> grid(points);
    for (std::size_t i = 0; i < points; ++i) {
        grid[i] = start + static_cast<double>(i) * (end - start) / static_cast<double>(points - 1);
    }
    auto series1 = interpolate(times1, values1, grid);
    auto series2 = interpolate(times2, values2, grid);
    if (!series1 || !series2)
        return std::nullopt;
    return AlignedSeries{std::move(*series1), std::move(*series2)};
}

std::optional<std::vector<double>> StatisticalUtils::interpolate(std::span<const double> times,
                                                                 std::span<const double> values,
                                                                 std::span<const double> grid) {
    if (times.empty() || times.size() != values.size())
        return std::nullopt;
    std::vector<double> result;
    result.reserve(grid.size());
    // The grid ascends, so the search for each point resumes where the previous one stopped.
    std::size_t b = 0;
    for (double x : grid) {
        if (x <= times.front()) {
            result.push_back(values.front());
        } else if (x >= times.back()) {
            result.push_back(values.back());
        } else {
            // Only a grid point that steps back gets here; its interval is searched again from the
            // start.
            if (b > 0 && times[b] >= x)
                b = 0;
            // Stops with times[b] < x <= times[b + 1]. Entry b + 1 exists because x lies before
            // the last time. For times 0, 10, 20 and x = 12, b is 1 and the fraction 0.2.
            while (b + 1 < times.size() && times[b + 1] < x)
                ++b;
            const double t0 = times[b];
            const double t1 = times[b + 1];
            const double fraction = t1 == t0 ? 0.0 : (x - t0) / (t1 - t0);
            result.push_back(values[b] + fraction * (values[b + 1] - values[b]));
        }
    }
    return result;
}

}  // namespace vg
