/*
 * Divides the summed force between the two channels at the peak, at the largest RFD and at the
 * five time points, then derives a symmetry index from each pair of shares. The index step comes
 * last because it reads the shares, and each new split arrives without an index.
 */
#include <algorithm>

#include "analysis/isometric/isometric_trial_analyser.h"
#include "analysis/isometric/series_math.h"

// The left/right split of the summed channel of a two-channel trial.
namespace vg {

using isometric_detail::at;
using isometric_detail::ssize;

void IsometricTrialAnalyser::calcSymmetryMetrics(Series channel1Data, Series channel2Data,
                                                 Series force, IsometricTrialChannelResult& result,
                                                 std::int64_t iPeak, std::int64_t onset,
                                                 std::int64_t iMaxRfd) const {
    // The shortest of the three series bounds every lookup; an index outside it gives a split with
    // no shares, which then gets no index either.
    const std::int64_t length = std::min({ssize(channel1Data), ssize(channel2Data), ssize(force)});
    const auto split = [&](std::int64_t p) -> IsometricSideSplit {
        if (p < 0 || p >= length)
            return {};
        return IsometricSideSplit::of(at(channel1Data, p), at(channel2Data, p), at(force, p));
    };

    result.peakSides = split(iPeak);
    result.maxRfdSides = split(iMaxRfd);
    for (std::size_t k = 0; k < result.timePoints.size(); ++k) {
        const double seconds = IsometricTrialChannelResult::kTimePoints[k];
        // At 1000 Hz and onset 100, the 0.05 s point reads sample 150; points past the end read
        // the last sample.
        result.timePoints[k].sides = split(timePointIndex(onset, seconds, channel1Data.size()));
    }

    result.peakSides.addSymmetryIndex();
    result.maxRfdSides.addSymmetryIndex();
    for (IsometricTimePointMetrics& point : result.timePoints)
        point.sides.addSymmetryIndex();
}

}  // namespace vg
