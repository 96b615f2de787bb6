/*
 * Tests the jump metric calculations directly, handing them frames and time bounds instead of
 * running a whole analysis. The drop jump is measured on a synthetic recording whose true values
 * are known, while the rate, phase and impulse tests use small frames with samples one second
 * apart, so that each expected number can be worked out by hand. processDropJump writes into the
 * metrics and annotations maps it is given; the rate, phase and impulse calls return a map of
 * their own. Key lists are compared as ordered vectors, so a change in the order of insertion
 * fails a test just as a missing key does.
 */
#include "analysis/vertical_jump/jump_metrics_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/vertical_jump/jump_frames.h"
#include "core/debug_log.h"
#include "core/errors.h"
#include "support/keys.h"
#include "synthetic/synthetic_jump.h"

namespace vg {
namespace {

using nlohmann::ordered_json;
using test::framed;
using test::frameOf;
using test::keysOf;
using test::rowAt;
using test::Values;

constexpr double kJumpMetricsProcessorNaN = std::numeric_limits<double>::quiet_NaN();

// The 24 left/right keys of a phase, in their order.
std::vector<std::string> phaseKeys(const std::string& phase) {
    // Eight figures with three keys each: plate 1, plate 2, then their symmetry index. The rate
    // and work names begin with the phase, as in "fp1_braking_rfd", while the others have it
    // inside, as in "fp1_peak_braking_force".
    std::vector<std::string> keys;
    for (const std::string& name :
         {"peak_" + phase + "_force", "avg_" + phase + "_force", "time_to_peak_" + phase + "_force",
          phase + "_rfd", "peak_" + phase + "_power", "avg_" + phase + "_power",
          "time_to_peak_" + phase + "_power", phase + "_work"}) {
        keys.insert(keys.end(), {"fp1_" + name, "fp2_" + name, name + "_symmetry_index"});
    }
    return keys;
}

TEST(DropJump, MeasuresFlightContactAndReactiveStrengthFromTheFirstContact) {
    const auto r = synthetic::RecordingBuilder(70, 1000, 2)
                       .stand(1.0)
                       .jump({.kind = synthetic::JumpKind::drop, .leftShare = 0.55})
                       .stand(1.0)
                       .build();
    // The builder's own record of the jump gives the expected times and forces, so they don't
    // depend on the code under test.
    const auto& truth = r.jumps[0];
    const DataFrame trial = frameOf(r);
    // The integrated frame stops at take-off, so the landing peak checked further down has to come
    // from the trial frame, which holds the whole recording.
    const DataFrame integrated =
        trial.rowsBetweenTimes(truth.movementStart - 0.5, truth.takeoffTime);

    // Off the box the force rises from 0 to the peak over 150 samples: contact is the first
    // sample above 50 N.
    const auto aboveFifty = static_cast<std::size_t>(std::floor(50 * 150 / truth.peakForce)) + 1;
    // With a peak of 2000 N the quotient is 3.75, so sample 4 is the first above the limit, at
    // about 53 N. The floor plus one also suits a strict comparison: with a peak of 2500 N, sample
    // 3 is at exactly 50 N and sample 4 is the contact.
    const double contact = r.time[rowAt(r, truth.movementStart) + aboveFifty];

    ordered_json metrics = ordered_json::object();
    ordered_json annotations = {{"jump_type", "dj"}};
    // The landing time goes before the take-off time here. Both are plain numbers, so swapping
    // them would still compile and turn the flight time negative.
    JumpMetricsProcessor::processDropJump(annotations, trial, integrated, metrics,
                                          truth.landingTime, truth.takeoffTime);

    const double flight = truth.landingTime - truth.takeoffTime;
    // Half of standard gravity, 9.80665 / 2, times the square of half the flight time, since the
    // body falls for half of the flight. A flight of 0.5 s gives 4.903325 × 0.0625, about 0.306 m.
    const double height = 4.903325 * (flight / 2) * (flight / 2);
    const double contactTime = truth.takeoffTime - contact;
    // These two lines check the expected values against the recording before they are used to
    // judge the metrics.
    EXPECT_NEAR(flight, truth.flightTime, 1e-12);
    EXPECT_NEAR(height, truth.jumpHeight, 1e-12);
    EXPECT_DOUBLE_EQ(metrics["jump_height_ft"].get<double>(), height);
    EXPECT_DOUBLE_EQ(metrics["flight_time"].get<double>(), flight);
    EXPECT_DOUBLE_EQ(metrics["contact_time"].get<double>(), contactTime);
    EXPECT_DOUBLE_EQ(metrics["rsi"].get<double>(), flight / contactTime);
    EXPECT_DOUBLE_EQ(metrics["rsi_modified"].get<double>(), height / contactTime);
    EXPECT_DOUBLE_EQ(metrics["rsi_exponential"].get<double>(), flight * flight / contactTime);
    EXPECT_EQ(annotations["drop_landing_time"], contact);
    EXPECT_EQ(keysOf(annotations), (std::vector<std::string>{"jump_type", "drop_landing_time"}));

    // Then the landing, without a body weight, on both plates.
    const std::vector<std::string> keys = keysOf(metrics);
    // Has to stop the test when there are fewer keys, because the iterator begin() + 7 below would
    // otherwise run past the end.
    ASSERT_GE(keys.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 7),
              (std::vector<std::string>{"jump_height_ft", "contact_time", "flight_time", "rsi",
                                        "rsi_modified", "rsi_exponential", "peak_landing_force"}));
    EXPECT_NEAR(metrics["peak_landing_force"].get<double>(), truth.landingPeakForce, 1e-9);
    EXPECT_NEAR(metrics["fp1_peak_landing_force"].get<double>(), 0.55 * truth.landingPeakForce,
                1e-9);
    EXPECT_FALSE(metrics.contains("relative_peak_landing_force"));
    EXPECT_FALSE(metrics.contains("avg_landing_rfd"));
    EXPECT_FALSE(metrics.contains("fp1_avg_landing_rfd"));
    EXPECT_TRUE(metrics.contains("landing_rfd_0_20ms_symmetry_index"));

    // One plate: the landing has no plate entries.
    ordered_json single = ordered_json::object();
    ordered_json notes = ordered_json::object();
    // The total force becomes the only plate. The trial passed along still has two, so it is the
    // integrated frame that decides whether plate entries are written.
    const DataFrame onePlate =
        framed(integrated.time().toVector(), integrated.totalForce().toVector());
    JumpMetricsProcessor::processDropJump(notes, trial, onePlate, single, truth.landingTime,
                                          truth.takeoffTime);
    EXPECT_TRUE(single.contains("peak_landing_force"));
    EXPECT_FALSE(single.contains("fp1_peak_landing_force"));
}

TEST(DropJump, AContactTimeOfZeroLeavesTheReactiveStrengthEntriesWithoutAValue) {
    // The take-off sample is the first one above 50 N.
    const DataFrame integrated = framed({1.000, 1.001, 1.002}, {10, 20, 60});
    const DataFrame trial = framed({1.000, 1.001, 1.002, 1.3, 1.301}, {10, 20, 60, 0, 900});
    ordered_json metrics = ordered_json::object();
    ordered_json annotations = ordered_json::object();
    JumpMetricsProcessor::processDropJump(annotations, trial, integrated, metrics, 1.3, 1.002);
    EXPECT_EQ(metrics["contact_time"], 0.0);
    for (const char* key : {"rsi", "rsi_modified", "rsi_exponential"}) {
        ASSERT_TRUE(metrics.contains(key)) << key;
        // The entry must be stored as null. nlohmann::json keeps an infinity as a number in memory
        // and turns it into null only when dumping, so is_null() would be false for an
        // undivided-by-zero check left out.
        EXPECT_TRUE(metrics[key].is_null()) << key;
    }
    EXPECT_EQ(annotations["drop_landing_time"], 1.002);
}

TEST(DropJump, WithoutContactAboveFiftyNewtonsThereIsNoDropLanding) {
    ordered_json metrics = ordered_json::object();
    ordered_json annotations = ordered_json::object();
    // The highest sample is exactly 50 N, which doesn't count as contact because the force has to
    // exceed the limit.
    const DataFrame light = framed({0, 0.001, 0.002}, {10, 50, 0});
    for (const DataFrame& integrated : {light, DataFrame::empty()}) {
        try {
            JumpMetricsProcessor::processDropJump(annotations, light, integrated, metrics, 1, 0.5);
            ADD_FAILURE() << "no failure";
        } catch (const StateError& error) {
            EXPECT_STREQ(error.what(), "No drop landing detected");
        }
    }
    // Both failing calls shared these maps, so neither may have written an entry before it threw.
    EXPECT_TRUE(metrics.empty());
    EXPECT_TRUE(annotations.empty());
}

// Six samples one second apart on two plates, with velocity and plate impulses.
DataFrame brakingFrame(std::optional<Values> velocity = Values{0, -0.5, -1.0, -0.8, -0.2, 0.3},
                       double impulse1 = 30, double impulse2 = 10) {
    // The plates add up to totals of 600, 450, 550, 750, 950 and 1100 N, the figures behind the
    // braking_rfd and decel_rfd expectations.
    DataFrame frame = framed({0, 1, 2, 3, 4, 5}, {300, 200, 250, 400, 500, 600},
                             Values{300, 250, 300, 350, 450, 500});
    // Only the last row, at 5 s, carries an impulse. The tests end their window at 4 s, so the
    // expected net impulse symmetry can only be reached by reading beyond the window.
    frame = frame.copyWith({.fp1Impulse = Values{0, 0, 0, 0, 0, impulse1},
                            .fp2Impulse = Values{0, 0, 0, 0, 0, impulse2}});
    // Passing nullopt leaves the frame without a velocity column, which is how the failure test
    // below gets its error.
    if (velocity)
        frame = frame.copyWith({.velocity = *velocity});
    return frame;
}

TEST(RateOfForceDevelopment, BrakingAndDecelerationRatesWithTheirPlateSymmetry) {
    // Braking from 1 s to 4 s; the fastest downward velocity is at 2 s.
    const ordered_json rfd = JumpMetricsProcessor::calculateRFDMetrics(brakingFrame(), 2, 1, 4);
    EXPECT_EQ(keysOf(rfd),
              (std::vector<std::string>{"braking_rfd", "fp1_braking_rfd", "fp2_braking_rfd",
                                        "net_impulse_symmetry_index", "braking_rfd_symmetry_index",
                                        "decel_rfd", "fp1_decel_rfd", "fp2_decel_rfd",
                                        "decel_rfd_symmetry_index"}));
    // Each rate is the change between the first and last sample divided by the time between them.
    // For braking, the total goes from 450 to 950 N in 3 s and plate 1 from 200 to 500 N, giving
    // 100 N/s.
    EXPECT_DOUBLE_EQ(rfd["braking_rfd"].get<double>(), (950.0 - 450) / 3);
    EXPECT_DOUBLE_EQ(rfd["fp1_braking_rfd"].get<double>(), 100);
    EXPECT_DOUBLE_EQ(rfd["fp2_braking_rfd"].get<double>(), 200.0 / 3);
    EXPECT_DOUBLE_EQ(rfd["net_impulse_symmetry_index"].get<double>(), 50);
    EXPECT_DOUBLE_EQ(rfd["braking_rfd_symmetry_index"].get<double>(), 20);
    // Deceleration starts at the lowest velocity instead of the window's start: from 2 s to 4 s
    // the total rises from 550 to 950 N, so 400 / 2 = 200 N/s.
    EXPECT_DOUBLE_EQ(rfd["decel_rfd"].get<double>(), 200);
    EXPECT_DOUBLE_EQ(rfd["fp1_decel_rfd"].get<double>(), 125);
    EXPECT_DOUBLE_EQ(rfd["fp2_decel_rfd"].get<double>(), 75);
    EXPECT_DOUBLE_EQ(rfd["decel_rfd_symmetry_index"].get<double>(), 25);

    // One plate counted: totals only.
    EXPECT_EQ(keysOf(JumpMetricsProcessor::calculateRFDMetrics(brakingFrame(), 1, 1, 4)),
              (std::vector<std::string>{"braking_rfd", "decel_rfd"}));
    // Plate impulses of +30 and −30 N·s add up to 0: no net impulse symmetry here.
    EXPECT_FALSE(JumpMetricsProcessor::calculateRFDMetrics(
                     brakingFrame(Values{0, -0.5, -1.0, -0.8, -0.2, 0.3}, 30, -30), 2, 1, 4)
                     .contains("net_impulse_symmetry_index"));
    // A single plate where two are expected.
    EXPECT_EQ(
        keysOf(JumpMetricsProcessor::calculateRFDMetrics(
            framed({0, 1, 2}, {500, 400, 600}).copyWith({.velocity = Values{0, -1, 0}}), 2, 0, 2)),
        (std::vector<std::string>{"braking_rfd", "decel_rfd"}));
}

TEST(RateOfForceDevelopment, ASingleSampleWindowHasARateOfZero) {
    // Start and end are the same sample, so the elapsed time is 0; the rate is reported as 0
    // instead of dividing by it. A start after the end, as in the last check, gives no entries at
    // all.
    const ordered_json rfd = JumpMetricsProcessor::calculateRFDMetrics(brakingFrame(), 2, 3, 3);
    EXPECT_EQ(rfd["braking_rfd"], 0.0);
    EXPECT_EQ(rfd["fp1_braking_rfd"], 0.0);
    EXPECT_EQ(rfd["decel_rfd"], 0.0);
    EXPECT_FALSE(rfd.contains("braking_rfd_symmetry_index"));  // 0 + 0
    EXPECT_TRUE(JumpMetricsProcessor::calculateRFDMetrics(brakingFrame(), 2, 4, 1).empty());
}

TEST(RateOfForceDevelopment, AFailureKeepsTheEntriesSoFarAndIsLogged) {
    DebugLog::Capture log;
    const ordered_json rfd =
        JumpMetricsProcessor::calculateRFDMetrics(brakingFrame(std::nullopt), 2, 1, 4);
    // The braking entries don't need the velocity and are written first, so they survive. The
    // deceleration needs it, and its error is caught and logged inside the call instead of
    // reaching the caller.
    EXPECT_TRUE(rfd.contains("braking_rfd_symmetry_index"));
    EXPECT_FALSE(rfd.contains("decel_rfd"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Error calculating RFD metrics: ", 0), 0u) << log.lines()[0];
}

TEST(RateOfForceDevelopment, LowestVelocityIsTheEarliestWithinTheWindow) {
    const DataFrame frame =
        framed({0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}).copyWith({.velocity = Values{-5, -1, -2, -2, 0}});
    // The value −2 stands at rows 2 and 3, and the earlier one wins. The result is a row of the
    // whole frame, not an offset into the window, which would be 1.
    EXPECT_EQ(JumpMetricsProcessor::findMinimumVelocityIndex(frame, 1, 4), 2);
    EXPECT_EQ(JumpMetricsProcessor::findMinimumVelocityIndex(frame, 0, 4), 0);
    // A window without rows, a frame without velocity and an empty velocity column all give −1, so
    // a caller has to check for it before using the result as a row.
    EXPECT_EQ(JumpMetricsProcessor::findMinimumVelocityIndex(frame, 4.5, 9), -1);
    EXPECT_EQ(JumpMetricsProcessor::findMinimumVelocityIndex(framed({0, 1}, {1, 1}), 0, 1), -1);
    EXPECT_EQ(JumpMetricsProcessor::findMinimumVelocityIndex(
                  framed({0, 1}, {1, 1}).copyWith({.velocity = Values{}}), 0, 1),
              -1);
}

// Four samples one second apart: plate forces and a velocity turning upwards.
DataFrame phaseFrame() {
    return framed({0, 1, 2, 3}, {100, 300, 200, 100}, Values{100, 100, 400, 100})
        .copyWith({.velocity = Values{-1, -2, 1, 2}});
}

TEST(BilateralMetrics, PhaseFiguresOfEachPlateAndTheirSymmetry) {
    // The phase's end comes before its start in this call, as in the impulse calls below, whereas
    // calculateRFDMetrics takes the start first.
    const ordered_json propulsive = JumpMetricsProcessor::calculateBilateralPhaseMetrics(
        phaseFrame(), false, "propulsive", 3, 0);
    EXPECT_EQ(keysOf(propulsive), phaseKeys("propulsive"));
    const auto at = [&](const char* key) { return propulsive[key].get<double>(); };
    EXPECT_DOUBLE_EQ(at("fp1_peak_propulsive_force"), 300);
    EXPECT_DOUBLE_EQ(at("fp2_peak_propulsive_force"), 400);
    EXPECT_DOUBLE_EQ(at("peak_propulsive_force_symmetry_index"), -100.0 / 700 * 100);
    EXPECT_DOUBLE_EQ(at("fp1_avg_propulsive_force"), 175);
    EXPECT_DOUBLE_EQ(at("avg_propulsive_force_symmetry_index"), 0);
    EXPECT_DOUBLE_EQ(at("fp1_time_to_peak_propulsive_force"), 1);
    EXPECT_DOUBLE_EQ(at("fp2_time_to_peak_propulsive_force"), 2);
    // The rate runs from the phase's first sample to that plate's own peak: (300 − 100) / 1 s for
    // plate 1 and (400 − 100) / 2 s for plate 2.
    EXPECT_DOUBLE_EQ(at("fp1_propulsive_rfd"), 200);
    EXPECT_DOUBLE_EQ(at("fp2_propulsive_rfd"), 150);
    // Plate powers: plate 1 −100, −600, 200, 200 W; plate 2 −100, −200, 400, 200 W.
    EXPECT_DOUBLE_EQ(at("fp1_peak_propulsive_power"), 200);
    EXPECT_DOUBLE_EQ(at("fp1_time_to_peak_propulsive_power"), 2);  // the first of two
    EXPECT_DOUBLE_EQ(at("fp2_peak_propulsive_power"), 400);
    EXPECT_DOUBLE_EQ(at("fp1_avg_propulsive_power"), -75);
    EXPECT_DOUBLE_EQ(at("fp2_avg_propulsive_power"), 75);
    EXPECT_DOUBLE_EQ(at("avg_propulsive_power_symmetry_index"), 0);  // a sum of exactly 0
    // Work is the mean power times the duration, −75 W × 3 s. Trapezoids over the same powers
    // would give −350, so the two methods can't be exchanged here.
    EXPECT_DOUBLE_EQ(at("fp1_propulsive_work"), -225);
    EXPECT_DOUBLE_EQ(at("fp2_propulsive_work"), 225);

    // Braking: the most negative power, over the samples from 1 s to 2 s.
    const ordered_json braking =
        JumpMetricsProcessor::calculateBilateralPhaseMetrics(phaseFrame(), true, "braking", 2, 1);
    EXPECT_EQ(keysOf(braking), phaseKeys("braking"));
    EXPECT_DOUBLE_EQ(braking["fp1_peak_braking_power"].get<double>(), -600);
    EXPECT_DOUBLE_EQ(braking["fp2_peak_braking_power"].get<double>(), -200);
    // Times to peak count from the start of the phase, so a peak at 1 s in a phase starting at 1 s
    // is 0.
    EXPECT_DOUBLE_EQ(braking["fp1_time_to_peak_braking_power"].get<double>(), 0);
    EXPECT_DOUBLE_EQ(braking["fp1_time_to_peak_braking_force"].get<double>(), 0);
    EXPECT_DOUBLE_EQ(braking["fp1_braking_rfd"].get<double>(), 0);  // peak at the first sample
    EXPECT_DOUBLE_EQ(braking["fp2_braking_rfd"].get<double>(), 300);
    EXPECT_DOUBLE_EQ(braking["fp1_braking_work"].get<double>(), -200);
}

TEST(BilateralMetrics, PhasesWithoutPlateTwoOrSamplesHaveNoEntries) {
    EXPECT_TRUE(
        JumpMetricsProcessor::calculateBilateralPhaseMetrics(
            framed({0, 1}, {1, 2}).copyWith({.velocity = Values{0, 1}}), false, "propulsive", 1, 0)
            .empty());
    EXPECT_TRUE(JumpMetricsProcessor::calculateBilateralPhaseMetrics(phaseFrame(), false,
                                                                     "propulsive", 9, 5)
                    .empty());
    // Unlike the rate calculation, a missing velocity column is an error for the caller here and
    // is not swallowed.
    EXPECT_THROW(JumpMetricsProcessor::calculateBilateralPhaseMetrics(
                     framed({0, 1}, {1, 2}, Values{3, 4}), false, "propulsive", 1, 0),
                 StateError);
    EXPECT_TRUE(
        JumpMetricsProcessor::calculateBilateralImpulse(framed({0, 1}, {1, 2}), "braking", 1, 0)
            .empty());
    EXPECT_TRUE(
        JumpMetricsProcessor::calculateP1P2BilateralMetrics(framed({0, 1}, {1, 2}), 1, 0.5, 0)
            .empty());
}

TEST(BilateralMetrics, GrossPlateImpulsesOfAPhaseAndOfThePropulsiveHalves) {
    const ordered_json braking =
        JumpMetricsProcessor::calculateBilateralImpulse(phaseFrame(), "braking", 2, 0);
    EXPECT_EQ(keysOf(braking),
              (std::vector<std::string>{"fp1_braking_impulse", "fp2_braking_impulse",
                                        "braking_impulse_symmetry_index"}));
    // Trapezoids of the plate force with no body weight subtracted: (100 + 300) / 2 + (300 + 200)
    // / 2 for plate 1.
    EXPECT_DOUBLE_EQ(braking["fp1_braking_impulse"].get<double>(), 450);  // 200 + 250
    EXPECT_DOUBLE_EQ(braking["fp2_braking_impulse"].get<double>(), 350);  // 100 + 250
    EXPECT_DOUBLE_EQ(braking["braking_impulse_symmetry_index"].get<double>(), 12.5);

    // P1 over the pairs starting at 0 s, P2 over those starting at 1 s up to 3 s inclusive.
    const ordered_json halves =
        JumpMetricsProcessor::calculateP1P2BilateralMetrics(phaseFrame(), 3, 1, 0);
    EXPECT_EQ(keysOf(halves),
              (std::vector<std::string>{"fp1_p1_impulse", "fp2_p1_impulse",
                                        "p1_impulse_symmetry_index", "fp1_p2_impulse",
                                        "fp2_p2_impulse", "p2_impulse_symmetry_index"}));
    // The sample at 1 s ends the first half and begins the second, so no interval is lost or
    // counted twice: 200 + 400 is plate 1's impulse over the whole 3 s.
    EXPECT_DOUBLE_EQ(halves["fp1_p1_impulse"].get<double>(), 200);
    EXPECT_DOUBLE_EQ(halves["fp2_p1_impulse"].get<double>(), 100);
    EXPECT_DOUBLE_EQ(halves["fp1_p2_impulse"].get<double>(), 400);
    EXPECT_DOUBLE_EQ(halves["fp2_p2_impulse"].get<double>(), 500);
    EXPECT_DOUBLE_EQ(halves["p2_impulse_symmetry_index"].get<double>(), -100.0 / 900 * 100);

    // Plate 2 ending early reads 0 where it has no values, and reads nothing beyond them.
    const DataFrame shortPlate2 = framed({0, 1, 2}, {100, 100, 100}, Values{100});
    // The missing samples count as 0, so the first interval gives (100 + 0) / 2 = 50 and the
    // second gives nothing.
    EXPECT_DOUBLE_EQ(JumpMetricsProcessor::calculateBilateralImpulse(shortPlate2, "braking", 2,
                                                                     0)["fp2_braking_impulse"]
                         .get<double>(),
                     50);
}

TEST(BilateralMetrics, SymmetryIndexIsSignedAndZeroForASumOfZero) {
    struct Case {
        double a;
        double b;
        double index;
    };
    // The index is (a − b) / (a + b) × 100, positive when the first plate is higher. The pair 30
    // and −30 shows that the sum decides: it is 0 although the plates differ, and the index is 0
    // instead of an infinity.
    for (const Case c :
         {Case{60, 40, 20}, Case{40, 60, -20}, Case{0, 0, 0}, Case{30, -30, 0}, Case{10, 0, 100}}) {
        EXPECT_DOUBLE_EQ(JumpMetricsProcessor::calculateSymmetryIndex(c.a, c.b), c.index)
            << c.a << ", " << c.b;
    }
    // A NaN input must come through as NaN and not be turned into a symmetry of 0. It needs isnan,
    // since NaN never compares equal, even to itself.
    EXPECT_TRUE(
        std::isnan(JumpMetricsProcessor::calculateSymmetryIndex(kJumpMetricsProcessorNaN, 1)));
}

}  // namespace
}  // namespace vg
