// vg-analyse --analysis jump: the recording through the jump analysis driver, as the full
// re-analysis of a finished recording runs it.
#include "analysis/vertical_jump/jump_analyser.h"
#include "analysis_kind.h"

namespace vg::analyse {

nlohmann::ordered_json analyseJumps(const AnalysisInput& input) {
    JumpAnalyser analyser;
    // The parameters first: the CSV is read on the time axis of the rate they set.
    analyser.setParameters(!input.options.flag("no-zero-correction"), input.sampleRate,
                           input.options.number("sj-threshold", 5));
    analyser.loadDataFromUint8List(input.csv);
    analyser.runAnalysis();
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    for (const nlohmann::ordered_json& result : analyser.results().value())
        results.push_back(result);
    return results;
}

}  // namespace vg::analyse
