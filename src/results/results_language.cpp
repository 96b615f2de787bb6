/*
 * Passes a language switch on to the metric tables inside a result, one overload per result type,
 * changing the result in place. A table that may be absent is tested first.
 */
#include "results/results_language.h"

#include "core/golf_swing_result.h"
#include "core/isometric_trial.h"
#include "core/pogo_analysis_results.h"
#include "core/single_jump_result.h"

namespace vg {

void adoptLoadedLanguage(SingleJumpResult& jump) {
    jump.metricTable.adoptLoadedDefinitions();
}

void adoptLoadedLanguage(IsometricTrial& trial) {
    trial.cha1Metrics.adoptLoadedDefinitions();
    if (trial.cha2Metrics)
        trial.cha2Metrics->adoptLoadedDefinitions();
    trial.totalMetrics.adoptLoadedDefinitions();
}

// The averages and the single jumps have tables of their own, so both need the call.
void adoptLoadedLanguage(PogoAnalysisResults& results) {
    if (results.avgMetrics)
        results.avgMetrics->adoptLoadedDefinitions();
    for (PogoSingleJumpResult& jump : results.jumps)
        jump.metricTable.adoptLoadedDefinitions();
}

void adoptLoadedLanguage(GolfSwingResult& swing) {
    swing.metricTable.adoptLoadedDefinitions();
}

}  // namespace vg
