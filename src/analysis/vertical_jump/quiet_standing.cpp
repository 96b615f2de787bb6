#include "analysis/vertical_jump/quiet_standing.h"

#include <algorithm>
#include <cmath>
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

namespace {

// Running sums of a window that slides towards the start of a series, to tell cheaply which
// windows are far from still. The sums are of the values less a reference value, which keeps
// the variance E[y²] − E[y]² from cancelling away; they are recomputed now and then so that
// rounding cannot build up and a broken value leaves them once it leaves the window.
class SlidingVariance {
  public:
    SlidingVariance(std::span<const double> values, std::size_t window)
        : values_(values), window_(window) {}

    // True when the variance of values[from, from + window) is certainly above `limit`, with
    // a margin far beyond the rounding of both this estimate and the two-pass variance.
    bool certainlyAbove(std::size_t from, double limit) {
        if (!valid_ || from + 1 != from_ || ++moves_ == kRefresh) {
            recompute(from);
        } else {
            // One step to the left: values[from] comes in, values[from + window] goes out.
            from_ = from;
            const double in = values_[from] - reference_;
            const double out = values_[from + window_] - reference_;
            sum_ += in - out;
            squares_ += in * in - out * out;
            largestSquares_ = std::max(largestSquares_, squares_);
        }
        const double n = static_cast<double>(window_);
        const double meanSquare = squares_ / n;
        const double mean = sum_ / n;
        const double estimate = meanSquare - mean * mean;
        // Rounding of the sums grows with the largest of them since the last recomputation.
        const double margin =
            1e-6 * (meanSquare + largestSquares_ / n) + 1e-9 * (reference_ * reference_) + 1e-9;
        return estimate > limit + margin;  // false for NaN: the caller then looks closely
    }

  private:
    static constexpr int kRefresh = 64;

    void recompute(std::size_t from) {
        from_ = from;
        moves_ = 0;
        valid_ = true;
        reference_ = values_[from];
        sum_ = 0;
        squares_ = 0;
        for (std::size_t i = from; i < from + window_; ++i) {
            const double y = values_[i] - reference_;
            sum_ += y;
            squares_ += y * y;
        }
        largestSquares_ = squares_;
    }

    std::span<const double> values_;
    std::size_t window_;
    std::size_t from_ = 0;
    int moves_ = 0;
    bool valid_ = false;
    double reference_ = 0;
    double sum_ = 0;
    double squares_ = 0;
    double largestSquares_ = 0;
};

}  // namespace

double findQuietStanding(std::span<const double> totalForce, std::span<const double> time,
                         double fs, double peakForceTime) {
    if (time.empty())
        throw StateError("No element");
    const std::int64_t window = roundToSampleCount(kQuietSeconds * fs);
    const auto peak = std::find(time.begin(), time.end(), peakForceTime);
    if (window < 1 || peak == time.end())
        return time.front();

    // Windows [i − w, i) for i from p − 1 down to w, where p is the peak's row; the forces
    // may not reach further than the times. Most windows overlap the movement and are far
    // from still: a running estimate passes over those, and each remaining window is decided
    // by its two-pass variance.
    const auto rows = static_cast<std::int64_t>(std::min(totalForce.size(), time.size()));
    const std::int64_t last = std::min<std::int64_t>(peak - time.begin() - 1, rows);
    SlidingVariance sliding(totalForce, static_cast<std::size_t>(window));
    for (std::int64_t i = last; i >= window; --i) {
        const auto from = static_cast<std::size_t>(i - window);
        if (sliding.certainlyAbove(from, kQuietVariance))
            continue;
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
