/*
 * Thins a recording in two ways that share no state. While samples are being logged, a call looks
 * at the newest one and adds at most one point to the caller's plot buffer, then trims old points
 * from its front. For a finished recording, a separate pass picks evenly spread samples as they
 * are, without averaging them.
 */
#include "device/force_data_downsampler.h"

#include <algorithm>
#include <cmath>

namespace vg {
namespace {

constexpr std::size_t kSmoothedSamples = 10;

// A plot point at `time` whose channels are the means of the recent samples' channels;
// channel 2 only when the newest sample has one (0 counts for samples without).
ForceSample smoothedPoint(std::span<const ForceSample> recent, const ForceSample& newest,
                          double time) {
    double sum1 = 0.0;
    double sum2 = 0.0;
    for (const ForceSample& s : recent) {
        sum1 += s.forceChan1().newtons();
        sum2 += s.forceChan2() ? s.forceChan2()->newtons() : 0.0;
    }
    // Not zero: the one caller comes here only with at least kSmoothedSamples samples.
    const auto n = static_cast<double>(recent.size());
    std::optional<double> chan2;
    if (newest.forceChan2())
        chan2 = sum2 / n;
    return ForceSample(sum1 / n, chan2, std::nullopt, time);
}

}  // namespace

bool ForceDataDownsampler::storeLastXSecondsOfDataAndDownsample(
    std::span<const ForceSample> last10Samples, SampleBuffer& plotSamples,
    std::span<const ForceSample> loggedSamples) {
    if (loggedSamples.empty())
        return false;
    const ForceSample& newest = loggedSamples.back();
    if (plotSamples.empty()) {
        plotSamples.push(newest);
        return true;
    }
    // Spacing needs both times. With the last point at 2.00 s, a sample at 2.02 s is passed over
    // and one at 2.04 s adds a point.
    const std::optional<double> newestTime = newest.sampleTimeSec();
    const std::optional<double> lastPointTime = plotSamples.back().sampleTimeSec();
    if (!newestTime || !lastPointTime || *newestTime - *lastPointTime < plotPointSpacingSec)
        return false;

    if (last10Samples.size() < kSmoothedSamples)
        plotSamples.push(newest);
    else
        plotSamples.push(smoothedPoint(last10Samples, newest, *newestTime));

    const double oldestKept = *newestTime - plotWindowSec;
    // Taken after the push so that it covers the new point, which always meets the limit; the
    // search therefore finds a point to keep and the buffer never empties here.
    const std::span<const ForceSample> points = plotSamples.samples();
    const auto firstKept = std::find_if(points.begin(), points.end(), [&](const ForceSample& p) {
        return !p.sampleTimeSec() || *p.sampleTimeSec() >= oldestKept;
    });
    plotSamples.dropFront(static_cast<std::size_t>(firstKept - points.begin()));
    return true;
}

std::vector<ForceSample> ForceDataDownsampler::downsampleAfterLogging(
    std::span<const ForceSample> samples) {
    if (samples.size() <= downsampledSize)
        return {samples.begin(), samples.end()};
    std::vector<ForceSample> result;
    result.reserve(downsampledSize);
    const double step = static_cast<double>(samples.size()) / downsampledSize;
    for (std::size_t i = 0; i < downsampledSize; ++i) {
        // For 2500 samples the step is 2.5: i = 1 takes index 3 and i = 999 takes 2498, so the
        // very last sample can be left out.
        const auto index = static_cast<std::size_t>(std::round(step * static_cast<double>(i)));
        result.push_back(samples[std::min(index, samples.size() - 1)]);
    }
    return result;
}

}  // namespace vg
