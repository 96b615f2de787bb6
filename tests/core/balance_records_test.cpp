/*
 * Covers the records of a balance test from the inside out: the conditions, the ellipse, the
 * metric table, the trial that holds them and the results that wrap the trials. For each it checks
 * the JSON written, including member order and how absent values appear, and where it applies also
 * reading, equality and hashing. The metric tables take their names and decimals from definitions
 * loaded through a static call, which stay in force for tables built later, so loading has to come
 * before construction.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/cop_analysis_results.h"
#include "core/cop_ellipse_parameters.h"
#include "core/cop_metric_table.h"
#include "core/cop_test_conditions.h"
#include "core/cop_trial.h"
#include "core/debug_log.h"
#include "core/errors.h"
#include "support/asset_files.h"
#include "support/keys.h"

namespace vg {
namespace {

using test::keysOf;
using Json = nlohmann::ordered_json;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

Json englishCopDocument() {
    return test::definitionDocument(MetricDefinitionKind::copMetricTable);
}

// Collects the keys of the metrics that the table lists for its stance, in listing order, which
// can be fewer than the table holds.
std::vector<std::string> listedKeys(const CopMetricTable& table) {
    std::vector<std::string> keys;
    for (const Metric* metric : table.getAllMetrics())
        keys.push_back(metric->key);
    return keys;
}

// Numbers the metrics 1, 2, 3 and so on in the order of the full list, including those that the
// stance does not show. A written value therefore tells the metric's position among all twelve.
void fill(CopMetricTable& table) {
    double value = 1;
    for (Metric* metric : table.allMetricsAsList())
        metric->rawValue = value++;
}

// ---- Test conditions -------------------------------------------------------------------

TEST(CopTestConditions, ReadsWithDefaultsAndSummarises) {
    const auto defaults = CopTestConditions::fromJson(Json::object());
    EXPECT_EQ(defaults, CopTestConditions());
    EXPECT_EQ(defaults.durationSeconds(), 15);
    EXPECT_EQ(defaults.summary(), "15s, Eyes Open");
    // A null duration counts as missing and gives the default of 15.
    EXPECT_EQ(CopTestConditions::fromJson({{"duration_seconds", nullptr}}).durationSeconds(), 15);

    const auto all = CopTestConditions::fromJson({{"duration_seconds", 30},
                                                  {"eyes_closed", true},
                                                  {"unstable_surface", true},
                                                  {"has_secondary_task", true}});
    // The summary names the state of the eyes in either case, but mentions the surface and the
    // secondary task only when they are set.
    EXPECT_EQ(all.summary(), "30s, Eyes Closed, Unstable Surface, Secondary Task");
    EXPECT_EQ(all.toString(),
              "CopTestConditions(30s, Eyes Closed, Unstable Surface, Secondary Task)");
    EXPECT_EQ(CopTestConditions(20, false, false, true).summary(),
              "20s, Eyes Open, Secondary Task");

    EXPECT_EQ(CopTestConditions::fromJson(all.toJson()), all);
    EXPECT_THAT(keysOf(all.toJson()), ElementsAre("duration_seconds", "eyes_closed",
                                                  "unstable_surface", "has_secondary_task"));
}

TEST(CopTestConditions, RefusesValuesOfTheWrongType) {
    // The types are checked strictly: 15.0 is no integer, 1 is no boolean, and a document that is
    // not an object is refused as well.
    for (const Json& bad :
         {Json{{"duration_seconds", 15.0}}, Json{{"duration_seconds", "15"}},
          Json{{"eyes_closed", 1}}, Json{{"has_secondary_task", "true"}}, Json::array()}) {
        EXPECT_THROW(CopTestConditions::fromJson(bad), TypeError) << bad.dump();
    }
}

TEST(CopTestConditions, EqualConditionsHashAlikeAndEveryFlagCounts) {
    const CopTestConditions base(15, false, false, false);
    EXPECT_EQ(base.hash(), CopTestConditions().hash());
    const std::vector<CopTestConditions> variants{base,
                                                  {16, false, false, false},
                                                  {15, true, false, false},
                                                  {15, false, true, false},
                                                  {15, false, false, true}};
    // The set drops elements that compare equal, so keeping all five shows that the duration and
    // each flag take part in the comparison. It does not require their hashes to differ.
    std::unordered_set<CopTestConditions> distinct(variants.begin(), variants.end());
    EXPECT_EQ(distinct.size(), variants.size());
}

// ---- Ellipse parameters ----------------------------------------------------------------

TEST(CopEllipseParameters, ComparesFieldsAsNumbers) {
    const CopEllipseParameters a(OffsetOrv(175, 250), 12.5, 4, 0.25);
    const CopEllipseParameters b(OffsetOrv(175, 250), 12.5, 4, 0.25);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a, CopEllipseParameters(OffsetOrv(175, 250), 12.5, 4, 0.5));
    const CopEllipseParameters nanAngle(OffsetOrv(0, 0), 1, 1, std::nan(""));
    // NaN is unequal to itself, so an ellipse with a NaN angle does not even equal itself. A
    // shortcut that compares addresses first would break this.
    EXPECT_FALSE(nanAngle == nanAngle);

    EXPECT_EQ(a.toString(),
              "CopEllipseParameters(center: OffsetOrv(175.0, 250.0), major: 12.5, minor: 4.0, "
              "angle: 0.25)");
    EXPECT_EQ(a.toJson(), Json::parse(R"({"center_x": 175.0, "center_y": 250.0,
        "semi_major_axis": 12.5, "semi_minor_axis": 4.0, "rotation_angle": 0.25})"));
    EXPECT_THAT(keysOf(a.toJson()), ElementsAre("center_x", "center_y", "semi_major_axis",
                                                "semi_minor_axis", "rotation_angle"));
}

// ---- Metric table ----------------------------------------------------------------------

TEST(CopMetricTable, ListsAllTwelveOnTwoPlatesAndTheOverallThreeOnOne) {
    CopMetricTable::initializeFromJson(englishCopDocument());
    // The capture has to start before the table is built, because the constructor is what reports
    // definitions without a matching metric.
    DebugLog::Capture log;
    CopMetricTable dual(Stance::DUAL);
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_THAT(listedKeys(dual), ElementsAreArray(kCopMetricKeys));
    for (const Metric* metric : dual.getAllMetrics())
        EXPECT_FALSE(metric->name.empty()) << metric->key;
    EXPECT_EQ(dual.metricGroups().size(), 3u);

    for (Stance stance : {Stance::LEFT, Stance::RIGHT}) {
        CopMetricTable single(stance);
        EXPECT_THAT(listedKeys(single),
                    ElementsAre("mean_velocity", "total_excursion", "area_of_cop_ellipse"));
        // A table for one leg still holds all twelve metrics. The stance narrows what it lists,
        // not what it stores.
        EXPECT_EQ(single.allMetricsAsList().size(), 12u);
    }
}

TEST(CopMetricTable, WritesTheListedValuesAndTheStance) {
    CopMetricTable left(Stance::LEFT);
    fill(left);
    // The three overall metrics are the last of the twelve, so fill() gave them 10, 11 and 12. The
    // nine others have values too but are not written for a single leg.
    EXPECT_EQ(left.toJson(), Json::parse(R"({"mean_velocity": 10.0, "total_excursion": 11.0,
        "area_of_cop_ellipse": 12.0, "leg_stance": "left_leg"})"));

    CopMetricTable dual(Stance::DUAL);
    fill(dual);
    // Two ways of having no value: NaN and an empty optional. Both leave the member out
    // altogether, so 12 - 2 = 10 values remain, plus the stance.
    dual.metricByKey("mean_velocity_symmetry_index")->rawValue = std::nan("");
    dual.metricByKey("left_mean_velocity")->rawValue.reset();
    const Json json = dual.toJson();
    EXPECT_EQ(json.size(), 11u);  // ten values and the stance
    EXPECT_FALSE(json.contains("mean_velocity_symmetry_index"));
    EXPECT_FALSE(json.contains("left_mean_velocity"));
    EXPECT_EQ(json["leg_stance"], "dual_leg");
    // A table without any values still writes its stance.
    EXPECT_EQ(CopMetricTable(Stance::RIGHT).toJson(),
              Json::parse(R"({"leg_stance": "right_leg"})"));
}

TEST(CopMetricTable, ReportsDefinitionsItHasNoMetricFor) {
    CopMetricTable::initializeFromJson(Json::parse(R"({
        "groups": {"velocity": {"name": "Sway Velocity", "description": ""}},
        "metrics": {
            "mean_velocity": {"name": "Mean Velocity", "explanation": "", "unit": "mm/s",
                              "decimals": 1, "group": "velocity"},
            "sway_frequency": {"name": "Sway Frequency", "explanation": "", "unit": "Hz",
                               "decimals": 2}
        }})"));
    // Started after the definitions were loaded, so the line captured below comes from building
    // the table.
    DebugLog::Capture log;
    const CopMetricTable table(Stance::DUAL);
    EXPECT_THAT(log.lines(),
                ElementsAre("CopMetricTable.fromJson: sway_frequency not found in fields"));
    EXPECT_EQ(table.metricByKey("mean_velocity")->name, "Mean Velocity");
    EXPECT_EQ(table.metricByKey("mean_velocity")->key, "mean_velocity");
    // A definition alone does not create a metric: the unknown key is logged and its lookup gives
    // null, while the known one beside it takes effect.
    EXPECT_EQ(table.metricByKey("sway_frequency"), nullptr);
}

// ---- Trial and results -----------------------------------------------------------------

CopTrial sampleTrial() {
    CopMetricTable table(Stance::RIGHT);
    // Has more digits than are stored: the test below expects 12.346, three decimals for a metric
    // shown with one.
    table.metricByKey("mean_velocity")->rawValue = 12.345678;
    // The date ends in 999 ms, so a loss of the milliseconds on the way to JSON would show.
    CopTrial trial(dateFromMillisecondsSinceEpoch(1700000000999), table, 15.2, 960,
                   {.leftPlatePositionsFiltered = std::vector<OffsetOrv>{{1, 2}},
                    .rightPlateEllipseParameters = CopEllipseParameters({1, 2}, 3, 1, 0),
                    .testConditions = CopTestConditions(15, true, false, false)});
    trial.deviceSerial = "PL-0042";
    return trial;
}

TEST(CopTrial, WritesItsStoredForm) {
    CopTrial trial = sampleTrial();
    EXPECT_EQ(trial.stance(), Stance::RIGHT);
    EXPECT_EQ(trial.testType, CopTestType::quietStand);
    EXPECT_EQ(toString(trial.testType), "CopTestType.quietStand");

    Json json = trial.toJson();
    // The plate positions and the ellipse set in the sample do not appear among the members.
    // Neither do the comment and tags while they are unset, whereas an unset path or version is
    // written as null.
    EXPECT_THAT(keysOf(json),
                ElementsAre("metric_table", "date", "path_to_raw_csv", "sample_rate",
                            "device_serial_number", "firmware_version", "vigrant_version",
                            "recording_comment", "imported_from_excel_file", "is_archived",
                            "test_conditions", "cop_test_type", "duration_seconds"));
    EXPECT_EQ(json["metric_table"]["mean_velocity"], 12.346);  // 1 decimal + 2
    EXPECT_EQ(json["date"], 1700000000999);
    EXPECT_TRUE(json["path_to_raw_csv"].is_null());
    EXPECT_EQ(json["sample_rate"], 960.0);
    EXPECT_EQ(json["device_serial_number"], "PL-0042");
    EXPECT_TRUE(json["firmware_version"].is_null());
    EXPECT_TRUE(json["vigrant_version"].is_null());
    EXPECT_EQ(json["test_conditions"]["eyes_closed"], true);
    // The test type is stored as a number, 0 for quietStand, so reordering the enumeration could
    // change what stored trials mean.
    EXPECT_EQ(json["cop_test_type"], 0);
    EXPECT_EQ(json["duration_seconds"], 15.2);

    trial.comment = "";
    // An empty comment is treated like none and leaves no member behind.
    EXPECT_FALSE(trial.toJson().contains("comment"));
    trial.comment = "wobbly on the left";
    trial.tags = {"rehab"};
    trial.appVersion = "2.4.0";
    trial.testConditions.reset();
    json = trial.toJson();
    EXPECT_EQ(json["comment"], "wobbly on the left");
    EXPECT_EQ(json["tags"], Json::parse(R"(["rehab"])"));
    EXPECT_EQ(json["vigrant_version"], "2.4.0");
    // Absent conditions keep their member with a null value, unlike an absent comment.
    EXPECT_TRUE(json["test_conditions"].is_null());
}

TEST(CopAnalysisResults, WrapsItsTrials) {
    CopAnalysisResults results{.copTrials = {sampleTrial()},
                               .date = dateFromMillisecondsSinceEpoch(1700000000999),
                               .organisationId = "org",
                               .athleteFirebaseId = "ath",
                               .athleteName = "Ada",
                               .recordingFirebaseId = "",
                               .pathToRawCsv = std::nullopt,
                               .sampleRate = 960,
                               .recordingComment = std::nullopt};
    const Json json = results.toJson();
    EXPECT_THAT(keysOf(json),
                ElementsAre("cop_trials", "date", "organisation_id", "athlete_firebase_id",
                            "athlete_name", "recording_firebase_id", "path_to_raw_csv",
                            "sample_rate", "recording_comment"));
    EXPECT_EQ(json["cop_trials"].size(), 1u);
    // Each trial is nested in the same form that it writes by itself. sampleTrial() builds equal
    // trials on each call, so a second one can serve as the expectation.
    EXPECT_EQ(json["cop_trials"][0], sampleTrial().toJson());
    EXPECT_EQ(json["athlete_name"], "Ada");
    EXPECT_TRUE(json["path_to_raw_csv"].is_null());
    // Here a missing recording comment is written as null, so the set of members stays the same.
    EXPECT_TRUE(json["recording_comment"].is_null());
}

}  // namespace
}  // namespace vg
