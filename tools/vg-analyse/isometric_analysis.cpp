// vg-analyse --analysis isometric: the channels through the isometric analysis.
#include <chrono>
#include <span>
#include <string>

#include "analysis/isometric/isometric_analysis_full.h"
#include "analysis_kind.h"
#include "core/isometric_trial.h"
#include "core/number_format.h"
#include "force_columns.h"
#include "metric_lines.h"
#include "recording.h"

namespace vg::analyse {

namespace {

using Json = nlohmann::ordered_json;

// A channel's metrics without the filtered force series.
Json metricsOf(const Json& channel) {
    // A missing channel arrives as null and stays null in the output.
    if (!channel.is_object())
        return channel;
    // Works on a copy, so the full result keeps its series.
    Json metrics = channel;
    metrics.erase("data");
    return metrics;
}

// The table of the trial's own result (the total, or the channel of a one-sided trial), as the
// results views show it.
TableSection isometricTableOf(const Json& trialMap, std::size_t index, std::size_t count) {
    // The present time stands in for a date, which the input does not carry. The index counts from
    // 0, the heading from 1: index 0 of 3 reads "Trial 1 of 3".
    const IsometricTrial trial =
        IsometricTrial::fromJson(std::chrono::system_clock::now(), DeviceType::plate, trialMap,
                                 static_cast<std::int64_t>(index));
    return tableSection("Trial " + std::to_string(index + 1) + " of " + std::to_string(count) +
                            ": " + toString(trial.stance) + ", " + formatFixed(trial.startTime, 3) +
                            " s to " + formatFixed(trial.endTime, 3) + " s",
                        trial.chosenMetrics());
}

}  // namespace

AnalysisOutput analyseIsometric(const AnalysisInput& input) {
    // Checked before the CSV is read, so a wrong mode is reported as a usage error even when the
    // file is faulty as well.
    const std::string mode = input.options.text("mode").value_or("advanced");
    if (mode != "basic" && mode != "advanced")
        throw UsageError("--mode is basic or advanced, not \"" + mode + "\"");
    const ForceColumns columns =
        input.layout == Layout::example ? readRecording(input).forces : readForceColumns(input.csv);
    // A view into columns, which must outlive the analysis call. It stays absent for a one-channel
    // recording.
    std::optional<std::span<const double>> channel2;
    if (columns.channel2)
        channel2 = *columns.channel2;

    AnalysisOutput output;
    output.result =
        IsometricAnalysisFull::analyse(columns.channel1, channel2, mode == "advanced",
                                       input.options.number("min-force", 50), input.sampleRate);
    // A missing min_frc becomes null here, whereas a missing "trials" makes at() below throw.
    output.metricsOnly = {{"min_frc", output.result.value("min_frc", Json())},
                          {"trials", Json::array()}};
    // Refers into output.result, which must stay unchanged while the loop runs.
    const Json& trials = output.result.at("trials");
    for (std::size_t i = 0; i < trials.size(); ++i) {
        const Json& trial = trials[i];
        Json kept = Json::object();
        // Keys the trial lacks are written as null, so each kept trial has the same keys in the
        // same order.
        for (const char* key : {"start_time", "end_time", "stance"})
            kept[key] = trial.value(key, Json());
        for (const char* key : {"cha1_metrics", "cha2_metrics", "total_metrics"})
            kept[key] = metricsOf(trial.value(key, Json()));
        output.metricsOnly["trials"].push_back(std::move(kept));
        // The table is built from the whole trial, not from the reduced copy, and whichever output
        // was chosen.
        output.tables.push_back(isometricTableOf(trial, i, trials.size()));
    }
    return output;
}

}  // namespace vg::analyse
