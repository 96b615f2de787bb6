// Whole-jump, phase and propulsive-half metrics of jumps from standing, on small frames whose
// figures can be worked out by hand. Times step by a quarter second so that every sum is exact.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/vertical_jump/displacement_metrics.h"
#include "analysis/vertical_jump/jump_frames.h"
#include "analysis/vertical_jump/jump_metrics_processor.h"
#include "core/errors.h"
#include "support/keys.h"

namespace vg {
namespace {

using nlohmann::ordered_json;
using test::framed;
using test::keysOf;
using test::Values;
using testing::ElementsAre;
using testing::ElementsAreArray;

// An integrated frame: forces (plate 1 alone, or split with plate 2), velocity and power
// F × v, and the net impulse when given.
DataFrame moving(Values time, Values force, Values velocity,
                 std::optional<Values> impulse = std::nullopt,
                 std::optional<Values> plate2 = std::nullopt) {
    // Plate 1 starts as the whole force and gives up plate 2's share below, so the two plates add
    // up to the force passed in. The same hand-worked totals therefore hold for a frame with one
    // plate and for one with two.
    Values plate1 = force;
    if (plate2) {
        for (std::size_t i = 0; i < plate1.size(); ++i)
            plate1[i] -= (*plate2)[i];
    }
    // Power is taken from the whole force, not from plate 1, so it does not change when the force
    // is split.
    Values power(force.size());
    for (std::size_t i = 0; i < force.size(); ++i)
        power[i] = force[i] * velocity[i];
    DataFrame::Columns derived{.velocity = FrameColumn(velocity), .power = FrameColumn(power)};
    // A frame built without an impulse has no such column at all, which is a different case from a
    // column of zeros: the phase search further down fails on the first and returns −1 when no
    // value is negative.
    if (impulse)
        derived.impulse = FrameColumn(*impulse);
    // The 4 is the sampling rate that matches steps of a quarter second. Plate 2 may be moved here
    // because the subtraction above has finished reading it.
    return framed(std::move(time), std::move(plate1), std::move(plate2), 4).copyWith(derived);
}

// Five propulsive samples: net force 100, 300, 500, 200, −100 N over a body weight of 700 N.
const Values kPushTime{2.0, 2.25, 2.5, 2.75, 3.0};
const Values kPushForce{800, 1000, 1200, 900, 600};
// The velocity climbs evenly and is not the integral of the force. Together they give powers of 0,
// 500, 1200, 1350 and 1200 W, so force, power and velocity peak at samples 2, 3 and 4, and a
// figure read from the wrong column or row stands out.
const Values kPushVelocity{0, 0.5, 1, 1.5, 2};

TEST(CumulativeTrapezoid, AddsTrapezoidsAndGivesOneZeroForNothing) {
    // Even empty input yields one zero, so a caller can read the last element as the total without
    // checking the size first.
    EXPECT_THAT(JumpMetricsProcessor::cumulativeTrapezoid(Values{}, 0.5), ElementsAre(0.0));
    EXPECT_THAT(JumpMetricsProcessor::cumulativeTrapezoid(Values{4}, 0.5), ElementsAre(0.0));
    // The first step adds (1 + 3) / 2 · 0.5 = 1.0 and the second (3 − 1) / 2 · 0.5 = 0.5, giving a
    // running total of 1.5.
    EXPECT_THAT(JumpMetricsProcessor::cumulativeTrapezoid(Values{1, 3, -1}, 0.5),
                ElementsAre(0.0, 1.0, 1.5));
}

TEST(PhaseMetrics, PropulsivePhaseAndItsTwoHalves) {
    const DataFrame frame = moving(kPushTime, kPushForce, kPushVelocity);
    // The entry set beforehand must survive: the call adds its times behind it and does not start
    // a new map.
    ordered_json annotations = {{"jump_type", "cmj"}};
    // The end of the phase is passed before its start. Averages are plain sample means, 4500 / 5 =
    // 900 N, and the force rate is the climb from the first sample to the peak over the time
    // between them: (1200 − 800) / 0.5 = 800 N/s.
    const ordered_json m =
        JumpMetricsProcessor::calculatePhaseMetrics(frame, false, 700, 3.0, 2.0, &annotations);

    // Trapezoids of the net force: 50, 100, 87.5, 12.5 N·s; the middle time 2.5 s is sample 2.
    const ordered_json expected = {
        {"peak_propulsive_force", 1200.0},
        {"avg_propulsive_force", 900.0},
        {"peak_propulsive_velocity", 2.0},
        {"avg_propulsive_velocity", 1.0},
        {"peak_propulsive_power", 1350.0},
        {"avg_propulsive_power", 850.0},
        {"propulsive_work", 850.0},
        {"propulsive_impulse", 250.0},
        {"time_to_peak_propulsive_force", 0.5},
        {"time_to_peak_propulsive_power", 0.75},
        {"propulsive_rfd", 800.0},
        {"p1_duration", 0.5},
        {"p1_peak_force", 1200.0},
        {"p1_avg_force", 1000.0},
        {"p1_peak_velocity", 1.0},
        {"p1_avg_velocity", 0.5},
        {"p1_peak_power", 1200.0},
        {"p1_avg_power", 1700.0 / 3},
        {"p1_impulse", 150.0},
        {"p2_duration", 0.5},
        {"p2_peak_force", 1200.0},
        {"p2_avg_force", 900.0},
        {"p2_peak_velocity", 2.0},
        {"p2_avg_velocity", 1.5},
        {"p2_peak_power", 1350.0},
        {"p2_avg_power", 1250.0},
        {"p2_impulse", 100.0},
        {"p1_p2_force_ratio", 1000.0 / 900},
        {"p1_p2_velocity_ratio", 0.5 / 1.5},
        {"p1_p2_power_ratio", 1700.0 / 3 / 1250},
        {"p1_p2_duration_ratio", 1.0},
    };
    // An ordered_json object compares as a sequence, so this pins the order of the keys as well as
    // their values. With one plate there are no plate impulses among them.
    EXPECT_EQ(m, expected);
    // The mid sample belongs to both halves; peak times of P2 count from it.
    EXPECT_EQ(annotations, (ordered_json{{"jump_type", "cmj"},
                                         {"propulsive_mid_time", 2.5},
                                         {"p1_peak_force_time", 2.5},
                                         {"p1_peak_velocity_time", 2.5},
                                         {"p1_peak_power_time", 2.5},
                                         {"p2_peak_force_time", 2.5},
                                         {"p2_peak_velocity_time", 3.0},
                                         {"p2_peak_power_time", 2.75}}));
}

TEST(PhaseMetrics, WorkUsesThePhaseBoundsAndTwoPlatesAddTheirImpulses) {
    const DataFrame frame =
        moving(kPushTime, kPushForce, kPushVelocity, std::nullopt, Values{400, 500, 600, 450, 300});
    // Bounds wider than the samples: the work is the mean power over the given duration.
    const ordered_json m = JumpMetricsProcessor::calculatePhaseMetrics(frame, false, 700, 3.5, 1.5);
    // The mean power is 850 W as before, but the bounds span 3.5 − 1.5 = 2 s instead of the 1 s
    // covered by the samples.
    EXPECT_EQ(m["propulsive_work"], 2 * 850.0);
    const std::vector<std::string> keys = keysOf(m);
    // Gives the position of a key in output order. A missing key gives the number of keys, since
    // std::find then returns the end.
    const auto at = [&](const std::string& key) {
        return std::find(keys.begin(), keys.end(), key) - keys.begin();
    };
    // The plate impulses follow the whole-phase entries, the halves' plate impulses the halves.
    EXPECT_EQ(at("fp1_propulsive_impulse"), at("propulsive_rfd") + 1);
    EXPECT_EQ(at("p1_duration"), at("propulsive_impulse_symmetry_index") + 1);
    EXPECT_EQ(at("fp1_p1_impulse"), at("p1_p2_duration_ratio") + 1);
    EXPECT_EQ(keys.back(), "p2_impulse_symmetry_index");
}

TEST(PhaseMetrics, SplitNeedsTwoSamplesAndAPositiveImpulse) {
    // Two samples with a positive impulse split at the second one.
    const DataFrame two = moving({0, 0.25}, {1000, 1200}, {0.1, 0.3});
    // The phase is said to last until 1 s, but the halves are timed by their samples: the first
    // runs from 0 to 0.25 s, and the second holds only the sample at 0.25 s, hence a duration and
    // an impulse of 0.
    const ordered_json split = JumpMetricsProcessor::calculatePhaseMetrics(two, false, 700, 1, 0);
    EXPECT_EQ(split["p1_duration"], 0.25);
    EXPECT_EQ(split["p2_duration"], 0.0);
    EXPECT_EQ(split["p1_p2_duration_ratio"], 0.25);  // a divisor of 0 counts as 1
    EXPECT_EQ(split["p2_impulse"], 0.0);

    // The duration of the first half stands in for the whole group of half-phase entries.
    const auto hasHalves = [](const ordered_json& m) { return m.contains("p1_duration"); };
    const DataFrame one = moving({0}, {1000}, {0.1});
    EXPECT_FALSE(hasHalves(JumpMetricsProcessor::calculatePhaseMetrics(one, false, 700, 1, 0)));
    // Below body weight all along: no positive impulse, no halves.
    const DataFrame sinking = moving(kPushTime, {600, 650, 690, 650, 600}, kPushVelocity);
    // The net forces are −100, −50, −10, −50 and −100 N, which sum to an impulse of −52.5 N·s.
    EXPECT_FALSE(hasHalves(JumpMetricsProcessor::calculatePhaseMetrics(sinking, false, 700, 3, 2)));
}

TEST(PhaseMetrics, RatioWithANonPositiveSecondHalfIsTheFirstHalfMean) {
    // The second half pulls on the plate (negative forces) while the impulse stays positive.
    const DataFrame frame =
        moving({0, 0.25, 0.5, 0.75}, {3000, 3000, -100, -300}, {0.1, 0.2, 0.3, 0.4});
    // Over a weight of 100 N the running impulse is 0, 725, 1062.5 and 987.5 N·s. Half of the
    // total is already passed at sample 1, yet the second half expected below starts at sample 2,
    // so the split does not follow the impulse. The mean of −100 and −300 N is the −200 N checked
    // here.
    const ordered_json m = JumpMetricsProcessor::calculatePhaseMetrics(frame, false, 100, 1, 0);
    ASSERT_GT(m["propulsive_impulse"].get<double>(), 0);
    EXPECT_EQ(m["p2_avg_force"], -200.0);
    // A divisor that is not positive is replaced by 1, as with the zero duration above, so the
    // ratio keeps the sign of the first half.
    EXPECT_EQ(m["p1_p2_force_ratio"], m["p1_avg_force"]);
}

TEST(PhaseMetrics, BrakingPhaseKeepsNegativePowerAndHasNoHalves) {
    const DataFrame frame =
        moving({0, 0.25, 0.5, 0.75}, {900, 700, 800, 600}, {-0.4, -0.6, -0.3, 0});
    // The powers are −360, −420, −240 and 0 W, with a mean of −255 W. The phase lasts 1 s, so the
    // work has the same number.
    const ordered_json m = JumpMetricsProcessor::calculatePhaseMetrics(frame, true, 700, 1, 0);
    EXPECT_EQ(m["peak_braking_force"], 900.0);
    EXPECT_EQ(m["min_braking_velocity"], -0.6);
    EXPECT_EQ(m["peak_braking_power"], -420.0);  // the most negative
    EXPECT_EQ(m["avg_braking_power"], -255.0);
    EXPECT_EQ(m["braking_work"], -255.0);
    EXPECT_EQ(m["time_to_peak_braking_power"], 0.25);
    // The highest force at the first sample: time to peak 0 and a rate of 0.
    EXPECT_EQ(m["time_to_peak_braking_force"], 0.0);
    // The climb would be divided by a time of 0, so the rate is set to 0 and stays finite.
    EXPECT_EQ(m["braking_rfd"], 0.0);
    EXPECT_FALSE(m.contains("p1_duration"));
    EXPECT_EQ(m.size(), 11u);
}

TEST(PhaseMetrics, NoSamplesNoMetricsAndNoVelocityFails) {
    const DataFrame frame = moving(kPushTime, kPushForce, kPushVelocity);
    ordered_json annotations = ordered_json::object();
    // The window from 8 to 9 s lies behind the last sample at 3 s. That is not an error: the
    // result is an empty object, and the annotations are left as they were.
    EXPECT_EQ(JumpMetricsProcessor::calculatePhaseMetrics(frame, false, 700, 9, 8, &annotations),
              ordered_json::object());
    EXPECT_TRUE(annotations.empty());

    const DataFrame still = framed(kPushTime, kPushForce);
    EXPECT_THROW(JumpMetricsProcessor::calculatePhaseMetrics(still, false, 700, 3, 2), StateError);
}

TEST(JumpPhases, UnweightingEndsAtTheLowestVelocityAndBrakingAtTheLastNegativeImpulse) {
    const Values time{0, 0.25, 0.5, 0.75, 1.0, 1.25};
    // The impulse is last below zero at index 3, where braking ends and the push begins, although
    // its lowest value is at index 2.
    const DataFrame frame = moving(time, {700, 500, 400, 600, 900, 1000},
                                   {0, -0.2, -0.5, -0.5, -0.1, 0.3}, Values{0, -1, -3, -2, 1, 2});
    // Lowest velocity up to 0.75 s: the earlier of two equal ones.
    EXPECT_EQ(JumpMetricsProcessor::identifyJumpPhases(frame, 0.75, 1.25).toJson(),
              (ordered_json{{"unweight_start", 0},
                            {"unweight_end", 2},
                            {"braking_start", 2},
                            {"braking_end", 3},
                            {"propulsive_start", 3}}));
    // No sample up to the minimum force time: the first sample.
    EXPECT_EQ(JumpMetricsProcessor::identifyJumpPhases(frame, -1, 1.25).unweightEnd, 0);

    const DataFrame rising = moving(time, {700, 500, 400, 600, 900, 1000},
                                    {0, -0.2, -0.5, -0.5, -0.1, 0.3}, Values{0, 1, 2, 3, 4, 5});
    // An impulse that never falls below zero is reported as −1 and does not throw, so a caller has
    // to check for it before using the index.
    EXPECT_EQ(JumpMetricsProcessor::identifyJumpPhases(rising, 0.75, 1.25).brakingEnd, -1);
}

TEST(JumpPhases, WithoutVelocityTheLastSampleBelowTheStartingForce) {
    const Values time{0, 0.25, 0.5, 0.75, 1.0, 1.25};
    const DataFrame impulseOnly =
        framed(time, {700, 650, 600, 720, 690, 900})
            .copyWith({.impulse = FrameColumn(Values{0, -1, -2, -1, -1, 1})});
    const JumpPhaseBoundaries phases =
        JumpMetricsProcessor::identifyJumpPhases(impulseOnly, 0.5, 1.25);
    // Sample 3 is back above the starting 700 N, but the 690 N at sample 4 is below it again, and
    // the last such sample counts.
    EXPECT_EQ(phases.unweightEnd, 4);
    EXPECT_EQ(phases.brakingEnd, 4);

    const auto failure = [](const DataFrame& frame) {
        try {
            JumpMetricsProcessor::identifyJumpPhases(frame, 0.5, 1.25);
        } catch (const StateError& error) {
            return std::string(error.what());
        }
        return std::string("no failure");
    };
    // The only force below 700 N is at 0.25 s, ahead of the 0.5 s passed as the minimum force
    // time; from there on the force stays above the start.
    EXPECT_EQ(failure(framed(time, {700, 600, 800, 900, 950, 990})),
              "Could not identify unweighting end");
    // Here the velocity settles the unweighting, and the search then fails for want of an impulse
    // column.
    EXPECT_EQ(failure(moving(time, {700, 650, 600, 720, 690, 900}, {0, -1, -1, 0, 1, 2})),
              "No braking end time found in jump");
}

TEST(JumpPhases, CountermovementNeedsANegativeNetImpulse) {
    const DataFrame frame = moving({0, 0.25, 0.5}, {700, 800, 900}, {0, 0.1, 0.2}, Values{0, 1, 2});
    ordered_json metrics = ordered_json::object();
    ordered_json annotations = ordered_json::object();
    // The impulse is 0, 1, 2, the kind for which the phase search finds no braking end; the
    // adjustment turns that into an error.
    EXPECT_THROW(
        JumpMetricsProcessor::cmjAdjustment(metrics, annotations, frame, 1, 0.25, 0.5, 700),
        StateError);
}

TEST(SquatJump, ForceNeverAboveWeightStartsThePushAtTheFirstSample) {
    const DataFrame frame = moving({1, 1.25, 1.5}, {700, 710, 715}, {0, 0.1, 0.2});
    ordered_json metrics = {{"flight_time", 0.4}, {"jump_height_ni", 0.05}, {"contact_time", 9.0}};
    ordered_json annotations = ordered_json::object();
    // The force passes 700 N at 1.25 s, but only by 10 and then 15 N, and the push is still
    // expected to start at 1.0 s. The contact time of 9.0 set above must be overwritten.
    JumpMetricsProcessor::sjAdjustment(metrics, annotations, frame, 1, 1.5, 700);
    EXPECT_EQ(metrics["propulsive_start_time"], 1.0);
    EXPECT_EQ(metrics["propulsive_duration"], 0.5);
    EXPECT_EQ(metrics["contact_time"], 0.5);
    // Both indices divide by the new contact time: 0.4 / 0.5 = 0.8 here and 0.05 / 0.5 = 0.1
    // below.
    EXPECT_EQ(metrics["rsi"], 0.8);
    EXPECT_EQ(metrics["rsi_modified"], 0.1);
    EXPECT_EQ(metrics["time_to_peak_force"], 0.5);
    EXPECT_EQ(metrics["avg_rfd"], 30.0);
    EXPECT_THAT(
        keysOf(annotations),
        ElementsAreArray({"propulsive_mid_time", "p1_peak_force_time", "p1_peak_velocity_time",
                          "p1_peak_power_time", "p2_peak_force_time", "p2_peak_velocity_time",
                          "p2_peak_power_time", "propulsive_start_time", "propulsive_end_time",
                          "peak_propulsive_force_time", "peak_propulsive_power_time"}));
}

TEST(DisplacementDepth, ReadsTheLowestPointAndNeedsDisplacement) {
    const DataFrame frame = moving({0, 0.25, 0.5}, {700, 1400, 900}, {0, -0.2, 0})
                                .copyWith({.displacement = FrameColumn(Values{0, -0.3, -0.35})});
    // The row is chosen by the index passed in: row 1 is read although row 2 lies lower. The depth
    // is given as a positive number, and 1400 N over 700 N gives the relative force of 2.
    EXPECT_EQ(DisplacementMetrics::calculateDisplacementDepthMetrics(frame, 1, 700),
              (ordered_json{{"displacement_depth", 0.3},
                            {"force_at_min_displacement", 1400.0},
                            {"relative_force_at_min_displacement", 2.0},
                            {"time_at_min_displacement", 0.25}}));
    // Three rows end at index 2, so index 3 must throw and not read past the column.
    EXPECT_THROW(DisplacementMetrics::calculateDisplacementDepthMetrics(frame, 3, 700),
                 std::out_of_range);
    const DataFrame flat = moving({0, 0.25}, {700, 800}, {0, 0.1});
    try {
        DisplacementMetrics::calculateDisplacementDepthMetrics(flat, 1, 700);
        ADD_FAILURE() << "no failure";
    } catch (const StateError& error) {
        EXPECT_STREQ(error.what(), "Displacement data not available");
    }
}

}  // namespace
}  // namespace vg
