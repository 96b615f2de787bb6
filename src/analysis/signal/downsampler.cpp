/*
 * Thins long series for plotting by replacing every bucket of consecutive samples with its highest
 * and lowest value. Each series of a record goes through the same routine on its own, so series of
 * equal length get the same bucket edges and their outputs stay aligned index by index. An absent
 * second force series stays absent.
 */
#include "analysis/signal/downsampler.h"

#include <algorithm>
#include <cmath>

namespace vg {
namespace {

// Comparisons with NaN are false, so fold NaN in explicitly: it wins the bucket.
double foldMax(double current, double value) {
    if (std::isnan(current) || std::isnan(value))
        return std::nan("");
    return std::max(current, value);
}

double foldMin(double current, double value) {
    if (std::isnan(current) || std::isnan(value))
        return std::nan("");
    return std::min(current, value);
}

}  // namespace

std::vector<double> OvDownsampler::downsample(std::span<const double> values) {
    const std::size_t n = values.size();
    if (n == 0)
        return {};
    // Rounds up so that there are never more than 500 buckets: 1200 samples give buckets of 3,
    // hence 400 buckets and 800 output values. Up to 500 samples the bucket is 1 and each sample
    // appears twice.
    const std::size_t bucket = (n + targetBuckets - 1) / targetBuckets;
    std::vector<double> result;
    result.reserve(2 * ((n + bucket - 1) / bucket));
    for (std::size_t start = 0; start < n; start += bucket) {
        double maximum = values[start];
        double minimum = values[start];
        const std::size_t end = std::min(start + bucket, n);
        for (std::size_t i = start; i < end; ++i) {
            maximum = foldMax(maximum, values[i]);
            minimum = foldMin(minimum, values[i]);
        }
        result.push_back(maximum);
        result.push_back(minimum);
    }
    return result;
}

RawData RawDataDownsampling::downsample(const RawData& source) {
    std::optional<std::vector<double>> fp2;
    if (source.fp2())
        fp2 = OvDownsampler::downsample(*source.fp2());
    return RawData::withTime(0, OvDownsampler::downsample(source.time()),
                             OvDownsampler::downsample(source.fp1()), std::move(fp2),
                             OvDownsampler::downsample(source.totalForce()));
}

}  // namespace vg
