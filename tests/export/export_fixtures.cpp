/*
 * Builds the recordings and analysis results that the export tests write to workbooks. Local
 * helpers turn JSON or short key and value lists into single jumps, trials, hops and swings, and
 * the public builders collect these into one result object per analysis kind. Averages, symmetry
 * indices and other derived figures are entered by hand next to the values they relate to; nothing
 * here calculates them. Most collections mix complete entries with sparse, archived or excluded
 * ones, so a writer that counts the wrong entry or trips over a missing value shows up in the
 * sheet.
 */
#include "export_fixtures.h"

#include <QDateTime>

#include "core/metric_definitions.h"
#include "support/asset_files.h"

namespace vg::test {
namespace {

using Json = nlohmann::ordered_json;

// Goes through the JSON reader, so the maps below have to use the key names fromJson expects. The
// date is the same default that bareRecording uses.
std::shared_ptr<SingleJumpResult> jump(const Json& map) {
    return std::make_shared<SingleJumpResult>(
        SingleJumpResult::fromJson(map, 0, false, "PL-2301-0042", "2.3.0", 1000, may13th2024()));
}

// Sets the listed metrics and leaves the others as the table's constructor made them, which is how
// sparse trials are built.
IsometricMetricTable isometricTable(Stance stance, bool singleChannel,
                                    std::initializer_list<std::pair<const char*, double>> values) {
    IsometricMetricTable table(stance, singleChannel);
    for (const auto& [key, value] : values)
        table.metric(key).rawValue = value;
    return table;
}

// A two-channel trial whose stance chooses its table: the total for DUAL, channel 1 for LEFT,
// channel 2 for RIGHT; `chosen` is that table.
IsometricTrial isometricTrial(DeviceType deviceType, Stance stance, IsometricMetricTable chosen) {
    IsometricTrial trial;
    trial.deviceType = deviceType;
    trial.stance = stance;
    // Set for DUAL and LEFT trials too, since the second channel's table is what they would
    // otherwise lack as two-channel trials. It has to come before the switch, where the RIGHT case
    // replaces it with the chosen table.
    trial.cha2Metrics = IsometricMetricTable(Stance::RIGHT, false);
    switch (stance) {
        case Stance::DUAL:
            trial.totalMetrics = std::move(chosen);
            break;
        case Stance::LEFT:
            trial.cha1Metrics = std::move(chosen);
            break;
        case Stance::RIGHT:
            trial.cha2Metrics = std::move(chosen);
            break;
    }
    return trial;
}

CopTrial copTrial(Stance stance, double duration,
                  std::initializer_list<std::pair<const char*, double>> values) {
    CopMetricTable table(stance);
    // The lookup result is dereferenced directly, so each key has to be one that a table of this
    // stance holds. The values go in before the table is moved into the trial.
    for (const auto& [key, value] : values)
        table.metricByKey(key)->rawValue = value;
    return CopTrial(may13th2024(), std::move(table), duration, 960);
}

// Markers and metrics are separate lists written to separate objects. The key "transition_time"
// exists in both and can hold different values, as in the first swing of golfResults. The keys
// must exist, because the lookups are dereferenced directly.
GolfSwingResult golfSwing(bool rightHanded,
                          std::initializer_list<std::pair<const char*, double>> markers,
                          std::initializer_list<std::pair<const char*, double>> metrics) {
    GolfAnnotations annotations(rightHanded, 1.0, 3.0);
    for (const auto& [key, value] : markers)
        annotations.eventByKey(key)->rawValue = value;
    GolfMetricTable table;
    for (const auto& [key, value] : metrics)
        table.metricByKey(key)->rawValue = value;
    return GolfSwingResult(may13th2024(), std::move(table), std::move(annotations), nullptr, {});
}

PogoSingleJumpResult hop(std::int64_t number,
                         std::initializer_list<std::pair<PogoMetricKey, double>> values) {
    PogoSingleJumpMetricTable table;
    for (const auto& [key, value] : values)
        table.metric(key).rawValue = value;
    // The two positions follow from the number, so hops never overlap: hop 2 runs from 200 to 230
    // and hop 3 from 300 to 330.
    return PogoSingleJumpResult(number, 100 * number, 100 * number + 30, std::move(table));
}

}  // namespace

void loadEnglishDefinitionsOfAllKinds() {
    // The order comes from the shared constant instead of being repeated here, so a kind added
    // there is loaded here as well.
    for (MetricDefinitionKind kind : kMetricDefinitionLoadOrder)
        MetricDefinitions::load(kind, definitionDocument(kind));
}

Date may13th2024(int hour, int minute, int second) {
    // Built as local time, so the clock reads 15:07:09 on a machine in any time zone while the
    // milliseconds since the epoch differ. File names that show the local hour therefore stay the
    // same everywhere.
    const QDateTime local(QDate(2024, 5, 13), QTime(hour, minute, second), Qt::LocalTime);
    return dateFromMillisecondsSinceEpoch(local.toMSecsSinceEpoch());
}

Recording bareRecording(DeviceType deviceType) {
    // The name and date here make up the "Ann_Example_130524-03_07_09.xlsx" that the saver test
    // expects, so changing either breaks it. The channel amount is 2 whichever device kind is
    // passed.
    return Recording(
        may13th2024(), "athlete-1", "after warm-up", "PL-2301-0042", deviceType, 960, "1.4.2",
        "2.3.0", OperatingSystemOrvModel::linux, "org-1", "team-1", "Squad A",
        {.name = "Ann Example", .exerciseName = "Isometric mid-thigh pull", .channelAmount = 2});
}

void addInfoSheetEntries(Recording& recording) {
    // The values are text throughout, including the age. A writer that sorted the entries by key
    // would put Age first instead of Sport.
    recording.athleteAttributesExcel =
        OrderedTextMap{{"Sport", "Rugby"}, {"Position", "Wing"}, {"Age", "24"}};
    recording.customInfoFieldsExcel =
        OrderedTextMap{{"Shoe", "Trainers"}, {"Formula", "=SUM(A1:A2)"}};
}

std::shared_ptr<JumpAnalysisResults> jumpResults() {
    auto results = std::make_shared<JumpAnalysisResults>();
    // The full jump, with markers and metrics. Its body weight agrees with its mass: 75 * 9.81 =
    // 735.75, entered as 736. The symmetry indices have both signs, 10 and 4 against -5, so a lost
    // sign is visible.
    results->jumps.push_back(jump(Json::parse(R"({
        "plot_start_index": 2500, "plot_last_index": 4000,
        "plot_annotations": {
            "jump_type": "cmj", "leg_stance": "dual_leg",
            "body_weight": 736, "body_weight_sd": 2.5, "flight_threshold": 12,
            "initiation_threshold": 700,
            "jump_start_time": 2.8, "jump_threshold_time": 2.9,
            "landing_peak_force_time": 3.75, "landing_time": 3.7, "peak_force_time": 3.1,
            "takeoff_time": 3.2125, "braking_end_time": 3.05
        },
        "metric_table": {
            "avg_rfd": 5000, "avg_rfd_symmetry_index": 10, "body_mass": 75,
            "jump_height_ft": 0.35, "peak_force": 2100, "peak_force_symmetry_index": 4,
            "ttpf_symmetry_index": -5, "fp1_braking_impulse": 100
        }
    })")));
    // Stands between two live jumps, so it has to be skipped by its flag and not by its position.
    // Its peak force of 3000 is above the first jump's 2100 and would change a maximum or an
    // average that included it.
    auto archived = jump(Json::parse(R"({
        "plot_start_index": 1000, "plot_last_index": 2000,
        "plot_annotations": {"jump_type": "dj", "body_weight": 900},
        "metric_table": {"peak_force": 3000}
    })"));
    // Set on the finished object; the JSON above says nothing about archiving.
    archived->isArchived = true;
    results->jumps.push_back(archived);
    // Has one time marker and one metric, so most cells for this jump have no value to show.
    results->jumps.push_back(jump(Json::parse(R"({
        "plot_start_index": 2000, "plot_last_index": 3000,
        "plot_annotations": {
            "jump_type": "sj", "leg_stance": "left_leg", "body_weight": 740, "takeoff_time": 3.0
        },
        "metric_table": {"avg_rfd": 4000}
    })")));
    return results;
}

std::shared_ptr<PogoAnalysisResults> pogoResults() {
    auto results = std::make_shared<PogoAnalysisResults>(false);
    results->legStance = Stance::DUAL;
    // Height and power are the means of hops 1 and 2: (0.24 + 0.26) / 2 = 0.25 and (2400 + 2600) /
    // 2 = 2500. Counting the excluded hop 3 would lower the height to 0.6 / 3 = 0.2. The remaining
    // averages are free values, since hop 2 has no others to average.
    PogoMetricTable averages;
    averages.setBodyweightValue(700);
    averages.setAvgJumpHeightValue(0.25);
    averages.setAvgRsiValue(1.5);
    averages.setAvgModifiedRsiValue(0.8);
    averages.setPowerValue(2500);
    averages.setAvgContactTimeValue(0.2);
    averages.setAvgFlightTimeValue(0.3);
    averages.setAvgFp1ForceValue(0.48);
    averages.setAvgFp2ForceValue(0.52);
    results->avgMetrics = averages;
    using K = PogoMetricKey;
    results->jumps.push_back(hop(1, {{K::jumpHeight, 0.24},
                                     {K::rsi, 1.4},
                                     {K::modifiedRsi, 0.7},
                                     {K::power, 2400},
                                     {K::bodyweight, 700},
                                     {K::contactTime, 0.21},
                                     {K::flightTime, 0.31},
                                     {K::fp1Contribution, 0.5},
                                     {K::fp2Contribution, 0.5},
                                     {K::peakForce, 2000}}));
    // Hops 2 and 3 leave most metrics unset, unlike hop 1.
    results->jumps.push_back(hop(2, {{K::jumpHeight, 0.26}, {K::power, 2600}}));
    results->jumps.push_back(hop(3, {{K::jumpHeight, 0.1}, {K::flightTime, 1.5}}));
    // This is the hop's own number, counted from 1; its position in the vector is 2.
    results->excludedJumpIndices.insert(3);
    return results;
}

std::shared_ptr<IsometricAnalysisResults> advancedIsometricResults() {
    std::vector<IsometricTrial> trials;
    // A trial with nothing but a peak comes first, so the trial with onset metrics has to be found
    // by looking past the front of the list.
    trials.push_back(isometricTrial(DeviceType::groin, Stance::LEFT,
                                    isometricTable(Stance::LEFT, false, {{"force_peak", 700}})));
    // The figures agree with each other: 400 + 600 = 1000, and (400 - 600) / 1000 gives the
    // symmetry index of -20 percent.
    trials.push_back(isometricTrial(DeviceType::plate, Stance::DUAL,
                                    isometricTable(Stance::DUAL, false,
                                                   {{"dt_onset", 0.25},
                                                    {"force_onset", 50},
                                                    {"force_peak", 1000},
                                                    {"force_peak_left", 400},
                                                    {"force_peak_right", 600},
                                                    {"force_peak_symmetry_index", -20},
                                                    {"force_100ms", 500}})));
    trials.push_back(isometricTrial(DeviceType::plate, Stance::RIGHT,
                                    isometricTable(Stance::RIGHT, false, {{"force_peak", 650}})));
    return std::make_shared<IsometricAnalysisResults>(std::move(trials), std::nullopt, 2,
                                                      std::nullopt, Stance::DUAL);
}

std::shared_ptr<IsometricAnalysisResults> basicIsometricResults(DeviceType deviceType) {
    std::vector<IsometricTrial> trials;
    // None of these trials has onset or timed metrics, in contrast to the middle trial of
    // advancedIsometricResults.
    trials.push_back(isometricTrial(
        deviceType, Stance::DUAL,
        isometricTable(
            Stance::DUAL, false,
            {{"force_peak", 1000}, {"force_peak_left", 400}, {"force_peak_right", 600}})));
    trials.push_back(isometricTrial(deviceType, Stance::LEFT,
                                    isometricTable(Stance::LEFT, false, {{"force_peak", 300}})));
    // The value itself stays positive and the direction is carried by forceIsNegative, so code
    // that reads the raw value alone sees a plain 200. The flag is set before the table is moved
    // into the trial.
    IsometricMetricTable pulledAway = isometricTable(Stance::RIGHT, false, {{"force_peak", 200}});
    pulledAway.forceIsNegative = true;
    trials.push_back(isometricTrial(deviceType, Stance::RIGHT, std::move(pulledAway)));
    // Its peak is five times the highest live one, so including it would be obvious in a maximum
    // or an average.
    IsometricTrial archived = isometricTrial(
        deviceType, Stance::DUAL, isometricTable(Stance::DUAL, false, {{"force_peak", 5000}}));
    archived.isArchived = true;
    trials.push_back(std::move(archived));
    return std::make_shared<IsometricAnalysisResults>(std::move(trials), std::nullopt, 2,
                                                      std::nullopt, Stance::DUAL);
}

std::shared_ptr<CopAnalysisResults> copResults() {
    auto results = std::make_shared<CopAnalysisResults>();
    // The total excursion is the sum of both sides, 150.55 + 140.0 = 290.55, but it has no
    // symmetry index here, unlike velocity and area. The sheet therefore has to cope with one
    // index missing among values that are present.
    CopTrial dual = copTrial(Stance::DUAL, 15.2,
                             {{"left_mean_velocity", 12.34},
                              {"left_total_excursion", 150.55},
                              {"left_area_of_cop_ellipse", 200.4},
                              {"right_mean_velocity", 11.0},
                              {"right_total_excursion", 140.0},
                              {"right_area_of_cop_ellipse", 180.6},
                              {"mean_velocity", 18.2},
                              {"total_excursion", 290.55},
                              {"area_of_cop_ellipse", 410.0},
                              {"mean_velocity_symmetry_index", 10},
                              {"area_of_cop_ellipse_symmetry_index", -4}});
    // The 15 here is separate from the 15.2 given as the trial's duration, so a mix-up of the two
    // shows. The other trials get neither conditions nor a comment.
    dual.testConditions = CopTestConditions(15, true, false, false);
    dual.comment = "steady";
    results->copTrials.push_back(std::move(dual));
    // Its velocity of 99 is far above the live trials' values, and it sits between them.
    CopTrial archived = copTrial(Stance::RIGHT, 20, {{"right_mean_velocity", 99}});
    archived.isArchived = true;
    results->copTrials.push_back(std::move(archived));
    // Sets left-side metrics alone; the right-side and combined ones have no values.
    results->copTrials.push_back(copTrial(Stance::LEFT, 30,
                                          {{"left_mean_velocity", 9.5},
                                           {"left_total_excursion", 120.0},
                                           {"left_area_of_cop_ellipse", 95.5}}));
    return results;
}

std::shared_ptr<GolfAnalysisResults> golfResults() {
    auto results = std::make_shared<GolfAnalysisResults>();
    // The markers rise from 0.1 to 1.5. The transition metric of 0.05 fits them, as 0.85 - 0.8,
    // but it is entered separately and does not follow if a marker is changed.
    results->swings.push_back(golfSwing(true,
                                        {{"swing_start_time", 0.1},
                                         {"backswing_peak_time", 0.8},
                                         {"transition_time", 0.85},
                                         {"impact_time", 1.1},
                                         {"swing_end_time", 1.5}},
                                        {{"peak_weight_shift", 55.5},
                                         {"transition_time", 0.05},
                                         {"tempo_ratio", 3.0},
                                         {"peak_impact_force", 1500}}));
    // The live tempo ratios, 3.0 and 2.5, average 2.75; with this 9 the average would be 14.5 / 3,
    // about 4.83.
    GolfSwingResult archived = golfSwing(true, {}, {{"tempo_ratio", 9}});
    archived.isArchived = true;
    results->swings.push_back(std::move(archived));
    // One marker and one metric, so the left-handed swing also covers missing values.
    results->swings.push_back(golfSwing(false, {{"impact_time", 1.2}}, {{"tempo_ratio", 2.5}}));
    return results;
}

}  // namespace vg::test
