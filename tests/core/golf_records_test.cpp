/*
 * Checks how golf swing records take their names from loaded metric definitions and how they are
 * written as JSON and read back. Definitions are shared state that a table or annotation object
 * copies while it is built, so the tests load or replace them before construction. Values follow
 * another path: they are set on the metrics or read from an event map, and a swing then gathers
 * table, annotations, window and raw data into one stored object. The expected texts and key lists
 * also fix the order of the members, which is why the JSON type here is the ordered one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

#include "core/debug_log.h"
#include "core/errors.h"
#include "core/golf_analysis_results.h"
#include "core/golf_annotations.h"
#include "core/golf_metric_table.h"
#include "core/golf_swing_result.h"
#include "core/metric_definition_set.h"
#include "golf_test_support.h"
#include "support/keys.h"

namespace vg {
namespace {

using test::keysOf;
using Json = nlohmann::ordered_json;
using test::loadEnglishGolfDefinitions;

// A small window of three samples at 120 Hz.
std::shared_ptr<const RawData> smallWindow(double sampleRate = 120) {
    // The rate also sets the spacing of the time stamps, so another rate gives a shorter or longer
    // window. The last series is the sum of the two channels, for example 410 + 390 = 800.
    return std::make_shared<const RawData>(
        RawData::withTime(sampleRate, {0, 1 / sampleRate, 2 / sampleRate}, {400, 410, 420},
                          {{400, 390, 380}}, {800, 800, 800}));
}

// Builds a swing with an empty table and no series, for tests that look only at the window, the
// date or the defaults. The window lasts 3.5 s from the given start.
GolfSwingResult swingWithWindowStart(double startTime, double sampleRate) {
    return GolfSwingResult(Date(std::chrono::milliseconds(1'700'000'000'123)), GolfMetricTable(),
                           GolfAnnotations(true, startTime, startTime + 3.5),
                           smallWindow(sampleRate), GolfSwingSeries{});
}

// Table

TEST(GolfMetricTable, ListsThirtyMetricsInTableOrderWithoutDefinitions) {
    const GolfMetricTable table;
    const auto metrics = table.getAllMetrics();
    ASSERT_EQ(metrics.size(), kGolfMetricKeys.size());
    for (std::size_t i = 0; i < metrics.size(); ++i) {
        // Keys and their order are built into the table, while names arrive only with definitions.
        EXPECT_EQ(metrics[i]->key, kGolfMetricKeys[i]);
        EXPECT_TRUE(metrics[i]->name.empty());
        EXPECT_FALSE(metrics[i]->rawValue);
    }
    EXPECT_TRUE(table.metricGroups().empty());
    // Both lookups must return the same address, which shows that they reach one metric and not
    // two copies.
    EXPECT_EQ(table.getMetric("cop_shift_magnitude"), table.metricByKey("cop_shift_magnitude"));
    EXPECT_EQ(table.metricByKey("jump_height"), nullptr);
}

TEST(GolfMetricTable, CopiesLoadedDefinitionsAndSkipsForeignKeysSilently) {
    loadEnglishGolfDefinitions();
    // A definition set that also knows a key the golf table does not have.
    auto set = *MetricDefinitions::loaded(MetricDefinitionKind::golfMetricTable);
    // The set above is a copy, so adding to it changes nothing for new tables until replace
    // installs it.
    Metric foreign("not_a_golf_metric");
    foreign.name = "Foreign";
    set.metrics.set("not_a_golf_metric", foreign);
    MetricDefinitions::replace(MetricDefinitionKind::golfMetricTable, set);

    // The capture has to start before the table is built, because that is when an unknown key
    // would be logged.
    DebugLog::Capture log;
    GolfMetricTable table;
    EXPECT_TRUE(log.lines().empty());
    const Metric& shares = *table.metricByKey("backswing_weight_left");
    EXPECT_EQ(shares.name, "Backswing Weight (Lead) - Left");
    EXPECT_EQ(shares.rawUnit, "%");
    EXPECT_EQ(shares.groupKey, "weight_shift");
    EXPECT_EQ(shares.laterality, Laterality::left);
    EXPECT_FALSE(shares.rawValue);  // values never come from definitions
    for (const Metric* metric : table.getAllMetrics())
        EXPECT_FALSE(metric->name.empty()) << metric->key;
    EXPECT_EQ(table.getMetric("not_a_golf_metric"), nullptr);
    EXPECT_EQ(table.metricGroups().size(), 5u);
    EXPECT_EQ(table.getMetricGroups().size(), 5u);
}

TEST(GolfMetricTable, StoresEveryFiniteValueUnroundedInTableOrder) {
    GolfMetricTable table;
    // The metrics are filled out of table order on purpose: the first one set here must be the
    // last one written.
    table.metricByKey("cop_shift_magnitude")->rawValue = 12.345678901234;
    table.metricByKey("backswing_weight_left")->rawValue = 28.123456789;
    table.metricByKey("tempo_ratio")->rawValue = 3;
    // NaN and infinity have no JSON number form, so these two metrics must be missing from the
    // output instead of appearing as null.
    table.metricByKey("peak_torque")->rawValue = std::numeric_limits<double>::quiet_NaN();
    table.metricByKey("peak_torque_timing")->rawValue = std::numeric_limits<double>::infinity();
    // The calculated flag must not keep a metric out of the stored form.
    table.metricByKey("transition_time")->isCalculatedMetric = true;
    table.metricByKey("transition_time")->rawValue = 0.1;

    const Json json = table.toJsonForFirebase();
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"backswing_weight_left", "transition_time",
                                                      "tempo_ratio", "cop_shift_magnitude"}));
    EXPECT_EQ(json["backswing_weight_left"].get<double>(), 28.123456789);
    EXPECT_EQ(json["cop_shift_magnitude"].get<double>(), 12.345678901234);
    EXPECT_EQ(table.toJson(), json);  // the generic stored form is the same
}

// Annotations

TEST(GolfAnnotations, TakeEventTimesFromAMapAndWriteAllFiveKeys) {
    // The map mixes a real, an integer, an explicit null and a missing key. The last two both read
    // as an event without a value.
    const Json events{{"swing_start_time", 0.5},
                      {"backswing_peak_time", 1},
                      {"transition_time", nullptr},
                      {"impact_time", 2.25}};  // no swing end
    const GolfAnnotations annotations = GolfAnnotations::fromJson(false, events, 10.0, 13.5);
    EXPECT_FALSE(annotations.isRightHanded);
    EXPECT_EQ(annotations.plotStartTimeInWholeRecording, 10.0);
    EXPECT_EQ(annotations.plotLastTimeInWholeRecording, 13.5);
    EXPECT_EQ(annotations.backswingPeakTime.rawValue, 1.0);  // an integer reads as a number
    EXPECT_FALSE(annotations.transitionTime.rawValue);
    EXPECT_FALSE(annotations.swingEndTime.rawValue);
    // Comparing the dumped text checks three things at once: the key order, the nulls for events
    // without a value, and that the integer 1 comes out as the real 1.0.
    EXPECT_EQ(annotations.toJson().dump(),
              R"({"swing_start_time":0.5,"backswing_peak_time":1.0,"transition_time":null,)"
              R"("impact_time":2.25,"swing_end_time":null})");
}

TEST(GolfAnnotations, RejectAnEventThatIsNotANumber) {
    // Text is refused even when it looks like a number, and so is a boolean. The third call passes
    // an array where an object of events is needed.
    EXPECT_THROW(GolfAnnotations::fromJson(true, Json{{"impact_time", "2.0"}}, 0, 1), TypeError);
    EXPECT_THROW(GolfAnnotations::fromJson(true, Json{{"impact_time", true}}, 0, 1), TypeError);
    EXPECT_THROW(GolfAnnotations::fromJson(true, Json::array(), 0, 1), TypeError);
}

TEST(GolfAnnotations, KeepEmptyKeysWithoutDefinitionsAndNameEventsWithThem) {
    // Event keys come from the definitions, not from the class itself, so without them even the
    // key is empty.
    const GolfAnnotations bare(true, 0, 1);
    EXPECT_TRUE(bare.impactTime.key.empty());

    loadEnglishGolfDefinitions();
    const GolfAnnotations named(true, 0, 1);
    EXPECT_EQ(named.impactTime.key, "impact_time");
    EXPECT_EQ(named.impactTime.name, "Impact");
    EXPECT_EQ(named.backswingPeakTime.name, "Top of Backswing");
}

TEST(GolfAnnotations, LogDefinitionsOfUnknownEvents) {
    // The set holds one event the annotations lack and one they have, to show that the unknown one
    // is reported and does not stop the other from being applied.
    MetricDefinitionSet set;
    Metric extra("follow_through_time");
    extra.name = "Follow-through";
    set.metrics.set("follow_through_time", extra);
    Metric impact("impact_time");
    impact.name = "Impact";
    set.metrics.set("impact_time", impact);
    MetricDefinitions::replace(MetricDefinitionKind::golfSwingAnnotations, set);

    DebugLog::Capture log;
    const GolfAnnotations annotations(true, 0, 1);
    // The constructor alone writes this line, although its text speaks of fromJson.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "GolfSwingAnnotations.fromJson: follow_through_time not found in "
                               "fields"}));
    EXPECT_EQ(annotations.impactTime.name, "Impact");
}

// Swing result

TEST(GolfSwingResult, WritesItsStoredFormInOrder) {
    loadEnglishGolfDefinitions();
    GolfMetricTable table;
    table.metricByKey("peak_impact_force")->rawValue = 1040.123456789;
    const Json events{{"swing_start_time", 0.25}, {"impact_time", 1.5}};
    // The series given here has no member of its own in the stored form, as the key list below
    // shows.
    GolfSwingResult swing(Date(std::chrono::milliseconds(1'700'000'000'123)), table,
                          GolfAnnotations::fromJson(true, events, 12.3456, 15.8456),
                          smallWindow(960), GolfSwingSeries{.weightDistributionPercent = {50}});
    swing.pathToRawCsv = "organisations/o/raw.csv";
    swing.comment = "Nice";
    swing.tags = {"driver"};
    swing.isArchived = true;

    const Json json = swing.toJson();
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"metric_table", "plot_annotations", "plot_start_index",
                                        "plot_last_index", "date", "path_to_raw_csv", "sample_rate",
                                        "is_right_handed", "imported_from_excel_file",
                                        "is_archived", "comment", "tags"}));
    // Only the metric that was given a value is stored; the others leave no trace.
    EXPECT_EQ(json["metric_table"], (Json{{"peak_impact_force", 1040.123456789}}));
    EXPECT_EQ(json["plot_annotations"]["impact_time"], 1.5);
    EXPECT_TRUE(json["plot_annotations"]["transition_time"].is_null());
    EXPECT_EQ(json["plot_start_index"], 11852);  // 12.3456 × 960 = 11851.776
    EXPECT_EQ(json["plot_last_index"], 15212);   // 15.8456 × 960 = 15211.776
    EXPECT_EQ(json["date"], 1'700'000'000'123);
    EXPECT_EQ(json["path_to_raw_csv"], "organisations/o/raw.csv");
    // JSON equality treats 960 and 960.0 as the same, so the number type needs its own check.
    EXPECT_TRUE(json["sample_rate"].is_number_float());
    EXPECT_EQ(json["sample_rate"], 960.0);
    EXPECT_EQ(json["is_right_handed"], true);
    EXPECT_EQ(json["imported_from_excel_file"], false);
    EXPECT_EQ(json["is_archived"], true);
    EXPECT_EQ(json["comment"], "Nice");
    // The braces make a JSON array with one entry, not a plain string.
    EXPECT_EQ(json["tags"], (Json{"driver"}));
}

TEST(GolfSwingResult, LeavesOutAnEmptyCommentAndNoTags) {
    GolfSwingResult swing = swingWithWindowStart(1, 120);
    // An empty comment counts as no comment and its key is dropped, whereas a missing CSV path
    // keeps its key with null and an empty table stays as an empty object.
    swing.comment = "";
    const Json json = swing.toJson();
    EXPECT_FALSE(json.contains("comment"));
    EXPECT_FALSE(json.contains("tags"));
    EXPECT_TRUE(json["path_to_raw_csv"].is_null());
    EXPECT_EQ(json["metric_table"], Json::object());
    EXPECT_EQ(swing.deviceSerial, "");
    EXPECT_FALSE(swing.appVersion);
    EXPECT_EQ(swing.sampleRate, 120.0);  // the raw data's rate
}

TEST(GolfSwingResult, RoundsWindowIndexesHalfAwayFromZero) {
    struct Case {
        double startTime;
        double sampleRate;
        std::int64_t index;
    };
    // Each index is start time × rate, rounded. 0.5 × 5 and 1.25 × 2 both give 2.5 and go up to 3,
    // -2.5 goes to -3, and 1.2 × 2 = 2.4 goes to 2. Rounding halves to even would turn 2.5 into 2
    // and fail here.
    for (const Case& c : {Case{12.3456, 960, 11852}, Case{0.5, 5, 3}, Case{2.5, 1, 3},
                          Case{-2.5, 1, -3}, Case{1.25, 2, 3}, Case{1.2, 2, 2}}) {
        const GolfSwingResult swing = swingWithWindowStart(c.startTime, c.sampleRate);
        EXPECT_EQ(swing.plotStartIndexInWholeRecording(), c.index) << c.startTime;
    }
}

TEST(GolfSwingResult, RoundsTheDateDownToWholeMilliseconds) {
    GolfSwingResult swing = swingWithWindowStart(0, 120);
    swing.date = Date(std::chrono::microseconds(-1'500));  // −1.5 ms
    // Flooring gives -2, where a plain duration_cast to milliseconds would cut towards zero and
    // give -1.
    EXPECT_EQ(swing.toJson()["date"], -2);
}

TEST(GolfSwingResult, StoredFormReadsBackToTheSameValues) {
    loadEnglishGolfDefinitions();
    GolfMetricTable table;
    // Each metric gets 1.7 times the running value before it, divided by three. The first is 0.17
    // / 3, a fraction that would show any rounding on the way out or back.
    double value = 0.1;
    for (Metric* metric : table.getAllMetrics())
        metric->rawValue = (value *= 1.7) / 3.0;  // values with long fractions
    const Json events{{"swing_start_time", 1.0 / 3.0},
                      {"backswing_peak_time", 1.1 / 3.0},
                      {"transition_time", 2.0 / 3.0},
                      {"impact_time", 0.9},
                      {"swing_end_time", 3.5}};
    const GolfSwingResult swing(Date(std::chrono::milliseconds(42)), table,
                                GolfAnnotations::fromJson(false, events, 7.0 / 3.0, 35.0 / 6.0),
                                smallWindow(), GolfSwingSeries{});

    // Going through text and not just through the JSON object makes the printing and parsing of
    // the numbers part of the test.
    const Json read = Json::parse(swing.toJson().dump());
    GolfMetricTable readTable;
    // Every stored key must be known to the table, since metricByKey gives null for others and the
    // result is dereferenced at once.
    for (const auto& [key, stored] : read["metric_table"].items())
        readTable.metricByKey(key)->rawValue = stored.get<double>();
    for (std::string_view key : kGolfMetricKeys)
        EXPECT_EQ(readTable.metricByKey(key)->rawValue, table.metricByKey(key)->rawValue) << key;
    // The window times are not part of the annotation JSON, so zeros will do here. The swing
    // stores them as indexes: 7/3 s and 35/6 s at 120 Hz are 280 and 700.
    const GolfAnnotations readAnnotations =
        GolfAnnotations::fromJson(read["is_right_handed"], read["plot_annotations"], 0, 0);
    EXPECT_EQ(readAnnotations.toJson(), swing.plotAnnotations.toJson());
    EXPECT_FALSE(readAnnotations.isRightHanded);
    EXPECT_EQ(read["plot_start_index"], swing.plotStartIndexInWholeRecording());
    EXPECT_EQ(read["plot_last_index"], swing.plotLastIndexInWholeRecording());
    // The date was set to whole milliseconds, so flooring loses nothing and equality can hold.
    EXPECT_EQ(dateFromMillisecondsSinceEpoch(read["date"]), swing.date);
}

TEST(GolfAnalysisResults, WriteAListOfSwings) {
    // No swings must give an empty array and not null.
    EXPECT_EQ(GolfAnalysisResults{}.toJson(), Json::array());
    GolfAnalysisResults results{{swingWithWindowStart(1, 120), swingWithWindowStart(4, 120)}};
    const Json json = results.toJson();
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 2u);
    // The starts of 1 s and 4 s at 120 Hz give the indexes 120 and 480, which also shows that the
    // list keeps its order.
    EXPECT_EQ(json[0]["plot_start_index"], 120);
    EXPECT_EQ(json[1]["plot_start_index"], 480);
}

}  // namespace
}  // namespace vg
