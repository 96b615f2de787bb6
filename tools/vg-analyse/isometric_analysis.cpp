// vg-analyse --analysis isometric: the channels through the isometric analysis.
#include <span>

#include "analysis/isometric/isometric_analysis_full.h"
#include "analysis_kind.h"
#include "force_columns.h"
#include "recording.h"

namespace vg::analyse {

nlohmann::ordered_json analyseIsometric(const AnalysisInput& input) {
    const std::string mode = input.options.text("mode").value_or("advanced");
    if (mode != "basic" && mode != "advanced")
        throw UsageError("--mode is basic or advanced, not \"" + mode + "\"");
    const ForceColumns columns =
        input.layout == Layout::example ? readRecording(input).forces : readForceColumns(input.csv);
    std::optional<std::span<const double>> channel2;
    if (columns.channel2)
        channel2 = *columns.channel2;
    return IsometricAnalysisFull::analyse(columns.channel1, channel2, mode == "advanced",
                                          input.options.number("min-force", 50), input.sampleRate);
}

}  // namespace vg::analyse
