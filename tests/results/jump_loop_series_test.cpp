/*
 * Runs hand-made jumps through the steps that turn a force curve into a loop: a body mass is
 * chosen, force over mass less gravity is summed into velocity, velocity into displacement, and
 * the samples before takeoff are split by phase. The first tests check those steps alone, the
 * later ones the whole path through jumpLoop(). Expected values are worked out by hand from
 * constant or three-sample forces.
 */
#include "results/jump_loop_series.h"

#include <gtest/gtest.h>

#include "jump_graph_fixtures.h"

namespace vg {
namespace {

using test::handMadeJump;

// Standing at 800 N for two samples, then the force given, at 1000 Hz.
std::vector<double> forces(std::size_t count, double newtons) {
    return std::vector<double>(count, newtons);
}

TEST(JumpLoopSeries, BodyMassFromTheMetricElseTheWeightElseSeventyFiveKilograms) {
    EXPECT_DOUBLE_EQ(loopBodyMass(handMadeJump(
                         {.metadata = {{"body_weight", 800.0}}, .metrics = {{"body_mass", 70.0}}})),
                     70.0);
    EXPECT_DOUBLE_EQ(loopBodyMass(handMadeJump({.metadata = {{"body_weight", 800.0}}})),
                     800.0 / 9.80665);
    // With neither value given, 735.75 N (75 × 9.81) is divided by 9.80665, which makes 75.026 kg
    // and not a round 75.
    EXPECT_DOUBLE_EQ(loopBodyMass(handMadeJump({})), 735.75 / 9.80665);
    EXPECT_NEAR(loopBodyMass(handMadeJump({})), 75.03, 0.005);
}

TEST(JumpLoopSeries, VelocityAndDisplacementIntegrateFromRest) {
    // Twice body weight of a 100 kg body: a = 2g' − 9.81 per sample.
    const double mass = 100;
    // 1962 N on 100 kg is 19.62 m/s², so the net acceleration is 9.81; the closing 981 N just
    // balances gravity and leaves the velocity as it was.
    const std::vector<double> force{1962, 1962, 981};
    const auto v = integrateVelocity(force, mass, 1000);
    ASSERT_EQ(v.size(), 3u);
    // The first sample already counts for a full step, so v[0] is 0.00981 m/s and not 0.
    EXPECT_NEAR(v[0], (19.62 - 9.81) / 1000, 1e-12);
    EXPECT_NEAR(v[1], 2 * (19.62 - 9.81) / 1000, 1e-12);
    EXPECT_NEAR(v[2], v[1], 1e-12);
    const auto s = integrateDisplacementCm(v, 1000);
    EXPECT_NEAR(s[0], 100 * v[0] / 1000, 1e-12);
    EXPECT_NEAR(s[2], 100 * (v[0] + v[1] + v[2]) / 1000, 1e-12);
    // A mass or rate of zero gives no samples at all, not infinite ones.
    EXPECT_TRUE(integrateVelocity(force, 0, 1000).empty());
    EXPECT_TRUE(integrateVelocity(force, mass, 0).empty());
}

TEST(JumpLoopSeries, TakeoffCutsAtTheRoundedSampleAndPhasesSplitThePoints) {
    // Takeoff 1.2004 s at 1000 Hz: index 1200, samples 0..1199.
    const auto jump = handMadeJump({.events = {{"takeoff_time", 1.2004},
                                               {"unweight_end_time", 0.3},
                                               {"braking_end_time", 0.6005}},
                                    .metadata = {{"body_weight", 800.0}},
                                    .forces = forces(2000, 800)});
    const auto loop = jumpLoop(jump, LoopKind::forceVelocity, ForceUnit::newton);
    ASSERT_EQ(loop.size(), 3u);
    EXPECT_EQ(loop[0].phase, LoopPhase::unweighting);
    EXPECT_EQ(loop[0].points.size(), 301u);  // 0..300
    EXPECT_EQ(loop[1].phase, LoopPhase::braking);
    EXPECT_EQ(loop[1].points.size(), 301u);  // 301..601: 600.5 rounds away from zero
    // 301 + 301 + 598 makes 1200, so no sample before takeoff is lost or shared.
    EXPECT_EQ(loop[2].points.size(), 598u);  // 602..1199
    // Standing still at body weight: the velocity stays (almost) 0.
    EXPECT_NEAR(loop[2].points.back().x, 1200 * (800 / (800 / 9.80665) - 9.81) / 1000, 1e-9);
    // x ended near −0.004 m/s, as the mass uses 9.80665 and the integration 9.81: −0.00335 × 1200
    // / 1000.
    EXPECT_DOUBLE_EQ(loop[2].points.back().y, 800);

    // Without an unweighting end everything up to the braking end is braking; without a
    // takeoff every sample is plotted.
    const auto noTimes =
        handMadeJump({.events = {{"braking_end_time", 0.1}}, .forces = forces(500, 700)});
    const auto all = jumpLoop(noTimes, LoopKind::forceDisplacement, ForceUnit::newton);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].phase, LoopPhase::braking);
    EXPECT_EQ(all[0].points.size() + all[1].points.size(), 500u);
}

TEST(JumpLoopSeries, ForcesInTheDisplayUnitAndEmptyLoopsWithoutMassOrData) {
    const auto grams = jumpLoop(handMadeJump({.forces = forces(10, 1000)}), LoopKind::forceVelocity,
                                ForceUnit::grams);
    ASSERT_EQ(grams.size(), 1u);
    EXPECT_DOUBLE_EQ(grams[0].points[0].y, 1000 * 101.97162);
    const auto kilograms = jumpLoop(handMadeJump({.forces = forces(10, 1000)}),
                                    LoopKind::forceVelocity, ForceUnit::kilogram);
    EXPECT_DOUBLE_EQ(kilograms[0].points[0].y, 1000 * 0.1019716213);

    // A mass metric of zero is taken as given; the 75 kg fallback is for a missing one, so the
    // loop is empty.
    EXPECT_TRUE(jumpLoop(handMadeJump({.metrics = {{"body_mass", 0.0}}, .forces = forces(10, 1)}),
                         LoopKind::forceVelocity, ForceUnit::newton)
                    .empty());
    EXPECT_TRUE(jumpLoop(handMadeJump({}), LoopKind::forceDisplacement, ForceUnit::newton).empty());
}

}  // namespace
}  // namespace vg
