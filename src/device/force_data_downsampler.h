#pragma once

#include <span>
#include <vector>

#include "core/force_sample.h"
#include "device/sample_buffer.h"

namespace vg {

// The thinned copies of a recording: the live plot buffer while logging and the fixed-size
// copy that the result graphs draw once logging stops.
class ForceDataDownsampler {
  public:
    static constexpr double plotWindowSec = 10.0;
    static constexpr double plotPointSpacingSec = 0.03;
    static constexpr std::size_t downsampledSize = 1000;

    // Adds a point to the plot buffer for the newest logged sample when it lies at least
    // 0.03 s after the buffer's last point: the sample itself while fewer than 10 recent
    // samples exist, else the mean of the channels of the recent samples at the sample's
    // time. Then drops the points more than 10 s older than it. True when the buffer changed.
    static bool storeLastXSecondsOfDataAndDownsample(std::span<const ForceSample> last10Samples,
                                                     SampleBuffer& plotSamples,
                                                     std::span<const ForceSample> loggedSamples);

    // Up to 1000 samples unchanged; a longer recording of n samples gives exactly 1000,
    // sample i being the one at n / 1000 × i rounded half away from zero.
    static std::vector<ForceSample> downsampleAfterLogging(std::span<const ForceSample> samples);
};

}  // namespace vg
