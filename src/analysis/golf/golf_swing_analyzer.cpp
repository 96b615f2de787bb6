/*
 * Turns the samples of a recording into GolfSwingResult objects and, through two free functions,
 * into JSON. The samples are unpacked into parallel plain series, GolfSwingAlgorithm finds the
 * swings in them, and each DetectedSwing is then mapped to a result with its metric table,
 * annotations, raw data and curves. The sample rate and the clock are fixed at construction;
 * everything else is passed from step to step as values. The JSON functions build an analyzer of
 * their own and go through the same mapping.
 */
#include "analysis/golf/golf_swing_analyzer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/golf/golf_swing_algorithm.h"
#include "core/debug_log.h"
#include "core/errors.h"
#include "core/golf_analysis_results.h"
#include "core/number_format.h"

namespace vg {
namespace {

// Which entry of a swing's metrics fills which metric of the golf table. The table's "left"
// weights hold the lead foot's shares and its "right" weights the trail foot's.
struct MetricSource {
    std::string_view tableKey;
    std::string_view swingKey;
};

// Several keys differ between the two sides. The table's transition_time takes the swing's
// transition_duration, whereas the event that mapToResult stores under the same name is a moment
// in the swing.
constexpr MetricSource kAlwaysFilled[] = {
    {"backswing_weight_left", "backswing_weight_lead"},
    {"backswing_weight_right", "backswing_weight_trail"},
    {"impact_weight_left", "impact_weight_lead"},
    {"impact_weight_right", "impact_weight_trail"},
    {"peak_weight_shift", "peak_weight_shift"},
    {"transition_time", "transition_duration"},
    {"backswing_duration", "backswing_duration"},
    {"downswing_duration", "downswing_duration"},
    {"total_swing_time", "total_swing_time"},
    {"tempo_ratio", "tempo_ratio"},
    {"peak_impact_force", "peak_impact_force"},
    {"average_swing_force", "average_swing_force"},
    {"force_rate_of_development", "force_rate_of_development"},
};

// Filled together, when the swing's metrics hold the group's first key.
constexpr std::string_view kPeakTorqueKeys[] = {"peak_torque", "peak_torque_timing"};
// The first key decides for the whole group, so the order matters: without
// peak_torque_rate_of_development the two torque_rtd values are not copied, even if the swing has
// them.
constexpr std::string_view kTorqueRateKeys[] = {"peak_torque_rate_of_development",
                                                "torque_rtd_100ms", "torque_rtd_200ms"};
// The centre-of-pressure metrics: the table's keys from "cop_backswing_x" to its end.
constexpr std::span<const std::string_view> copKeys() {
    // Depends on the order of kGolfMetricKeys: a key placed after cop_backswing_x joins this
    // group, and cop_backswing_x itself comes first, which makes it the key fillGroup tests.
    const auto first = std::ranges::find(kGolfMetricKeys, std::string_view("cop_backswing_x"));
    return {first, kGolfMetricKeys.end()};
}

// A key the table doesn't know is skipped silently, and an empty value replaces whatever the
// metric held.
void fill(GolfMetricTable& table, std::string_view tableKey, std::optional<double> value) {
    if (Metric* metric = table.metricByKey(tableKey))
        metric->rawValue = value;
}

void fillGroup(GolfMetricTable& table, const SwingMetricValues& metrics,
               std::span<const std::string_view> keys) {
    // Reads keys[0] unconditionally, so a group needs at least one key. On return here the group's
    // metrics stay as the new table had them.
    if (!metrics.contains(keys[0]))
        return;
    for (std::string_view key : keys)
        fill(table, key, metrics.find(key));
}

GolfMetricTable metricTableOf(const SwingMetricValues& metrics) {
    GolfMetricTable table;
    for (const MetricSource& source : kAlwaysFilled)
        fill(table, source.tableKey, metrics.find(source.swingKey));
    fillGroup(table, metrics, kPeakTorqueKeys);
    fillGroup(table, metrics, kTorqueRateKeys);
    fillGroup(table, metrics, copKeys());
    return table;
}

std::optional<OffsetOrv> positionOf(const std::optional<CopCoordinate>& cop) {
    if (!cop)
        return std::nullopt;
    return cop->position();
}

}  // namespace

GolfSwingAnalyzer::GolfSwingAnalyzer(double sampleRate, Clock clock)
    : sampleRate_(sampleRate), clock_(std::move(clock)) {
    // NaN compares false with everything, so sampleRate <= 0 alone would let it through; isfinite
    // stops both NaN and infinity.
    if (!std::isfinite(sampleRate) || sampleRate <= 0) {
        throw ArgumentError("Golf swing analysis: invalid sample rate " +
                            formatShortest(sampleRate));
    }
    // Calling an empty std::function throws std::bad_function_call, so the default is put in place
    // before mapToResult can call it.
    if (!clock_)
        clock_ = [] { return std::chrono::system_clock::now(); };
}

std::vector<GolfSwingResult> GolfSwingAnalyzer::analyzeSwings(
    std::span<const ForceSample> samples) const {
    const auto started = std::chrono::steady_clock::now();
    // Leaves before the log line: an empty recording writes no duration.
    if (samples.empty())
        return {};
    const std::vector<DetectedSwing> swings =
        GolfSwingAlgorithm(sampleRate_).analyzeSwings(seriesOf(samples));
    std::vector<GolfSwingResult> results;
    results.reserve(swings.size());
    for (const DetectedSwing& swing : swings)
        results.push_back(mapToResult(swing));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    DebugLog::write("GolfSwingAnalyzer.analyzeSwings() took " + std::to_string(elapsed.count()) +
                    "ms");
    return results;
}

GolfRecordingSeries GolfSwingAnalyzer::seriesOf(std::span<const ForceSample> samples) {
    GolfRecordingSeries series;
    const std::size_t n = samples.size();
    series.time.reserve(n);
    series.totalForce.reserve(n);
    series.plate1Force.reserve(n);
    series.plate2Force.reserve(n);
    GolfCopSeries cop;
    bool anyPosition = false;
    // Every pass appends exactly one entry to each series, a substitute where the sample has no
    // value, so index i means the same sample throughout and the lengths agree as the algorithm
    // requires.
    for (const ForceSample& sample : samples) {
        series.time.push_back(sample.sampleTimeSec().value_or(0.0));
        series.totalForce.push_back(sample.total(ForceUnit::newton));
        series.plate1Force.push_back(sample.cha1(ForceUnit::newton));
        series.plate2Force.push_back(sample.cha2(ForceUnit::newton).value_or(0.0));
        const auto left = positionOf(sample.cha1Cop());
        const auto right = positionOf(sample.cha2Cop());
        anyPosition = anyPosition || left || right;
        cop.plate1X.push_back(left ? std::optional(left->dx()) : std::nullopt);
        cop.plate1Y.push_back(left ? std::optional(left->dy()) : std::nullopt);
        cop.plate2X.push_back(right ? std::optional(right->dx()) : std::nullopt);
        cop.plate2Y.push_back(right ? std::optional(right->dy()) : std::nullopt);
    }
    // A single position on either plate is enough to hand over all four coordinate series, gaps
    // included; without one, series.cop is left unset.
    if (anyPosition)
        series.cop = std::move(cop);
    return series;
}

GolfSwingResult GolfSwingAnalyzer::mapToResult(const DetectedSwing& swing) const {
    nlohmann::ordered_json events = nlohmann::ordered_json::object();
    events["swing_start_time"] = swing.eventTimes.swingStart;
    events["backswing_peak_time"] = swing.eventTimes.backswingPeak;
    events["transition_time"] = swing.eventTimes.transition;
    events["impact_time"] = swing.eventTimes.impact;
    events["swing_end_time"] = swing.eventTimes.swingEnd;
    // front() and back() need a swing with at least one time stamp. They are passed as stored,
    // while the event times count from the window's first sample.
    GolfAnnotations annotations = GolfAnnotations::fromJson(
        swing.isRightHanded, events, swing.timeData.front(), swing.timeData.back());

    // The raw data's clock starts at the window's first sample, as the event times do.
    std::vector<double> time;
    time.reserve(swing.timeData.size());
    // Stamps 12.0, 12.5 and 13.0 become 0, 0.5 and 1.0.
    for (double stamp : swing.timeData)
        time.push_back(stamp - swing.timeData.front());
    auto rawData = std::make_shared<const RawData>(
        RawData::withTime(sampleRate_, std::move(time), swing.leftPlateData, swing.rightPlateData,
                          swing.totalForceData));

    GolfSwingSeries series{.weightDistributionPercent = swing.weightDistributionPercent,
                           .torqueData = swing.torqueData,
                           .horizontalForceX = swing.horizontalForceX};
    if (swing.copData.hasCopData) {
        series.leftCopX = swing.copData.leftCopX;
        series.leftCopY = swing.copData.leftCopY;
        series.rightCopX = swing.copData.rightCopX;
        series.rightCopY = swing.copData.rightCopY;
    }
    GolfSwingResult result(clock_(), metricTableOf(swing.metrics), std::move(annotations),
                           std::move(rawData), std::move(series));
    result.sampleRate = sampleRate_;
    return result;
}

nlohmann::ordered_json analyzeGolfSwingsToJson(std::span<const ForceSample> samples,
                                               double sampleRate) {
    return GolfAnalysisResults{GolfSwingAnalyzer(sampleRate).analyzeSwings(samples)}.toJson();
}

nlohmann::ordered_json analyzeGolfSwingsToJson(std::span<const double> plate1,
                                               std::span<const double> plate2, double sampleRate) {
    // The loop below indexes plate2 by plate1's length, so equal lengths must be settled first.
    if (plate1.size() != plate2.size()) {
        throw ArgumentError("Golf swing analysis: plate 1 has " + std::to_string(plate1.size()) +
                            " samples, plate 2 " + std::to_string(plate2.size()));
    }
    // Built before the loop so that its constructor rejects a zero or non-finite rate before i /
    // sampleRate is computed.
    const GolfSwingAnalyzer analyzer(sampleRate);
    std::vector<ForceSample> samples;
    samples.reserve(plate1.size());
    for (std::size_t i = 0; i < plate1.size(); ++i)
        samples.emplace_back(plate1[i], plate2[i], std::nullopt,
                             static_cast<double>(i) / sampleRate);
    return GolfAnalysisResults{analyzer.analyzeSwings(samples)}.toJson();
}

}  // namespace vg
