#pragma once

#include <cmath>
#include <cstdint>

namespace vg {

// A duration or a fraction of the sample rate as a whole number of samples, rounded half away
// from zero (std::round does so for negative values too). NaN gives 0, and values far outside
// any recording saturate, so index arithmetic on the result can never overflow.
inline std::int64_t roundToSampleCount(double samples) {
    constexpr double kLimit = 4503599627370496.0;  // 2^52: exact, and far beyond any recording
    if (std::isnan(samples))
        return 0;
    if (samples > kLimit)
        return static_cast<std::int64_t>(kLimit);
    if (samples < -kLimit)
        return -static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(std::round(samples));
}

}  // namespace vg
