#pragma once

#include <cmath>
#include <cstdint>

namespace vg::isometric_detail {

// A time or a fraction of the sample rate turned into a whole number of samples, rounded
// half away from zero. Saturates far outside any series (and gives 0 for NaN) so that index
// arithmetic on the result can never overflow.
inline std::int64_t roundToSampleCount(double samples) {
    constexpr double kLimit = 4503599627370496.0;  // 2^52: exact, and far beyond any series
    if (std::isnan(samples))
        return 0;
    if (samples > kLimit)
        return static_cast<std::int64_t>(kLimit);
    if (samples < -kLimit)
        return -static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(std::round(samples));
}

}  // namespace vg::isometric_detail
