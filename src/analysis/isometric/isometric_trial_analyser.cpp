/*
 * Measures one isometric trial: where the force starts to rise, where the rise ends, where it
 * peaks, and the rates, impulses and steadiness between those points. analyzeSingleChannel drives
 * it all. It first calls prepare, which stores the sample rate that the later conversions read,
 * then derives the rate of force development (RFD) and locates the landmarks on it and on the
 * force. The metrics are read at those landmarks, and the comparison of the two sides comes last.
 */
#include "analysis/isometric/isometric_trial_analyser.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/isometric/series_math.h"
#include "analysis/signal/sample_count.h"
#include "core/errors.h"

namespace vg {
namespace {

using Series = IsometricTrialAnalyser::Series;
using isometric_detail::absolute;
using isometric_detail::at;
using isometric_detail::indexOfMax;
using isometric_detail::indexOfMin;
using isometric_detail::isForceNegative;
using isometric_detail::ssize;

constexpr double kMinimumSampleRate = 480.0;

// Onset search limits: RFD levels in N/s, force margins in N.
constexpr double kEarlyRfd = 350.0;
constexpr double kStrongRfd = 1000.0;
constexpr double kModerateRfd = 600.0;
constexpr double kQuietRfd = 200.0;
constexpr double kQuietPointMinimumDelay = 0.15;  // s
constexpr double kQuietPointMinimumForceChange = 20.0;
constexpr double kBaselineMinimumMargin = 10.0;
// The second fallback's noise window lies 350 to 200 samples before the largest RFD.
constexpr std::int64_t kNoiseWindowStart = 350;
constexpr std::int64_t kNoiseWindowEnd = 200;
constexpr std::int64_t kSteadinessSamples = 1000;

// The end is exclusive and nothing is checked here, so callers must clamp to 0 ≤ from ≤ to ≤ size
// first.
Series range(Series values, std::int64_t from, std::int64_t to) {
    return values.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

// Larger of two values, not a number when either is.
double maxOrNan(double a, double b) {
    // std::max alone would return a when only b is not a number, hiding the bad value.
    if (std::isnan(a) || std::isnan(b))
        return std::numeric_limits<double>::quiet_NaN();
    return std::max(a, b);
}

// Smallest start s < limit of `length` consecutive values that all pass. Equivalent to testing
// every candidate window in turn: the first run to reach `length` starts the first full window.
template <class Pass>
std::optional<std::int64_t> firstFullWindow(Series values, std::int64_t length, std::int64_t limit,
                                            Pass pass) {
    if (limit <= 0)
        return std::nullopt;
    if (length <= 0)
        return 0;
    std::int64_t run = 0;
    for (std::int64_t i = 0; i < ssize(values) && i - length + 1 < limit; ++i) {
        // With length 3 and passing values at 4, 5 and 6, the run reaches 3 at i = 6 and the
        // result is 4.
        run = pass(at(values, i)) ? run + 1 : 0;
        if (run >= length)
            return i - length + 1;
    }
    return std::nullopt;
}

// First sample from the onset to the peak at or above 80 % of the force's rise between them;
// none when the peak comes before the onset.
std::optional<std::int64_t> eightyPercentOfRise(Series force, std::int64_t onset,
                                                std::int64_t iPeak) {
    // An onset at 100 N and a peak at 600 N put the level at 500 N.
    const double level = at(force, onset) + 0.8 * (at(force, iPeak) - at(force, onset));
    for (std::int64_t i = onset; i <= iPeak; ++i) {
        if (at(force, i) >= level)
            return i;
    }
    return std::nullopt;
}

// Root-mean-square distance below the span's maximum (not from its mean): how far the force
// sags from its best. The span is never empty.
double rmsBelowMaximum(Series span) {
    // Values 500, 480 and 490 give √((0 + 400 + 100) / 3), about 12.9.
    const double top = at(span, indexOfMax(span));
    double sum = 0.0;
    for (double v : span)
        sum += (v - top) * (v - top);
    return std::sqrt(sum / static_cast<double>(span.size()));
}

// Measured from zero, not from the mean, so a steady non-zero rate counts in full.
double rms(Series span) {
    double sum = 0.0;
    for (double v : span)
        sum += v * v;
    return std::sqrt(sum / static_cast<double>(span.size()));
}

}  // namespace

double IsometricTrialAnalyser::sampleRate() const {
    if (!sampleRate_)
        throw StateError("IsometricTrialAnalyser: sample rate read before an analysis set it");
    return *sampleRate_;
}

void IsometricTrialAnalyser::checkSampleRate(double sampleRate) {
    // A rate that is not finite would turn every time and sample count into nonsense.
    if (!(std::isfinite(sampleRate) && sampleRate >= kMinimumSampleRate))
        throw ArgumentError("Sample rate must be at least 480.0 Hz");
}

// Returns whether the trial can be split by side, which takes both channels; their lengths are
// compared only then. The rate is checked before it is stored, so a rejected one leaves the
// earlier value in place.
bool IsometricTrialAnalyser::prepare(Series slice, double sampleRate,
                                     const OptionalSeries& channel1Data,
                                     const OptionalSeries& channel2Data) {
    checkSampleRate(sampleRate);
    sampleRate_ = sampleRate;
    if (!channel1Data || !channel2Data)
        return false;
    if (channel1Data->size() != slice.size() || channel2Data->size() != slice.size())
        throw ArgumentError("Channel data must have the same length as total data");
    return true;
}

std::int64_t IsometricTrialAnalyser::sampleCount(double seconds) const {
    return roundToSampleCount(seconds * sampleRate());
}

// A time past the end lands on the last sample: onset 900 plus 0.2 s at 1000 Hz in 1000 samples
// gives 999. The inner max keeps the upper bound from dropping below the lower one when the length
// is 0.
std::int64_t IsometricTrialAnalyser::timePointIndex(std::int64_t onset, double seconds,
                                                    std::size_t length) const {
    const auto last = static_cast<std::int64_t>(length) - 1;
    return std::clamp<std::int64_t>(onset + sampleCount(seconds), 0,
                                    std::max<std::int64_t>(last, 0));
}

std::optional<IsometricTrialChannelResult> IsometricTrialAnalyser::analyzeSingleChannel(
    Series slice, double sampleRate, OptionalSeries channel1Data, OptionalSeries channel2Data) {
    if (slice.empty())
        return std::nullopt;
    // This must come before calculateRFD and findOnset, because sampleRate() throws until a rate
    // is stored.
    const bool splitBySide = prepare(slice, sampleRate, channel1Data, channel2Data);

    const std::int64_t n = ssize(slice);
    const std::vector<double> force = absolute(slice);
    const std::vector<double> rfd = calculateRFD(force);
    std::vector<double> time(force.size());
    for (std::int64_t i = 0; i < n; ++i)
        time[static_cast<std::size_t>(i)] = static_cast<double>(i) / sampleRate;

    const std::int64_t iMaxRfd = indexOfMax(rfd);
    const std::int64_t iMinRfd = indexOfMin(rfd);
    const std::int64_t onset = findOnset(force, rfd, iMaxRfd);
    const std::int64_t iEndOfRise = findEndOfRise(rfd, iMaxRfd, iMinRfd);
    const std::int64_t iPeak = indexOfMax(force);
    const double forceOnset = at(force, onset);
    const double forcePeak = at(force, iPeak);

    // The time to the end of rise runs to the 80 % sample, whereas forceEndOfRise is read at
    // iEndOfRise, so the two fields can refer to different samples.
    const std::int64_t riseEnd = eightyPercentOfRise(force, onset, iPeak).value_or(iEndOfRise);

    IsometricTrialChannelResult result;
    result.forceIsNegative = isForceNegative(slice);
    result.dtOnset = static_cast<double>(onset) / sampleRate;
    result.forceOnset = forceOnset;
    result.forceEndOfRise = at(force, iEndOfRise);
    result.dtOnsetToForceEndOfRise = static_cast<double>(riseEnd - onset) / sampleRate;
    result.forcePeak = forcePeak;
    result.dtOnsetToPeakForce = static_cast<double>(iPeak - onset) / sampleRate;
    result.rfdMax = at(rfd, iMaxRfd);
    result.forceAtMaxRfd = at(force, iMaxRfd);
    // This is never negative, since findOnset does not return a sample after the largest RFD. The
    // time to the peak force can be, when the peak comes before the onset.
    result.dtOnsetToPeakRfd = static_cast<double>(iMaxRfd - onset) / sampleRate;
    for (std::size_t k = 0; k < result.timePoints.size(); ++k) {
        const double seconds = IsometricTrialChannelResult::kTimePoints[k];
        IsometricTimePointMetrics& point = result.timePoints[k];
        // Time points past the trial's end are treated differently: the force is taken from the
        // last sample, the impulse stops there, and the RFD becomes 0.
        point.force = getForceAtTimepoint(force, onset, seconds);
        point.impulse = calculateImpulseAtTimepoint(time, force, onset, seconds);
        point.rfd = calculateTimeWindowedRFD(force, onset, seconds, forceOnset);
    }
    result.impulseRfdMax = calculateImpulse(time, force, onset, iMaxRfd);
    result.impulseRfd = calculateImpulse(time, force, onset, iEndOfRise);

    // Steadiness: over the rest of the rise when the end of rise comes before the peak,
    // otherwise over up to 1000 samples from the peak on.
    const std::int64_t spanFrom = iEndOfRise < iPeak ? iEndOfRise : iPeak;
    // Neither span can be empty: the first needs iEndOfRise < iPeak, and the second holds at least
    // the peak sample, as iPeak is below n.
    const std::int64_t spanTo =
        iEndOfRise < iPeak ? iPeak : std::min(iPeak + kSteadinessSamples, n);
    const Series spanForce = range(force, spanFrom, spanTo);
    result.steadinessRsmeForce = rmsBelowMaximum(spanForce);
    result.steadinessRsmeRfd = rms(range(rfd, spanFrom, spanTo));

    // Copied rather than moved, because the side comparison below still reads force.
    result.rfdFiltered = rfd;
    result.forceFiltered = force;
    result.baselineOffsetForce = 0;
    // Both optionals may be dereferenced here because prepare returns true only when both channels
    // are present.
    if (splitBySide)
        calcSymmetryMetrics(*channel1Data, *channel2Data, force, result, iPeak, onset, iMaxRfd);
    return result;
}

// Gathers candidates from the RFD first (early window, quiet point, strong window) and turns to
// force thresholds only when these give nothing usable. An onset must lie before the largest RFD,
// otherwise the last fallback replaces it. At 1000 Hz the window lengths are 20, 50 and 100
// samples.
std::int64_t IsometricTrialAnalyser::findOnset(Series force, Series rfd,
                                               std::int64_t iMaxRfd) const {
    const std::int64_t n = ssize(force);
    const std::int64_t c20 = sampleCount(0.02);
    const std::int64_t c50 = sampleCount(0.05);
    const std::int64_t c100 = sampleCount(0.10);
    const double rate = sampleRate();

    // Early window: 50 ms of clearly rising force well before the largest RFD.
    const std::optional<std::int64_t> early =
        firstFullWindow(rfd, c50, iMaxRfd - c50, [](double r) { return !(r <= kEarlyRfd); });

    // Strong window: 100 ms of fast rise anywhere, at a lower level when none is that fast.
    std::optional<std::int64_t> strong =
        firstFullWindow(rfd, c100, n - c100, [](double r) { return r > kStrongRfd; });
    // The lower level is tried only when no window passes the higher one, so a fast rise late in
    // the trial wins over a slower one before it.
    if (!strong)
        strong = firstFullWindow(rfd, c100, n - c100, [](double r) { return r > kModerateRfd; });
    // A window starting at sample 0 was already rising when the trial began and so marks no onset.
    const bool strongCounts = strong && *strong > 0;

    // Quiet point: the last moment within a second before the strong window where the force
    // was not yet rising.
    std::optional<std::int64_t> quiet;
    // The quiet point serves only to correct an early onset, so it is not sought without one.
    if (strongCounts && early) {
        const std::int64_t lowest = std::max<std::int64_t>(0, *strong - sampleCount(1.0));
        // Walking backwards makes the first hit the latest quiet sample.
        for (std::int64_t b = *strong; b >= lowest; --b) {
            if (at(rfd, b) < kQuietRfd) {
                quiet = b;
                break;
            }
        }
    }

    std::optional<std::int64_t> onset;
    if (early && quiet) {
        // At 1000 Hz, early 1000 at 150 N and quiet 1400 at 60 N are 0.4 s and 90 N apart, so the
        // onset moves to 1400. With quiet at 1100 the delay is only 0.1 s and the early onset
        // stays.
        const bool quietIsLaterPull =
            static_cast<double>(*quiet - *early) / rate > kQuietPointMinimumDelay &&
            std::abs(at(force, *quiet) - at(force, *early)) > kQuietPointMinimumForceChange;
        onset = quietIsLaterPull ? *quiet : *early;
    } else if (early) {
        onset = early;
    } else if (strongCounts) {
        onset = strong;
    }

    // First fallback: 20 ms clearly above the resting level of the baseline.
    if (!onset) {
        // Half a second, but at most a quarter of the trial: 1200 samples at 1000 Hz give 300, not
        // 500.
        const std::int64_t baselineLength =
            std::min(sampleCount(0.5), static_cast<std::int64_t>(force.size() / 4));
        const Series baseline = range(force, 0, std::max<std::int64_t>(baselineLength, 0));
        const double mean = calculateMean(baseline);
        // The fixed margin guards against a very quiet baseline: mean 20 N with deviation 1 N
        // gives 30 N, with deviation 4 N it gives 40 N. A threshold that is not a number lets no
        // sample pass, which leads to the second fallback.
        const double threshold =
            maxOrNan(mean + 5.0 * calculateStd(baseline), mean + kBaselineMinimumMargin);
        onset = firstFullWindow(force, c20, std::min(n - c20, iMaxRfd),
                                [threshold](double f) { return f > threshold; });
    }

    // Second fallback: a few samples before the force last stood within the noise band.
    if (!onset || *onset >= iMaxRfd) {
        // A largest RFD at 1000 takes samples 650 to 799. At 200 or earlier the window is empty
        // and its deviation 0.
        const std::int64_t noiseFrom = std::max<std::int64_t>(0, iMaxRfd - kNoiseWindowStart);
        const std::int64_t noiseTo = std::max<std::int64_t>(0, iMaxRfd - kNoiseWindowEnd);
        const double noiseLevel = 2.5 * calculateStd(range(force, noiseFrom, noiseTo));
        // Stands when no earlier sample lies below the noise level.
        onset = iMaxRfd - 5;
        for (std::int64_t k = iMaxRfd - 1; k >= 0; --k) {
            if (at(force, k) < noiseLevel) {
                onset = k - 4;
                break;
            }
        }
    }
    // Near the trial's start the fixed steps back can go below sample 0.
    return std::max<std::int64_t>(0, *onset);
}

// Takes a level from the RFD between its largest and smallest values, then searches backwards for
// the last sample above it. With the largest at 1000 and the smallest at 2000, the level comes
// from samples 1200 to 1799 and the search runs from 1799 down to 1000; a hit at 1300 returns
// 1301.
std::int64_t IsometricTrialAnalyser::findEndOfRise(Series rfd, std::int64_t iMaxRfd,
                                                   std::int64_t iMinRfd) const {
    const std::int64_t n = ssize(rfd);
    // Negative when the smallest RFD comes before the largest; the span then uses a tenth of the
    // trial, at least 50 samples, and the search below shrinks to the single sample iMaxRfd.
    const std::int64_t fifthOfFall =
        roundToSampleCount(0.2 * static_cast<double>(iMinRfd - iMaxRfd));

    // The RFD level that counts as still rising: well above the RFD after the largest one.
    const std::int64_t span =
        iMinRfd > iMaxRfd
            ? fifthOfFall
            : std::max<std::int64_t>(roundToSampleCount(0.1 * static_cast<double>(n)), 50);
    // The clamps keep at least one sample between e1 and e2 and both inside the series, as range
    // requires.
    const std::int64_t e1 = std::max<std::int64_t>(0, std::min(iMaxRfd + span, n - 1));
    const std::int64_t e2 = std::max(e1 + 1, std::min(iMinRfd - span, n));
    const Series after = range(rfd, e1, e2);
    const double level = calculateMean(after) + 5.0 * calculateStd(after);

    // The rise ends just after the last RFD above that level before the fall.
    const std::int64_t w0 = std::max<std::int64_t>(0, std::min(iMaxRfd, n - 1));
    const std::int64_t w1 = std::max(w0 + 1, std::min(iMinRfd - fifthOfFall, n));
    for (std::int64_t distance = 0; w1 - 1 - distance >= w0; ++distance) {
        if (at(rfd, w1 - 1 - distance) > level)
            return std::min(iMaxRfd + (w1 - w0) - distance, n - 1);
    }
    // With nothing above the level, the rise ends at the largest RFD itself.
    return iMaxRfd;
}

// Difference to the previous sample times the rate: a step of 2 N at 1000 Hz is 2000 N/s. Sample 0
// has no predecessor and stays 0, which keeps the indices aligned with the force.
std::vector<double> IsometricTrialAnalyser::calculateRFD(Series series) const {
    const double rate = sampleRate();
    std::vector<double> rfd(series.size(), 0.0);
    for (std::size_t i = 1; i < series.size(); ++i)
        rfd[i] = (series[i] - series[i - 1]) * rate;
    return rfd;
}

// An empty span gives 0 instead of a division by zero; findOnset relies on this for short trials.
double IsometricTrialAnalyser::calculateMean(Series values) {
    if (values.empty())
        return 0.0;
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return sum / static_cast<double>(values.size());
}

// Divides by the count, not the count less one: values 2 and 4 give 1.
double IsometricTrialAnalyser::calculateStd(Series values) {
    if (values.empty())
        return 0.0;
    const double mean = calculateMean(values);
    double sum = 0.0;
    for (double v : values)
        sum += (v - mean) * (v - mean);
    return std::sqrt(sum / static_cast<double>(values.size()));
}

double IsometricTrialAnalyser::trapz(Series x, Series y) {
    if (x.size() != y.size() || x.size() < 2)
        return 0.0;
    double sum = 0.0;
    // 100 N and 200 N taken 0.01 s apart add 1.5 N·s.
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
        sum += (x[i + 1] - x[i]) * (y[i + 1] + y[i]) / 2.0;
    return sum;
}

// The sample at `to` is excluded: from 100 to 150 integrates samples 100 to 149, which is 49
// intervals. An empty or reversed range gives 0, as when the end does not come after the onset.
double IsometricTrialAnalyser::calculateImpulse(Series time, Series force, std::int64_t from,
                                                std::int64_t to) {
    if (from < 0 || from >= to || to >= ssize(time) || to > ssize(force))
        return 0.0;
    return trapz(range(time, from, to), range(force, from, to));
}

double IsometricTrialAnalyser::calculateImpulseAtTimepoint(Series time, Series force,
                                                           std::int64_t onset,
                                                           double seconds) const {
    // Capped at the last index, because calculateImpulse returns 0 for an end beyond it.
    const std::int64_t to = std::min(onset + sampleCount(seconds), ssize(time) - 1);
    return calculateImpulse(time, force, onset, to);
}

double IsometricTrialAnalyser::getForceAtTimepoint(Series force, std::int64_t onset,
                                                   double seconds) const {
    if (force.empty())
        return std::numeric_limits<double>::quiet_NaN();
    return at(force, timePointIndex(onset, seconds, force.size()));
}

double IsometricTrialAnalyser::calculateTimeWindowedRFD(Series force, std::int64_t onset,
                                                        double seconds, double forceAtOnset) const {
    // Unlike timePointIndex this index is not clamped, since a force from an earlier sample
    // divided by the full time would give a false rate.
    const std::int64_t index = onset + sampleCount(seconds);
    if (index >= ssize(force) || index < 0)
        return 0.0;
    // 100 N at the onset and 400 N after 0.1 s give 3000 N/s.
    return (at(force, index) - forceAtOnset) / seconds;
}

}  // namespace vg
