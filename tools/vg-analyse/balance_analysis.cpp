// vg-analyse --analysis balance: the samples with their load cells through the balance
// analysis, as the end of a centre-of-pressure recording runs it.
#include <stdexcept>
#include <string>

#include "analysis/balance/balance_analysis.h"
#include "analysis/balance/cop_analyser.h"
#include "analysis_kind.h"
#include "metric_lines.h"
#include "recording.h"

namespace vg::analyse {

AnalysisOutput analyseBalanceTrial(const AnalysisInput& input) {
    // The centre of pressure comes from the load cells, which only the example layout holds.
    if (input.layout != Layout::example) {
        throw UsageError(
            "The balance analysis needs the plates' load cells: give a CSV in the "
            "example-recording layout with --layout example");
    }
    const Recording recording = readRecording(input, ExampleRecording::Mode::centreOfPressure);
    AnalysisOutput output;
    output.result = analyseBalance(recording.samples, input.sampleRate);
    if (output.result.contains("error"))
        throw std::runtime_error(output.result["error"].get<std::string>());
    output.metricsOnly = {{"metric_table", output.result["metric_table"]}};
    // The table itself, with its values unrounded, as the results view shows it.
    const CopMetricTable table = CopAnalyser::analyzeCopData(recording.samples, input.sampleRate);
    output.tables.push_back(tableSection("Balance: " + toJson(table.stance()), table));
    return output;
}

}  // namespace vg::analyse
