// vg-analyse --analysis jump: the recording through the jump analysis driver, as the full
// re-analysis of a finished recording runs it.
#include <utility>

#include "analysis/vertical_jump/jump_analyser.h"
#include "analysis_kind.h"
#include "recording.h"

namespace vg::analyse {

nlohmann::ordered_json analyseJumps(const AnalysisInput& input) {
    JumpAnalyser analyser;
    // The parameters first: the CSV is read on the time axis of the rate they set.
    analyser.setParameters(!input.options.flag("no-zero-correction"), input.sampleRate,
                           input.options.number("sj-threshold", 5));
    if (input.layout == Layout::example)
        analyser.loadData(plateFrame(readRecording(input).forces, input.sampleRate));
    else
        analyser.loadDataFromUint8List(input.csv);
    analyser.runAnalysis();
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    for (nlohmann::ordered_json& result : analyser.takeResults())
        results.push_back(std::move(result));
    return results;
}

}  // namespace vg::analyse
