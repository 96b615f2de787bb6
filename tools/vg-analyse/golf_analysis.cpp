// vg-analyse --analysis golf: the two plates through the golf analysis. With load cells (the
// example layout) the swings also get their centre-of-pressure metrics; from plate forces
// alone the torque takes feet on the plates' centres.
#include "analysis/golf/golf_swing_analyzer.h"
#include "analysis_kind.h"
#include "core/errors.h"
#include "recording.h"

namespace vg::analyse {

nlohmann::ordered_json analyseGolfSwings(const AnalysisInput& input) {
    const Recording recording = readRecording(input);
    if (!recording.forces.channel2)
        throw FormatError(
            "The golf analysis needs two plates, one foot on each: the CSV has "
            "one channel");
    if (recording.hasLoadCells)
        return analyzeGolfSwingsToJson(recording.samples, input.sampleRate);
    return analyzeGolfSwingsToJson(recording.forces.channel1, *recording.forces.channel2,
                                   input.sampleRate);
}

}  // namespace vg::analyse
