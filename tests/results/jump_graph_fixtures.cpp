/*
 * Builds SingleJumpResult values for the graph tests along two paths that both end in
 * SingleJumpResult::fromJson. One writes the result map by hand from chosen event times and
 * forces; the other generates a synthetic recording, runs JumpAnalyser over it and takes the first
 * result. Both load the jump definitions first and pass the same fixed index, texts and default
 * date, so the jumps differ in their data alone.
 */
#include "jump_graph_fixtures.h"

#include <gtest/gtest.h>

#include "analysis/signal/data_frame.h"
#include "analysis/vertical_jump/jump_analyser.h"
#include "core/jump_metric_table.h"
#include "core/jump_plot_annotations.h"
#include "support/asset_files.h"
#include "synthetic/synthetic_jump.h"

namespace vg::test {

using nlohmann::ordered_json;

void loadJumpDefinitions() {
    // Again for every jump: the test runner drops loaded definitions after each test.
    JumpMetricTable::initializeFromJson(definitionDocument(MetricDefinitionKind::jumpMetricTable));
    JumpPlotAnnotations::initializeFromJson(
        definitionDocument(MetricDefinitionKind::jumpPlotAnnotations));
}

SingleJumpResult handMadeJump(const HandMadeJump& jump) {
    loadJumpDefinitions();
    ordered_json annotations = ordered_json::object();
    annotations["jump_type"] = jump.jumpType;
    annotations["leg_stance"] = jump.legStance;
    for (const auto& [key, time] : jump.events)
        annotations[key] = time;
    // Written after the events, so a metadata entry with an event's key replaces its time.
    for (const auto& [key, value] : jump.metadata)
        annotations[key] = value;
    ordered_json metrics = ordered_json::object();
    for (const auto& [key, value] : jump.metrics)
        metrics[key] = value;
    // Both indices count samples from the start of the recording, and the last is inclusive: a
    // plot start of 2.0 s at 1000 Hz with 1000 forces gives 2000 and 2999.
    const auto startIndex = static_cast<std::int64_t>(jump.plotStart * jump.sampleRate);
    ordered_json map = {
        {"jump_type", jump.jumpType},
        {"sampling_rate", jump.sampleRate},
        {"plot_start_index", startIndex},
        {"plot_last_index", startIndex + static_cast<std::int64_t>(jump.forces.size()) - 1},
        {"plot_annotations", annotations},
        {"metric_table", metrics},
    };
    // Without forces the map has no plot data, and the last index lies one before the start.
    if (!jump.forces.empty()) {
        ordered_json data = {{"fp1", jump.forces}};
        if (jump.plate2) {
            data["fp2"] = *jump.plate2;
            std::vector<double> total;
            // The sum runs over the length of plate 1, so plate 2 needs at least as many samples.
            for (std::size_t i = 0; i < jump.forces.size(); ++i)
                total.push_back(jump.forces[i] + (*jump.plate2)[i]);
            data["total_force"] = total;
        }
        map["plot_data"] = data;
    }
    return SingleJumpResult::fromJson(map, 0, !jump.plate2, "PL-0042", "0.1.0", jump.sampleRate,
                                      ResultTrial::Date{});
}

std::map<std::string, double> everyCmjEvent() {
    std::map<std::string, double> events;
    const char* keys[] = {
        "jump_start_time",   "jump_threshold_time",          "min_unweight_force_time",
        "unweight_end_time", "eccentric_peak_velocity_time", "braking_end_time",
        "peak_force_time",   "propulsive_mid_time",          "takeoff_time",
        "landing_time",      "landing_peak_force_time"};
    double t = 0.5;
    // Repeated addition gives 0.5 s to about 1.5 s in the order of the array; the sums carry
    // rounding, so compare them with a tolerance.
    for (const char* key : keys) {
        events[key] = t;
        t += 0.1;
    }
    return events;
}

SingleJumpResult analysedJump(const std::string& jumpType, const std::string& legStance,
                              int plates) {
    loadJumpDefinitions();
    using synthetic::JumpKind;
    // A little more weight on the left plate, so that the two plate lines part.
    synthetic::JumpShape shape{.leftShare = 0.56};
    if (jumpType == "sj")
        shape = {.kind = JumpKind::squat, .flightTime = 0.42, .leftShare = 0.56};
    else if (jumpType == "dj")
        shape = {.kind = JumpKind::drop, .leftShare = 0.56};
    synthetic::RecordingBuilder builder(75, 1000, plates);
    builder.stand(2);
    // Of the stances, only the left one changes the recording; the others are just written into
    // the result below.
    if (legStance == "left_leg")
        builder.shift(1.0, 0.5);
    const synthetic::SyntheticRecording r = builder.jump(shape).stand(2).noise(1.5).build();
    std::optional<FrameColumn> plate2;
    if (!r.fp2.empty())
        plate2 = FrameColumn(r.fp2);
    JumpAnalyser analyser;
    analyser.loadData(DataFrame(r.fp1, plate2, r.sampleRate, r.time));
    analyser.setParameters(true, r.sampleRate, 5);
    std::optional<JumpTypeOverrides> overrides;
    // A cmrj has the same default shape as a cmj; this override for jump 0 sets them apart.
    if (jumpType == "cmrj")
        overrides = JumpTypeOverrides{{0, JumpType::cmrj}};
    analyser.runAnalysis(overrides);
    std::vector<ordered_json> results = analyser.takeResults();
    // Calling front() on an empty vector is undefined, so a recording that gives no jump stops
    // here with a message.
    if (results.empty())
        throw std::runtime_error("the synthetic " + jumpType + " gave no jump");
    ordered_json map = results.front();
    if (!legStance.empty())
        map["plot_annotations"]["leg_stance"] = legStance;
    return SingleJumpResult::fromJson(map, 0, !plate2, "PL-0042", "0.1.0", r.sampleRate,
                                      ResultTrial::Date{});
}

}  // namespace vg::test
