/*
 * Low-pass filters position paths without a time lag by running the same filter over each
 * coordinate forward and then backward. filterTimeSeries splits the path through
 * filterCoordinates, which sends x and y separately to applyZeroPhaseFilter, and joins the results
 * again. Each series is extended at both ends by extendByReflection first, and the extension is
 * cut off after the second pass.
 */
#include "analysis/balance/cop_filter.h"

#include <algorithm>
#include <cmath>

#include "analysis/signal/butterworth_low_pass.h"
#include "core/errors.h"

namespace vg {
namespace {

// filterCoordinates passes these two explicitly, so changing the defaults of
// ZeroPhaseFilterSettings does not alter how paths are filtered.
constexpr double kCutoffFrequency = 13;
constexpr int kOrder = 3;
constexpr std::size_t kMaxWarmUp = 50;

// Feeds `warmUp` copies of `level` and discards the outputs, so the filter starts settled
// near the series' first value instead of from zero.
void warmUpWith(ButterworthLowPass& filter, double level, std::size_t warmUp) {
    for (std::size_t i = 0; i < warmUp; ++i)
        filter.filter(level);
}

}  // namespace

std::vector<OffsetOrv> CopFilter::filterTimeSeries(std::span<const OffsetOrv> positions,
                                                   double sampleRate) {
    // Has to come first, because filterCoordinates throws for an empty path.
    if (positions.empty())
        return {};
    const auto [xs, ys] = filterCoordinates(positions, sampleRate);
    std::vector<OffsetOrv> filtered;
    filtered.reserve(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i)
        filtered.emplace_back(xs[i], ys[i]);
    return filtered;
}

std::pair<std::vector<double>, std::vector<double>> CopFilter::filterCoordinates(
    std::span<const OffsetOrv> positions, double sampleRate) {
    if (positions.empty())
        throw ArgumentError("Coordinate list cannot be empty");
    std::vector<double> xs;
    std::vector<double> ys;
    xs.reserve(positions.size());
    ys.reserve(positions.size());
    for (const OffsetOrv& position : positions) {
        xs.push_back(position.dx());
        ys.push_back(position.dy());
    }
    const ZeroPhaseFilterSettings settings{sampleRate, kCutoffFrequency, kOrder};
    return {applyZeroPhaseFilter(xs, settings), applyZeroPhaseFilter(ys, settings)};
}

std::vector<double> CopFilter::extendByReflection(std::span<const double> series,
                                                  std::size_t length) {
    const std::size_t n = series.size();
    std::vector<double> extended;
    if (n == 0)
        return extended;
    extended.reserve(n + 2 * length);
    const double first = series.front();
    const double last = series.back();
    // Counts down so that the sample farthest from the start is written first. The series 1, 2, 4
    // with length 2 becomes −2, 0, 1, 2, 4, 6, 7: in front 2·1 − 4 and 2·1 − 2, behind 2·4 − 2 and
    // 2·4 − 1.
    for (std::size_t i = length; i >= 1; --i)
        extended.push_back(i < n ? 2 * first - series[i] : first);
    extended.insert(extended.end(), series.begin(), series.end());
    for (std::size_t i = 1; i <= length; ++i)
        extended.push_back(i <= n - 1 ? 2 * last - series[n - 1 - i] : last);
    return extended;
}

std::vector<double> CopFilter::applyZeroPhaseFilter(std::span<const double> series,
                                                    ZeroPhaseFilterSettings settings) {
    const std::size_t n = series.size();
    if (n < 3)
        return {series.begin(), series.end()};

    // The design checks the settings, so the extension length below is a finite number.
    ButterworthLowPass forward(settings.order, settings.sampleRate, settings.cutoffFrequency);
    // Copied before the forward run feeds any sample, so both passes start from the same fresh
    // state.
    ButterworthLowPass backward = forward;

    // Ten periods of the order-scaled cut-off, at most the series' own length.
    const double wanted =
        std::round(settings.order * 10.0 / (settings.cutoffFrequency / (settings.sampleRate / 2)));
    // At 120 Hz, 13 Hz and order 3 the wanted length is 30 / (13 / 60), rounded to 138; a series
    // of 100 samples is extended by 100 only. The comparison is made in double, so a huge wanted
    // length is never cast to an integer.
    const std::size_t p = wanted >= static_cast<double>(n) ? n : static_cast<std::size_t>(wanted);
    const std::size_t warmUp = std::min(p, kMaxWarmUp);
    const std::vector<double> extended = extendByReflection(series, p);

    std::vector<double> once;
    once.reserve(extended.size());
    warmUpWith(forward, extended.front(), warmUp);
    for (double x : extended)
        once.push_back(forward.filter(x));

    std::vector<double> twice(once.size());
    // The backward pass starts at the end of the forward output, so that is the level it must
    // settle to.
    warmUpWith(backward, once.back(), warmUp);
    // The test runs before the decrement, so index 0 is still filtered and the unsigned counter is
    // never used after wrapping. Writing to twice[i] keeps the samples in time order.
    for (std::size_t i = once.size(); i-- > 0;)
        twice[i] = backward.filter(once[i]);

    // Skips the p samples added in front and leaves out the p behind, so the result has n samples
    // again.
    return {twice.begin() + static_cast<std::ptrdiff_t>(p),
            twice.begin() + static_cast<std::ptrdiff_t>(p + n)};
}

}  // namespace vg
