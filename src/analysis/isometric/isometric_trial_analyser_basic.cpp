/*
 * Measures one smoothed slice by its absolute force: the first sample above the caller's minimum
 * force is the onset and the largest sample is the peak. The return value of prepare, which checks
 * the input first, decides whether the peak is also divided between the two channels.
 */
#include "analysis/isometric/isometric_trial_analyser.h"
#include "analysis/isometric/series_math.h"

// The basic measurement: onset above the caller's minimum force and the peak.
namespace vg {

using isometric_detail::absolute;
using isometric_detail::at;
using isometric_detail::indexOfMax;
using isometric_detail::isForceNegative;
using isometric_detail::ssize;
using Series = IsometricTrialAnalyser::Series;

std::optional<IsometricTrialChannelResult> IsometricTrialAnalyser::analyzeSingleChannelBasic(
    Series slice, double minFrc, double sampleRate, OptionalSeries channel1Data,
    OptionalSeries channel2Data) {
    if (slice.empty())
        return std::nullopt;
    const bool splitBySide = prepare(slice, sampleRate, channel1Data, channel2Data);

    IsometricTrialChannelResult result;
    result.forceIsNegative = isForceNegative(slice);
    result.forceFiltered = absolute(slice);
    result.baselineOffsetForce = 0;
    // A view into result.forceFiltered, so that vector must not be resized or replaced while the
    // search below reads it.
    const Series force = result.forceFiltered;

    std::optional<std::int64_t> onset;
    for (std::int64_t i = 0; i < ssize(force); ++i) {
        if (at(force, i) > minFrc) {
            onset = i;
            break;
        }
    }
    // The result still carries the absolute series and the sign flag, so a weak slice differs from
    // an empty one, which gives no result.
    if (!onset)
        return result;  // zeros for onset and peak; nothing else measured

    const std::int64_t iPeak = indexOfMax(force);
    result.forcePeak = at(force, iPeak);
    // The largest sample also exceeds minFrc, so it cannot come before the first one that does.
    // Onset 480 and peak 960 at 960 Hz give 0.5 s.
    result.dtOnsetToPeakForce = static_cast<double>(iPeak - *onset) / sampleRate;
    result.dtOnset = static_cast<double>(*onset) / sampleRate;
    result.forceOnset = at(force, *onset);
    if (splitBySide)
        result.peakSides = IsometricSideSplit::of(at(*channel1Data, iPeak),
                                                  at(*channel2Data, iPeak), result.forcePeak);
    return result;
}

}  // namespace vg
