#include "analysis/vertical_jump/quiet_standing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "analysis/vertical_jump/jump_math.h"
#include "core/errors.h"

namespace vg {

namespace {

constexpr double kQuietSeconds = 0.5;
constexpr double kQuietVariance = 50;  // N²

}  // namespace

double calculateVariance(std::span<const double> values) {
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    const double mean = jump_detail::meanOf(values);
    double squares = 0;
    for (double value : values)
        squares += (value - mean) * (value - mean);
    return squares / static_cast<double>(values.size());
}

double findQuietStanding(std::span<const double> totalForce, std::span<const double> time,
                         double fs, double peakForceTime) {
    if (time.empty())
        throw StateError("No element");
    const std::int64_t window = jump_detail::roundToSamples(kQuietSeconds * fs);
    const auto peak = std::find(time.begin(), time.end(), peakForceTime);
    if (window < 1 || peak == time.end())
        return time.front();

    // Windows [i − w, i) for i from p − 1 down to w, where p is the peak's row; the forces
    // may not reach further than the times.
    const auto rows = static_cast<std::int64_t>(std::min(totalForce.size(), time.size()));
    const std::int64_t last = std::min<std::int64_t>(peak - time.begin() - 1, rows);
    for (std::int64_t i = last; i >= window; --i) {
        const auto from = static_cast<std::size_t>(i - window);
        const double variance = calculateVariance(totalForce.subspan(from, window));
        if (variance <= kQuietVariance)
            return time[from];
    }
    return time.front();
}

QuietStandingWeights determineQuietStandingWeights(const DataFrame& frame) {
    return {frame.mean("total_force"), frame.std(), frame.mean("fp1"),
            frame.channelAmount() == 2 ? frame.mean("fp2") : 0.0};
}

}  // namespace vg
