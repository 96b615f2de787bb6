/*
 * Turns a one- or two-channel recording into measured trials in two phases. The first sums the
 * channels, finds the trial windows on the unsmoothed sum, and cuts and smooths each series per
 * window; the second analyses those slices and gathers the results. The advanced and basic modes
 * share both phases and differ only in the smoother and the channel analysis they pass in. Both
 * phases need the same sample rate, since one turns seconds into sample positions and the other
 * turns positions back into seconds.
 */
#include "analysis/isometric/isometric_trial_flow.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "analysis/isometric/filters.h"
#include "analysis/isometric/isometric_trial_analyser.h"
#include "analysis/isometric/isometric_trial_finder.h"
#include "analysis/signal/sample_count.h"
#include "core/debug_log.h"
#include "core/errors.h"

namespace vg {
namespace {

using Series = std::span<const double>;
using OptionalSeries = std::optional<Series>;
using Smoother = std::function<std::vector<double>(Series)>;
using ChannelAnalysis = std::function<std::optional<IsometricTrialChannelResult>(
    IsometricTrialAnalyser&, Series slice, OptionalSeries channel1, OptionalSeries channel2)>;

// Counted in samples, so the time it covers shrinks as the sample rate grows, unlike the moving
// average below, whose width is set in seconds.
constexpr int kSavitzkyGolayWindow = 51;
constexpr double kMovingAverageHalfWidth = 0.1;  // s

// Starts counting when constructed, so it is declared first in the function it times. The steady
// clock is unaffected by changes to the system time, and part milliseconds are cut off: 1.9 ms
// reads as 1.
class Stopwatch {
  public:
    std::string elapsedMilliseconds() const {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        return std::to_string(
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// A one-channel caller may hand over an empty second channel (an absent column reads as an
// empty list); a second channel of another length cannot be summed sample by sample.
OptionalSeries secondChannel(Series channel1, OptionalSeries channel2) {
    if (!channel2 || channel2->empty())
        return std::nullopt;
    if (channel2->size() != channel1.size())
        throw ArgumentError("Channel 2 must hold as many samples as channel 1");
    return channel2;
}

// Rounds because a time made by dividing an index by the rate may come back slightly below that
// index, and truncating would then lose a sample. The upper limit is length itself, not length -
// 1, as the result also serves as an exclusive end.
std::size_t sampleIndex(double seconds, double sampleRate, std::size_t length) {
    const std::int64_t index = roundToSampleCount(seconds * sampleRate);
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(length)));
}

// Smoothing comes after cutting, so samples outside a window have no influence on its values. The
// smoother is the only thing the two modes do differently here.
std::vector<RawTrial> findAndSmooth(Series channel1, OptionalSeries channel2In, double sampleRate,
                                    double minFrc, const Smoother& smooth) {
    const Stopwatch stopwatch;
    const OptionalSeries channel2 = secondChannel(channel1, channel2In);

    // With one channel the total is a plain copy of it, so the search and the later analysis need
    // no special case.
    std::vector<double> total(channel1.begin(), channel1.end());
    if (channel2) {
        for (std::size_t i = 0; i < total.size(); ++i)
            total[i] += (*channel2)[i];
    }

    std::vector<RawTrial> rawTrials;
    for (const IsometricFinderTrial& trial :
         IsometricTrialFinder::findTrials(total, sampleRate, minFrc)) {
        const std::size_t from = sampleIndex(trial.startTime, sampleRate, total.size());
        // The subtraction below is unsigned, so an end before the start would wrap to a huge
        // length; this makes it an empty slice instead.
        const std::size_t to = std::max(from, sampleIndex(trial.endTime, sampleRate, total.size()));
        // All series of a trial are cut with the same bounds, so one index means the same moment
        // in each, which the side split relies on.
        const auto cut = [from, to](Series series) { return series.subspan(from, to - from); };

        RawTrial raw;
        raw.startTime = trial.startTime;
        raw.endTime = trial.endTime;
        raw.isStillActive = trial.isStillActive;
        raw.channel1 = smooth(cut(channel1));
        if (channel2)
            raw.channel2 = smooth(cut(*channel2));
        // The sum is smoothed in its own right and not rebuilt from the smoothed channels; the
        // side split scales its shares to this total.
        raw.total = smooth(cut(total));
        rawTrials.push_back(std::move(raw));
    }
    DebugLog::write("Finding trials took: " + stopwatch.elapsedMilliseconds() + " ms");
    return rawTrials;
}

// Measures channel 1, channel 2 if there is one, and the total of each trial through the given
// analysis. The results keep the order of the raw trials, but a skipped trial leaves no gap, so
// positions in the two lists need not match.
IsometricDatasetResults analyseEach(const std::vector<RawTrial>& rawTrials, double sampleRate,
                                    const ChannelAnalysis& analyse) {
    const Stopwatch stopwatch;
    // Every channel analysis refuses such a rate; refusing it here as well covers slices that
    // the smoothing could not handle (too short to smooth, so empty).
    if (!rawTrials.empty())
        IsometricTrialAnalyser::checkSampleRate(sampleRate);

    IsometricDatasetResults results;
    for (const RawTrial& raw : rawTrials) {
        // One analyser per series, because an analyser stores the sample rate of a single
        // analysis.
        IsometricTrialAnalyser channel1Analyser;
        IsometricTrialAnalyser channel2Analyser;
        IsometricTrialAnalyser totalAnalyser;
        std::optional<IsometricTrialChannelResult> channel1 =
            analyse(channel1Analyser, raw.channel1, std::nullopt, std::nullopt);
        std::optional<IsometricTrialChannelResult> channel2;
        if (raw.channel2)
            channel2 = analyse(channel2Analyser, *raw.channel2, std::nullopt, std::nullopt);
        // A view into the raw trial's own vector, valid because rawTrials outlives the loop body.
        const OptionalSeries channel2Slice =
            raw.channel2 ? OptionalSeries(*raw.channel2) : std::nullopt;
        // Only the total receives the channel slices, as only it is split by side. Without a
        // second channel the split is left out and the total repeats the channel 1 measurement.
        std::optional<IsometricTrialChannelResult> total =
            analyse(totalAnalyser, raw.total, Series(raw.channel1), channel2Slice);
        if (!channel1)
            continue;  // nothing measured: the trial carries no channel-1 samples

        IsometricTrialResult result;
        result.sampleRate = sampleRate;
        result.startTime = raw.startTime;
        result.endTime = raw.endTime;
        result.isStillActive = raw.isStillActive;
        // Has to run before the moves below, since it reads the three results through pointers and
        // the moves empty their series.
        result.stance = IsometricTrialResult::stanceOf(&*channel1, channel2 ? &*channel2 : nullptr,
                                                       total ? &*total : nullptr);
        result.cha1Metrics = std::move(*channel1);
        result.cha2Metrics = std::move(channel2);
        result.totalMetrics = std::move(total);
        results.trials.push_back(std::move(result));
    }
    DebugLog::write("Analysing trials took: " + stopwatch.elapsedMilliseconds() + " ms");
    return results;
}

}  // namespace

// The threshold is applied to the magnitude of the summed force, so a channel that is weak on its
// own is still cut wherever the sum qualifies.
std::vector<RawTrial> findRawTrials(Series channel1, OptionalSeries channel2, double sampleRate,
                                    double minFrc) {
    return findAndSmooth(channel1, channel2, sampleRate, minFrc, [](Series slice) {
        return Filters::savitzkyGolay(slice, kSavitzkyGolayWindow);
    });
}

std::vector<RawTrial> findRawTrialsBasic(Series channel1, OptionalSeries channel2,
                                         double sampleRate, double minFrc) {
    // At least one sample either side: rates below 5 Hz would otherwise leave every window
    // empty (the channel analysis refuses such rates anyway).
    const std::int64_t halfWidth =
        std::max<std::int64_t>(1, roundToSampleCount(kMovingAverageHalfWidth * sampleRate));
    // The width is captured by value and worked out once for the whole recording: 1000 Hz gives
    // 100 samples either side, while 2 Hz would round to 0 and is raised to 1.
    return findAndSmooth(channel1, channel2, sampleRate, minFrc, [halfWidth](Series slice) {
        return Filters::centeredMovingAvg(slice, halfWidth);
    });
}

IsometricDatasetResults analyseTrials(const std::vector<RawTrial>& rawTrials, double sampleRate,
                                      double /*minFrc: the advanced onset search needs none*/) {
    return analyseEach(rawTrials, sampleRate,
                       [sampleRate](IsometricTrialAnalyser& analyser, Series slice,
                                    OptionalSeries channel1, OptionalSeries channel2) {
                           return analyser.analyzeSingleChannel(slice, sampleRate, channel1,
                                                                channel2);
                       });
}

// Here minFrc is the onset limit, without the margin the finder subtracts. With minFrc 20 the
// finder accepts force from 19.7, so a trial whose smoothed force stays between 19.7 and 20 is
// still reported, with zeros for onset and peak.
IsometricDatasetResults analyseTrialsBasic(const std::vector<RawTrial>& rawTrials,
                                           double sampleRate, double minFrc) {
    return analyseEach(rawTrials, sampleRate,
                       [sampleRate, minFrc](IsometricTrialAnalyser& analyser, Series slice,
                                            OptionalSeries channel1, OptionalSeries channel2) {
                           return analyser.analyzeSingleChannelBasic(slice, minFrc, sampleRate,
                                                                     channel1, channel2);
                       });
}

}  // namespace vg
