// vg-analyse --analysis jump: the recording through the jump analysis driver, as the full
// re-analysis of a finished recording runs it.
#include <string>
#include <utility>

#include "analysis/signal/csv_helper.h"
#include "analysis/vertical_jump/jump_analyser.h"
#include "analysis_kind.h"
#include "core/jump_metric_table.h"
#include "core/number_format.h"
#include "core/shared_enums.h"
#include "force_columns.h"
#include "metric_lines.h"
#include "recording.h"

namespace vg::analyse {

namespace {

using Json = nlohmann::ordered_json;

std::string takeoffText(double seconds) {
    return "take-off at " + formatFixed(seconds, 3) + " s";
}

// The jump's table as the results views build it from the analysis map.
TableSection jumpTableOf(const Json& result, std::size_t position, std::size_t count) {
    const std::string jumpType = result["jump_type"].get<std::string>();
    const std::string stance = result["plot_annotations"].value("leg_stance", "");
    const JumpMetricTable table = JumpMetricTable::fromJson(
        result["metric_table"], stanceFromText(stance), jumpTypeFromJson(jumpType));
    const std::string title = "Jump " + std::to_string(position + 1) + " of " +
                              std::to_string(count) + " (detected_jump_index " +
                              std::to_string(result["detected_jump_index"].get<int>()) +
                              "): " + jumpType + ", " + stance + ", " +
                              takeoffText(result["plot_annotations"]["takeoff_time"].get<double>());
    return tableSection(title, table);
}

}  // namespace

AnalysisOutput analyseJumps(const AnalysisInput& input) {
    JumpAnalyser analyser;
    // The parameters first: the CSV is read on the time axis of the rate they set.
    analyser.setParameters(!input.options.flag("no-zero-correction"), input.sampleRate,
                           input.options.number("sj-threshold", 5));
    analyser.setWithSeries(input.withSeries);
    if (input.layout == Layout::example) {
        analyser.loadData(plateFrame(readRecording(input).forces, input.sampleRate));
    } else {
        requireRawWidth(input.csv);
        // Read at the rate just set, as loadDataFromUint8List would, without its copy of the
        // bytes for a later change of rate.
        analyser.loadData(CSVHelper::loadDataFromUint8List(input.csv, input.sampleRate));
    }
    analyser.runAnalysis();

    AnalysisOutput output;
    output.result = Json::array();
    output.metricsOnly = Json::array();
    std::vector<Json> results = analyser.takeResults();
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Json& result = results[i];
        if (input.withTables)
            output.tables.push_back(jumpTableOf(result, i, results.size()));
        output.metricsOnly.push_back({{"detected_jump_index", result["detected_jump_index"]},
                                      {"jump_type", result["jump_type"]},
                                      {"leg_stance", result["plot_annotations"]["leg_stance"]},
                                      {"metric_table", result["metric_table"]}});
    }
    for (Json& result : results)
        output.result.push_back(std::move(result));
    for (const DroppedJump& dropped : analyser.droppedJumps()) {
        output.notes.push_back("the jump with " + takeoffText(dropped.takeoffTime) +
                               " (detected_jump_index " + std::to_string(dropped.index) +
                               ") was left out: " + dropped.reason);
    }
    return output;
}

}  // namespace vg::analyse
