// vg-analyse --analysis golf: the two plates through the golf analysis. With load cells (the
// example layout) the swings also get their centre-of-pressure metrics; from plate forces
// alone the torque takes feet on the plates' centres.
#include <string>
#include <vector>

#include "analysis/golf/golf_swing_analyzer.h"
#include "analysis_kind.h"
#include "core/errors.h"
#include "core/golf_analysis_results.h"
#include "core/number_format.h"
#include "metric_lines.h"
#include "recording.h"

namespace vg::analyse {

AnalysisOutput analyseGolfSwings(const AnalysisInput& input) {
    const Recording recording = readRecording(input);
    if (!recording.forces.channel2)
        throw FormatError(
            "The golf analysis needs two plates, one foot on each: the CSV has "
            "one channel");
    // The samples are stamped i / rate; from a raw-force CSV they carry no load cells.
    const GolfAnalysisResults swings{
        GolfSwingAnalyzer(input.sampleRate).analyzeSwings(recording.samples)};
    AnalysisOutput output;
    output.result = swings.toJson();
    output.metricsOnly = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < swings.swings.size(); ++i) {
        const GolfSwingResult& swing = swings.swings[i];
        output.metricsOnly.push_back(
            {{"swing_index", i}, {"metric_table", swing.metricTable.toJsonForFirebase()}});
        const auto impact = swing.plotAnnotations.eventByKey("impact_time");
        std::string title =
            "Swing " + std::to_string(i + 1) + " of " + std::to_string(swings.swings.size());
        if (impact && impact->rawValue) {
            title +=
                ", impact at " +
                formatFixed(swing.plotAnnotations.plotStartTimeInWholeRecording + *impact->rawValue,
                            3) +
                " s";
        }
        output.tables.push_back(tableSection(title, swing.metricTable));
    }
    return output;
}

}  // namespace vg::analyse
