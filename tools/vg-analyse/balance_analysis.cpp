// vg-analyse --analysis balance: the samples with their load cells through the balance
// analysis, as the end of a centre-of-pressure recording runs it.
#include <stdexcept>
#include <string>

#include "analysis/balance/balance_analysis.h"
#include "analysis_kind.h"
#include "recording.h"

namespace vg::analyse {

nlohmann::ordered_json analyseBalanceTrial(const AnalysisInput& input) {
    // The centre of pressure comes from the load cells, which only the example layout holds.
    if (input.layout != Layout::example) {
        throw UsageError(
            "The balance analysis needs the plates' load cells: give a CSV in the "
            "example-recording layout with --layout example");
    }
    const Recording recording = readRecording(input, ExampleRecording::Mode::centreOfPressure);
    nlohmann::ordered_json result = analyseBalance(recording.samples, input.sampleRate);
    if (result.contains("error"))
        throw std::runtime_error(result["error"].get<std::string>());
    return result;
}

}  // namespace vg::analyse
