#pragma once

#include <span>
#include <vector>

namespace vg {

// Reduces a long series to about a thousand points for drawing while keeping its extremes:
// the series is cut into buckets of ceil(n / 500) samples and each bucket gives its maximum,
// then its minimum. A NaN in a bucket makes both NaN.
struct OvDownsampler {
    static constexpr std::size_t targetBuckets = 500;

    static std::vector<double> downsample(std::span<const double> values);
};

}  // namespace vg
