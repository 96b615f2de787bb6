#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/errors.h"

// Small numeric helpers shared by the jump detectors and metric stages.
namespace vg::jump_detail {

// A duration or a fraction of the sample rate as a whole number of samples, rounded half away
// from zero (std::round does so for negative values too). NaN gives 0, and values far outside
// any recording saturate, so index arithmetic on the result can never overflow.
inline std::int64_t roundToSamples(double samples) {
    constexpr double kLimit = 4503599627370496.0;  // 2^52: exact, and far beyond any recording
    if (std::isnan(samples))
        return 0;
    if (samples > kLimit)
        return static_cast<std::int64_t>(kLimit);
    if (samples < -kLimit)
        return -static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(std::round(samples));
}

// Index of the largest value, the earliest on ties: a later value takes over only when it is
// strictly greater. Throws StateError "No element" for an empty series.
inline std::size_t firstIndexOfMax(std::span<const double> values) {
    if (values.empty())
        throw StateError("No element");
    std::size_t best = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i] > values[best])
            best = i;
    }
    return best;
}

// Index of the smallest value, the earliest on ties. Throws StateError "No element" when empty.
inline std::size_t firstIndexOfMin(std::span<const double> values) {
    if (values.empty())
        throw StateError("No element");
    std::size_t best = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i] < values[best])
            best = i;
    }
    return best;
}

// Arithmetic mean, summed in order; 0 for an empty series.
inline double meanOf(std::span<const double> values) {
    if (values.empty())
        return 0;
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum / static_cast<double>(values.size());
}

}  // namespace vg::jump_detail
