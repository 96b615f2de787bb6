#pragma once

#include <span>
#include <vector>

#include "core/raw_data.h"

namespace vg {

// Reduces a long series to about a thousand points for drawing while keeping its extremes:
// the series is cut into buckets of ceil(n / 500) samples and each bucket gives its maximum,
// then its minimum. A NaN in a bucket makes both NaN.
struct OvDownsampler {
    static constexpr std::size_t targetBuckets = 500;

    static std::vector<double> downsample(std::span<const double> values);
};

// Every series of a raw-data record downsampled for drawing. The time series is bucketed like
// the forces, so it alternates each bucket's last and first time; the sample rate is 0.
struct RawDataDownsampling {
    static RawData downsample(const RawData& source);
};

}  // namespace vg
