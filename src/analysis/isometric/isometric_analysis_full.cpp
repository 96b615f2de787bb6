/*
 * Runs the isometric analysis from channel forces to JSON. The mode selects finder and analyser as
 * a pair, so raw trials from one finder reach only the analyser that goes with it.
 */
#include "analysis/isometric/isometric_analysis_full.h"

#include "analysis/isometric/isometric_trial_flow.h"

namespace vg {

nlohmann::ordered_json IsometricAnalysisFull::analyse(
    std::span<const double> channel1, std::optional<std::span<const double>> channel2,
    bool advanced, double minFrc, double sampleRate) {
    IsometricDatasetResults results =
        advanced ? analyseTrials(findRawTrials(channel1, channel2, sampleRate, minFrc), sampleRate,
                                 minFrc)
                 : analyseTrialsBasic(findRawTrialsBasic(channel1, channel2, sampleRate, minFrc),
                                      sampleRate, minFrc);
    results.minFrc = minFrc;
    return results.toJson();
}

}  // namespace vg
