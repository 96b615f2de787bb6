/*
 * Runs synthetic recordings through the whole jump analysis and compares the resulting JSON maps
 * with the flight times, forces and velocities the generator knows to be true. Each recording is
 * built as a chain of standing, weight shifts and jumps, and the tests then read the metric table,
 * the annotations and the plot windows of every jump found. Where a figure depends on the measured
 * body weight and jump start, it is checked twice: tightly against an integration of the same
 * recording from those measured values, and loosely against the generator. Later tests call the
 * single steps on small frames worked out by hand: type, start, weight, integration and removal of
 * left/right metrics. The last one feeds result maps into stored jump records.
 */
#include "analysis/vertical_jump/jump_processor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/vertical_jump/jump_analysis_fixtures.h"
#include "core/errors.h"
#include "core/jump_metric_table.h"
#include "core/jump_plot_annotations.h"
#include "core/metric_definition_kind.h"
#include "core/single_jump_result.h"
#include "support/asset_files.h"

namespace vg {
namespace {

using nlohmann::ordered_json;
using synthetic::JumpKind;
using synthetic::RecordingBuilder;
using test::analyse;
using test::framed;
using test::keysOf;
using test::rowAt;
using test::Values;
using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr double kJumpProcessorNaN = std::numeric_limits<double>::quiet_NaN();

// Matches anywhere in the key, not only at its start, so a key such as left_fp2_x counts as well.
bool isLateral(const std::string& key) {
    return key.find("fp1_") != std::string::npos || key.find("fp2_") != std::string::npos ||
           key.find("symmetry") != std::string::npos;
}

std::vector<std::string> lateralKeys(const ordered_json& metrics) {
    std::vector<std::string> keys = keysOf(metrics);
    // Erasing in place keeps the remaining keys in output order.
    std::erase_if(keys, [](const std::string& key) { return !isLateral(key); });
    return keys;
}

double number(const ordered_json& map, const char* key) {
    // A missing key makes at() throw, which fails the test with a clear cause; operator[] on a
    // const object has no defined result for a key that is not there.
    return map.at(key).get<double>();
}

TEST(JumpProcessing, CountermovementJumpGivesTheClosedFormFigures) {
    const auto r =
        RecordingBuilder(75, 1000, 2).stand(3).jump({.flightTime = 0.5}).stand(2).build();
    const auto& truth = r.jumps[0];
    const auto results = analyse(r);
    ASSERT_EQ(results.size(), 1u);
    const ordered_json& result = results[0];
    const ordered_json& m = result["metric_table"];
    const ordered_json& a = result["plot_annotations"];

    // The order is part of the check, as ElementsAre compares position by position.
    EXPECT_THAT(keysOf(result), ElementsAre("jump_type", "sampling_rate", "plot_start_index",
                                            "plot_last_index", "plot_annotations", "metric_table",
                                            "plot_data", "subplot_data", "detected_jump_index"));
    EXPECT_EQ(result["jump_type"], "cmj");
    EXPECT_EQ(result["sampling_rate"], 1000.0);
    const std::vector<std::string> annotationKeys = keysOf(a);
    // Only the leading 15 annotations are pinned in order. Later ones, such as the body weight and
    // the phase times, are looked up by key further down.
    EXPECT_THAT(std::vector<std::string>(annotationKeys.begin(), annotationKeys.begin() + 15),
                ElementsAre("jump_type", "leg_stance", "single_plate_used", "flight_threshold",
                            "flight_zero_offset", "peak_force_time", "initiation_threshold",
                            "takeoff_time", "landing_time", "landing_peak_force_time",
                            "jump_threshold_time", "jump_start_time", "minimum_force_time",
                            "countermovement_depth_percent", "sj_threshold_used"));

    // Flight of 0.5 s: g / 2 · (0.25 s)².
    EXPECT_NEAR(number(m, "flight_time"), 0.5, 1e-12);
    // The expected number is 9.80665 / 2 · 0.0625, so this map carries the height in metres.
    EXPECT_NEAR(number(m, "jump_height_ft"), 0.3064578125, 1e-12);
    // Impulse–momentum from the jump start, where the force has fallen 20 N below the body
    // weight of the quiet standing: the generator's take-off velocity, within the few samples
    // of the dip before the start and the body weight read from the standing before it.
    const double jumpStart = number(a, "jump_start_time");
    const double weight = number(a, "body_weight");
    EXPECT_GT(jumpStart, truth.movementStart);
    EXPECT_NEAR(number(a, "initiation_threshold"), weight - 20, 1e-9);
    EXPECT_NEAR(weight, r.bodyWeight, 0.005 * r.bodyWeight);
    // Repeats the integration from the body weight and start that the analysis itself reported.
    // That takes their measuring error out of the comparison, so 1e-9 is enough here, while the
    // generator's own velocity needs 1 %.
    const double velocity = test::integratedVelocity(r, weight, jumpStart, truth.takeoffTime);
    EXPECT_NEAR(number(m, "takeoff_velocity"), velocity, 1e-9);
    EXPECT_NEAR(velocity, truth.takeoffVelocity, 0.01 * truth.takeoffVelocity);
    // 19.6133 is 2 · 9.80665: the height follows from v² / 2g.
    EXPECT_NEAR(number(m, "jump_height_ni"), velocity * velocity / 19.6133, 1e-9);
    EXPECT_NEAR(number(m, "jump_height_ni"), truth.jumpHeight, 0.02 * truth.jumpHeight);
    EXPECT_NEAR(number(m, "body_mass"), weight / 9.80665, 1e-9);
    EXPECT_NEAR(number(m, "jump_momentum"), velocity * weight / 9.80665, 1e-6);
    EXPECT_NEAR(number(m, "peak_force"), truth.peakForce, 1e-9);
    EXPECT_NEAR(number(m, "time_to_takeoff"), truth.takeoffTime - jumpStart, 1e-12);
    EXPECT_NEAR(number(m, "contact_time"), truth.takeoffTime - jumpStart, 1e-12);
    // The depth is the drop of the force below body weight in percent, so 50 means that the lowest
    // force is about half the weight.
    EXPECT_NEAR(number(a, "countermovement_depth_percent"), 50, 0.5);
    EXPECT_NEAR(number(a, "takeoff_time"), truth.takeoffTime, 1e-12);
    EXPECT_EQ(a["single_plate_used"], 0);
    EXPECT_EQ(a["leg_stance"], "dual_leg");

    // The phases: unweighting to the lowest force, braking to the lowest point.
    EXPECT_GT(number(m, "unweight_duration"), 0);
    EXPECT_GT(number(m, "braking_duration"), 0);
    EXPECT_GT(number(m, "displacement_depth"), 0);
    // During braking the body moves down while the force points up, so power and work are
    // negative. The eccentric figures below report the same phase as magnitudes, which is why both
    // signs are checked.
    EXPECT_LT(number(m, "peak_braking_power"), 0);
    EXPECT_LT(number(m, "braking_work"), 0);
    for (const char* key : {"peak_eccentric_power", "avg_eccentric_power", "eccentric_work",
                            "eccentric_impulse", "fp1_eccentric_work", "fp2_eccentric_work"}) {
        EXPECT_GT(number(m, key), 0) << key;
    }
    // The two peaks come from one sample and differ only in sign.
    EXPECT_NEAR(number(m, "peak_eccentric_power"), -number(m, "peak_braking_power"), 1e-9);
    for (const char* time : {"braking_end_time", "unweight_end_time", "propulsive_end_time",
                             "propulsive_mid_time", "peak_propulsive_power_time"}) {
        EXPECT_TRUE(a.contains(time)) << time;
    }
    // Every metric is a key of the jump metric table.
    for (const std::string& key : keysOf(m)) {
        // A key that is unknown to the table would have no place in the stored record, so a new
        // metric has to be added to both.
        EXPECT_NE(std::find(kJumpMetricKeys.begin(), kJumpMetricKeys.end(), key),
                  kJumpMetricKeys.end())
            << key;
    }

    // The plot window numbers the recording's samples.
    const ordered_json& plotTime = result["plot_data"]["time"];
    EXPECT_EQ(result["plot_start_index"], rowAt(r, plotTime.front().get<double>()));
    // The last index is inclusive, hence the + 1. The casts keep the subtraction and the
    // comparison signed.
    EXPECT_EQ(result["plot_last_index"].get<std::int64_t>() -
                  result["plot_start_index"].get<std::int64_t>() + 1,
              static_cast<std::int64_t>(plotTime.size()));
    // The smaller plot covers exactly the integrated stretch, from the jump start to take-off.
    EXPECT_EQ(result["subplot_data"]["time"].front(), jumpStart);
    EXPECT_EQ(result["subplot_data"]["time"].back(), a["takeoff_time"]);
}

// A symmetry index is signed: with 40 % on the left plate every index of the eccentric phase
// is −20 %, although its power and work are reported as magnitudes.
TEST(JumpProcessing, EccentricMagnitudesKeepTheSignOfTheirSymmetryIndices) {
    // The shift puts 40 % on the left before the standing begins, and the jump keeps that share,
    // so the imbalance is the same in every phase.
    const auto r = RecordingBuilder(80, 1000, 2)
                       .shift(0.4, 0.1)
                       .stand(3)
                       .jump({.leftShare = 0.4})
                       .stand(2)
                       .build();
    const auto results = analyse(r);
    ASSERT_EQ(results.size(), 1u);
    const ordered_json& m = results[0]["metric_table"];
    int checked = 0;
    for (const auto& [key, value] : m.items()) {
        // Passes over the figures of other phases and the left and right values themselves,
        // leaving only the indices.
        if (key.find("eccentric") == std::string::npos || !key.ends_with("_symmetry_index"))
            continue;
        // Both plates peak at the same sample, so their times to peak are equal.
        const double expected = key.starts_with("time_to_peak") ? 0 : -20;
        EXPECT_NEAR(value.get<double>(), expected, 1e-6) << key;
        ++checked;
    }
    // Without the count the loop would also pass if no key matched.
    EXPECT_EQ(checked, 9);  // impulse, and the 8 left/right figures of the phase
    EXPECT_GT(number(m, "fp1_peak_eccentric_power"), 0);
    EXPECT_LT(number(m, "fp1_peak_eccentric_power"), number(m, "fp2_peak_eccentric_power"));
    // The signed braking figures have to give the same index as the magnitudes.
    EXPECT_NEAR(number(m, "braking_impulse_symmetry_index"), -20, 1e-6);
    EXPECT_NEAR(number(m, "peak_braking_power_symmetry_index"), -20, 1e-6);
}

TEST(JumpProcessing, SquatJumpIsClassifiedAndMeasuredFromItsPush) {
    const auto r = RecordingBuilder(70, 1000, 2)
                       .stand(3)
                       .jump({.kind = JumpKind::squat, .flightTime = 0.45})
                       .stand(2)
                       .build();
    const auto& truth = r.jumps[0];
    const auto results = analyse(r);
    ASSERT_EQ(results.size(), 1u);
    const ordered_json& m = results[0]["metric_table"];
    const ordered_json& a = results[0]["plot_annotations"];
    EXPECT_EQ(results[0]["jump_type"], "sj");
    // A push from a held position has no dip below body weight, and this depth near 0 is what
    // makes it a squat jump.
    EXPECT_NEAR(number(a, "countermovement_depth_percent"), 0, 0.5);
    const double weight = number(a, "body_weight");
    // The threshold lies above the weight here, where the countermovement jump has it 20 N below.
    EXPECT_NEAR(number(a, "initiation_threshold"), weight + 20, 1e-9);

    const double start = number(m, "propulsive_start_time");
    // The force first has to climb past the threshold, so the detected start comes a little after
    // the true one, though by less than 20 ms.
    EXPECT_GT(start, truth.movementStart);
    EXPECT_LT(start, truth.movementStart + 0.02);
    EXPECT_NEAR(number(m, "contact_time"), truth.takeoffTime - start, 1e-12);
    EXPECT_NEAR(number(m, "propulsive_duration"), truth.takeoffTime - start, 1e-12);
    // The ratio uses the contact time measured from the push, so an error in the start would show
    // in all three figures.
    EXPECT_NEAR(number(m, "rsi"), number(m, "flight_time") / (truth.takeoffTime - start), 1e-12);
    EXPECT_NEAR(number(m, "jump_height_ft"), truth.jumpHeight, 1e-12);
    // This integration begins at the annotated jump start, not at the start of the push in the
    // metric table.
    const double velocity =
        test::integratedVelocity(r, weight, number(a, "jump_start_time"), truth.takeoffTime);
    EXPECT_NEAR(number(m, "takeoff_velocity"), velocity, 1e-9);
    EXPECT_NEAR(velocity, truth.takeoffVelocity, 0.01 * truth.takeoffVelocity);
    // The same moment appears in both maps and has to agree exactly.
    EXPECT_EQ(a["propulsive_start_time"], start);
    EXPECT_EQ(a["propulsive_end_time"], a["takeoff_time"]);
    // With no way down there is neither unweighting nor braking, but the push is still split into
    // halves.
    EXPECT_FALSE(m.contains("unweight_duration"));
    EXPECT_FALSE(m.contains("eccentric_work"));
    EXPECT_TRUE(m.contains("p1_p2_force_ratio"));
}

// A rebound jump is chosen only by an override. Integration starts at the first sample of the
// trial, in quiet standing.
TEST(JumpProcessing, ReboundJumpByOverrideHasOnlyWholeJumpMetrics) {
    const auto r =
        RecordingBuilder(75, 1000, 2).stand(3).jump({.flightTime = 0.4}).stand(2).build();
    const auto& truth = r.jumps[0];
    // The override is keyed by the position of the jump, 0 for the first. The depth of 50 checked
    // below shows that the shape alone would have made it a countermovement jump.
    const auto results = analyse(r, JumpTypeOverrides{{0, JumpType::cmrj}});
    ASSERT_EQ(results.size(), 1u);
    const ordered_json& m = results[0]["metric_table"];
    const ordered_json& a = results[0]["plot_annotations"];
    EXPECT_EQ(results[0]["jump_type"], "cmrj");
    EXPECT_NEAR(number(a, "countermovement_depth_percent"), 50, 0.5);
    // No start is searched for with this type, so the three fields stay 0, and the smaller plot
    // begins with the trial.
    EXPECT_EQ(a["initiation_threshold"], 0.0);
    EXPECT_EQ(a["jump_threshold_time"], 0.0);
    EXPECT_EQ(a["jump_start_time"], 0.0);
    EXPECT_EQ(results[0]["subplot_data"]["time"].front(), results[0]["plot_data"]["time"].front());

    const double trialStart = results[0]["plot_data"]["time"].front();
    const double velocity =
        test::integratedVelocity(r, number(a, "body_weight"), trialStart, truth.takeoffTime);
    EXPECT_NEAR(number(m, "takeoff_velocity"), velocity, 1e-9);
    // A small error in the body weight adds up over the whole standing time when the integration
    // begins this early, so the margin is 2 % and not 1 %.
    EXPECT_NEAR(velocity, truth.takeoffVelocity, 0.02 * truth.takeoffVelocity);
    // The jump start is 0, so the time to take-off equals the take-off time itself.
    EXPECT_NEAR(number(m, "time_to_takeoff"), truth.takeoffTime, 1e-12);
    for (const char* phaseKey :
         {"unweight_duration", "propulsive_impulse", "propulsive_start_time", "p1_duration"}) {
        EXPECT_FALSE(m.contains(phaseKey)) << phaseKey;
    }
    EXPECT_TRUE(m.contains("peak_landing_force"));
}

// Nobody on the plate in the first half second of the trial: the athlete stood on a box.
TEST(JumpProcessing, DropJumpWhateverTheOverrideSays) {
    const auto r = RecordingBuilder(70, 1000, 2)
                       .stand(3)
                       .jump({.kind = JumpKind::drop, .boxTime = 1.5})
                       .stand(2)
                       .build();
    // The first round has no override and the second asks for a countermovement jump; both must
    // end as a drop jump, because the type follows from the empty plate before any override is
    // looked at.
    for (const auto& overrides : {std::optional<JumpTypeOverrides>(),
                                  std::optional(JumpTypeOverrides{{0, JumpType::cmj}})}) {
        const auto results = analyse(r, overrides);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0]["jump_type"], "dj");
        EXPECT_EQ(results[0]["plot_annotations"]["countermovement_depth_percent"], 0.0);
        const ordered_json& m = results[0]["metric_table"];
        EXPECT_NEAR(number(m, "jump_height_ft"), r.jumps[0].jumpHeight, 1e-12);
        EXPECT_TRUE(m.contains("rsi_exponential"));
        // An empty plate at the start gives a body weight of 0, and the integration adds no
        // velocity for so light a body, so there is no height from impulse. The height from flight
        // time needs no weight and remains.
        EXPECT_FALSE(m.contains("jump_height_ni"));
        EXPECT_TRUE(m.contains("time_to_takeoff"));
    }
}

TEST(JumpProcessing, OnePlateHasNoLeftRightMetrics) {
    const auto r = RecordingBuilder(75, 1000, 1).stand(3).jump({}).stand(2).build();
    const auto results = analyse(r);
    ASSERT_EQ(results.size(), 1u);
    const ordered_json& m = results[0]["metric_table"];
    EXPECT_THAT(lateralKeys(m), ElementsAre());
    EXPECT_FALSE(m.contains("jump_momentum"));
    EXPECT_NEAR(number(m, "jump_height_ft"), r.jumps[0].jumpHeight, 1e-12);
    EXPECT_EQ(results[0]["plot_annotations"]["single_plate_used"], 1);
    // The second plate is missing in two forms: null in the main plot and an empty array in the
    // smaller one. Readers have to accept both.
    EXPECT_TRUE(results[0]["plot_data"]["fp2"].is_null());
    EXPECT_EQ(results[0]["subplot_data"]["fp2_impulse"], ordered_json::array());
}

TEST(JumpProcessing, OneLegOnTwoPlatesDropsTheLeftRightMetrics) {
    // The whole weight moves to the right plate during the standing, and the jump then gives the
    // left plate a share of 0.
    const auto onRight = RecordingBuilder(75, 1000, 2)
                             .stand(2)
                             .shift(0, 0.5)
                             .stand(1)
                             .jump({.leftShare = 0})
                             .stand(2)
                             .build();
    const auto results = analyse(onRight);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["plot_annotations"]["leg_stance"], "right_leg");
    EXPECT_THAT(lateralKeys(results[0]["metric_table"]), ElementsAre());
    // Still two plates: the plot keeps plate 2.
    EXPECT_TRUE(results[0]["plot_data"]["fp2"].is_array());

    const auto bothLegs = RecordingBuilder(75, 1000, 2).stand(3).jump({}).stand(2).build();
    // The counterpart with both legs shows that the empty list above comes from the stance and not
    // from missing plates.
    EXPECT_THAT(lateralKeys(analyse(bothLegs)[0]["metric_table"]),
                testing::Contains("fp1_peak_force"));
}

TEST(JumpType, DecidedByDepthOverrideAndTheWeightAtTheStart) {
    struct Case {
        // Without a value the depth decides between squat and countermovement jump.
        std::optional<JumpType> override;
        double bodyWeight;
        double forceAtMinimum;
        JumpType type;
        // Expected depth in percent: (weight − lowest force) / weight. For 800 and 759.9 N that is
        // 40.1 / 800 = 5.0125 %, and it is 0 for a drop jump.
        double depth;
    };
    const Case cases[] = {
        {std::nullopt, 800, 760, JumpType::sj, 5},  // exactly at the threshold
        {std::nullopt, 800, 759.9, JumpType::cmj, 5.0125},
        {std::nullopt, 800, 400, JumpType::cmj, 50},
        {JumpType::sj, 800, 400, JumpType::sj, 50},
        {JumpType::cmrj, 800, 400, JumpType::cmrj, 50},
        {JumpType::dj, 800, 400, JumpType::dj, 0},
        {JumpType::cmj, 9.9, 0, JumpType::dj, 0},  // nobody on the plate
        {std::nullopt, 0, 0, JumpType::dj, 0},
    };
    for (const Case& c : cases) {
        const JumpTypeResult result =
            determineJumpType(c.override, c.bodyWeight, c.forceAtMinimum, 5);
        EXPECT_EQ(result.jumpType, c.type) << c.bodyWeight << " " << c.forceAtMinimum;
        EXPECT_NEAR(result.countermovementDepthPercent, c.depth, 1e-9);
    }
    // Ordered comparisons with NaN are false, so an unknown weight counts neither as an empty
    // plate nor as deep enough for a countermovement, and the squat jump is what remains.
    EXPECT_EQ(determineJumpType(std::nullopt, kJumpProcessorNaN, 0, 5).jumpType, JumpType::sj);
}

TEST(JumpStart, ByJumpTypeWithItsFailures) {
    const Values time{0, 0.02, 0.04, 0.5, 0.6, 0.7};
    const DataFrame frame = framed(time, {700, 690, 650, 800, 1200, 500});
    const auto start = [&](JumpType type, double weight) {
        // The 0.6 s and 0.04 s are the times of the 1200 N peak and the 650 N dip in this frame.
        return detectJumpStart(frame, type, weight, 0.6, 0.04).toJson();
    };
    // 700 − 20 = 680 N: the 690 N at 0.02 s is not low enough, and the 650 N at 0.04 s is the
    // first sample below.
    EXPECT_EQ(start(JumpType::cmj, 700), (ordered_json{{"initiation_threshold", 680.0},
                                                       {"jump_threshold_time", 0.04},
                                                       {"jump_start_time", 0.04}}));
    // 700 + 20 = 720 N is first passed by the 800 N at 0.5 s.
    EXPECT_EQ(start(JumpType::sj, 700)["jump_start_time"], 0.5);
    EXPECT_EQ(start(JumpType::cmrj, 700), (ordered_json{{"initiation_threshold", 0.0},
                                                        {"jump_threshold_time", 0.0},
                                                        {"jump_start_time", 0.0}}));
    // Drop jump: 0.5 s before the first contact, 0 when that is before 0.1 s.
    EXPECT_EQ(start(JumpType::dj, 700)["jump_start_time"], 0.0);  // 0.5 s − 0.5 s
    const DataFrame late = framed({0, 0.58, 0.6}, {0, 40, 50});
    EXPECT_EQ(detectJumpStart(late, JumpType::dj, 0, 0, 0).toJson(),
              (ordered_json{{"initiation_threshold", 10.0},
                            {"jump_threshold_time", 0.58},
                            {"jump_start_time", 0.0}}));  // 0.08 s
    const DataFrame later = framed({0, 0.6, 0.625}, {0, 5, 40});
    // The 5 N at 0.6 s stays under the threshold of 10 N, so contact is at 0.625 s. The start,
    // 0.125 s, is late enough to be kept.
    EXPECT_EQ(detectJumpStart(later, JumpType::dj, 0, 0, 0).jumpStartTime, 0.125);

    const auto failure = [&](JumpType type, double weight) {
        try {
            detectJumpStart(frame, type, weight, 0.6, 0.04);
        } catch (const StateError& error) {
            return std::string(error.what());
        }
        return std::string("no failure");
    };
    // The threshold of 1220 N lies just above the highest force of 1200 N.
    EXPECT_EQ(failure(JumpType::sj, 1200),
              "No jump start found (force never exceeded bodyweight + 20N)");
    // The threshold is 580 N. The 500 N at 0.7 s is below it, but it comes after the peak at 0.6 s
    // and must not be taken for the start.
    EXPECT_EQ(failure(JumpType::cmj, 600),
              "No jump start found (force never dropped below bodyweight - 20N)");
    // The drop jump threshold grows with the weight passed in: 10 N for a weight of 0, and here
    // more than the 1200 N the frame reaches.
    EXPECT_EQ(failure(JumpType::dj, 1500), "No jump threshold found in jump");
}

TEST(JumpWeightsAtTheStart, MeanOfTheFirstHalfSecondAndZeroBelowTenNewtons) {
    // The half second counts from the first sample, not from time 0, and includes its end: 600,
    // 700 and 800 N are averaged, and the 5000 N at 2.75 s is left out.
    EXPECT_EQ(calculateWeights(framed({2, 2.25, 2.5, 2.75}, {600, 700, 800, 5000})).bodyWeight,
              700);
    // The mean of 9 and 10.9 is 9.95 N. A value under 10 N is set to exactly 0, so noise on an
    // empty plate does not pass for a light person.
    EXPECT_EQ(calculateWeights(framed({0, 0.5, 0.6}, {9, 10.9, 800})).bodyWeight, 0);
    // With no samples there is no mean to take, which is an error and not a weight of 0.
    EXPECT_THROW(calculateWeights(framed({}, {})), StateError);
}

TEST(JumpIntegration, DerivedColumnsFromRestAndNoneForALightBody) {
    const Values time{0, 0.25, 0.5, 0.75};
    const DataFrame frame = framed(time, {100, 300, 500, 100}, Values{100, 100, 100, 100}, 4);
    // Net force 0, 200, 400, 0 N on a 20 kg body; weights 200 N total, 100 N per plate.
    const DataFrame integrated = integrateJumpData(frame, 0, 20, 0.75, 200, 100, 100, 4);
    // Each step adds the mean net force times 0.25 s: 100 · 0.25 = 25, then 300 · 0.25 = 75, then
    // 200 · 0.25 = 50 N·s. Plate 2 carries exactly its 100 N, so its impulse stays 0.
    EXPECT_THAT(integrated.impulse()->toVector(), ElementsAre(0, 25, 100, 150));
    EXPECT_THAT(integrated.fp1Impulse()->toVector(), ElementsAre(0, 25, 100, 150));
    EXPECT_THAT(integrated.fp2Impulse()->toVector(), ElementsAre(0, 0, 0, 0));
    // The impulse over the 20 kg passed in. Mass and weight are separate arguments, and neither is
    // worked out from the other.
    EXPECT_THAT(integrated.velocity()->toVector(), ElementsAre(0, 1.25, 5, 7.5));
    // 400 · 1.25, 600 · 5 and 200 · 7.5: the force of both plates with the body weight still in
    // it.
    EXPECT_THAT(integrated.power()->toVector(), ElementsAre(0, 500, 3000, 1500));  // gross force
    // The trapezoids of the velocity, for instance (1.25 + 5) / 2 · 0.25 = 0.78125 on top of
    // 0.15625.
    EXPECT_THAT(integrated.displacement()->toVector(), ElementsAre(0, 0.15625, 0.9375, 2.5));

    // Only the samples from the jump start to take-off.
    EXPECT_THAT(integrateJumpData(frame, 0.25, 20, 0.5, 200, 100, 100, 4).time().toVector(),
                ElementsAre(0.25, 0.5));
    // 9.8 N is under the limit of 10 N, so the frame comes back with its measured columns only,
    // and code that reads velocity or power has to expect them to be absent.
    const DataFrame light = integrateJumpData(frame, 0, 1, 0.75, 9.8, 4.9, 4.9, 4);
    EXPECT_THAT(keysOf(light.toJson()), ElementsAre("time", "total_force", "fp1", "fp2", "fs"));
    const DataFrame onePlate = integrateJumpData(
        framed(time, {300, 300, 300, 300}, std::nullopt, 4), 0, 20, 1, 200, 200, 0, 4);
    // With one plate the column exists but is empty, which differs from having no column. The
    // assertion stops the test before the next line would dereference a missing one.
    ASSERT_TRUE(onePlate.fp2Impulse());
    EXPECT_TRUE(onePlate.fp2Impulse()->empty());
}

TEST(LateralMetrics, RemovedForOnePlateAndForOneLeg) {
    const ordered_json metrics = {{"fp1_peak_force", 1.0},
                                  {"peak_force", 2.0},
                                  {"peak_force_symmetry_index", 3.0},
                                  {"left_fp2_x", 4.0},
                                  {"jump_height_ft", 5.0}};
    // Works on a copy because the removal changes its argument in place, so each case starts from
    // the full map.
    const auto kept = [&](std::string_view stance, bool singlePlate) {
        ordered_json copy = metrics;
        removeAllSymmetryMetricsIfSinglePlate(copy, stance, singlePlate);
        return keysOf(copy);
    };
    // Two legs on two plates is the only case here that keeps the left/right entries.
    EXPECT_THAT(kept("dual_leg", false), ElementsAreArray(keysOf(metrics)));
    EXPECT_THAT(kept("dual_leg", true), ElementsAre("peak_force", "jump_height_ft"));
    EXPECT_THAT(kept("left_leg", false), ElementsAre("peak_force", "jump_height_ft"));
    // A stance that could not be told is treated like one leg: the entries go unless both legs are
    // known to stand.
    EXPECT_THAT(kept("unknown", false), ElementsAre("peak_force", "jump_height_ft"));
}

// The shipped English definitions of the jump table and annotations.
class JumpResultReading : public testing::Test {
  protected:
    // Loads both definition sets through class-level calls before the test body runs, so they are
    // in place when the records below are read.
    void SetUp() override {
        JumpMetricTable::initializeFromJson(
            test::definitionDocument(MetricDefinitionKind::jumpMetricTable));
        JumpPlotAnnotations::initializeFromJson(
            test::definitionDocument(MetricDefinitionKind::jumpPlotAnnotations));
    }
};

TEST_F(JumpResultReading, EveryResultMapReadsIntoAJumpRecordThatStoresStably) {
    // One jump of each kind that is recognised without an override, with noise added, so the maps
    // differ in which metrics they hold.
    const auto r = RecordingBuilder(75, 1000, 2)
                       .stand(3)
                       .jump({})
                       .stand(4)
                       .jump({.kind = JumpKind::squat, .flightTime = 0.42})
                       .stand(4)
                       .jump({.kind = JumpKind::drop})
                       .stand(3)
                       .noise(1.5)
                       .build();
    const auto results = analyse(r);
    ASSERT_EQ(results.size(), 3u);
    // A fixed moment, so the stored text does not depend on when the test runs.
    const ResultTrial::Date date{std::chrono::milliseconds(1700000000000)};
    for (const ordered_json& map : results) {
        const SingleJumpResult record =
            SingleJumpResult::fromJson(map, map["detected_jump_index"].get<std::int64_t>(), false,
                                       "PL-0042", "0.1.0", 1000, date);
        // The type has to survive the trip from the map into the record and back to its text form.
        EXPECT_EQ(toJson(record.metricTable.jumpType), map["jump_type"]);
        // The table holds heights in centimetres.
        EXPECT_NEAR(*record.metricTable.field("jump_height_ft").rawValue,
                    100 * number(map["metric_table"], "jump_height_ft"), 1e-9);
        const ordered_json stored = record.toJson();
        // Reads the record's own stored form this time, not the analysis map, so the same reader
        // has to accept both.
        const SingleJumpResult again = SingleJumpResult::fromJson(stored, record.jumpIndex, false,
                                                                  "PL-0042", "0.1.0", 1000, date);
        // Comparing the dumped text also catches a changed key order or number format. Heights
        // must not be converted to centimetres a second time on this pass.
        EXPECT_EQ(again.toJson().dump(), stored.dump());
    }
}

}  // namespace
}  // namespace vg
