/*
 * Checks the synthetic jump recordings against mechanics: summing the net force over the samples
 * must reproduce the velocities stored with each jump. The recordings come from singleJump, and
 * the stored times are turned into sample indices by multiplying by the rate and rounding. Further
 * checks cover the split between two plates and the repeatability of the noise.
 */
#include "synthetic/synthetic_jump.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vg::synthetic {
namespace {

// Velocity at take-off by integrating (F − W)/m from the first sample with trapezoids.
double integratedTakeoffVelocity(const SyntheticRecording& r, const JumpTruth& jump) {
    const double dt = 1.0 / r.sampleRate;
    double velocity = 0;
    const auto last = static_cast<std::size_t>(std::lround(jump.takeoffTime * r.sampleRate));
    for (std::size_t i = 1; i <= last; ++i) {
        // The mean of two neighbouring samples less body weight, over mass, is the acceleration:
        // 800 N net on 80 kg for 1 ms adds 0.01 m/s.
        velocity += ((r.total[i - 1] + r.total[i]) / 2 - r.bodyWeight) / r.bodyMassKg * dt;
    }
    return velocity;
}

TEST(SyntheticJump, ImpulseGivesTheTakeoffVelocityOfTheFlightTime) {
    for (JumpKind kind : {JumpKind::countermovement, JumpKind::squat}) {
        for (double rate : {1000.0, 960.0, 988.4}) {
            JumpShape shape;
            shape.kind = kind;
            const auto r = singleJump(shape, 80, rate);
            ASSERT_EQ(r.jumps.size(), 1u);
            const auto& jump = r.jumps[0];
            EXPECT_NEAR(integratedTakeoffVelocity(r, jump), jump.takeoffVelocity, 1e-9);
            EXPECT_NEAR(jump.landingTime - jump.takeoffTime, jump.flightTime, 1e-9);
            const auto takeoff = static_cast<std::size_t>(std::lround(jump.takeoffTime * rate));
            EXPECT_NEAR(r.total[takeoff], 0, 1e-9);
            // Together with the zero above, this pins take-off to the first unloaded sample; an
            // index one too late would fail here.
            EXPECT_GT(r.total[takeoff - 1], 0);
        }
    }
    const auto flight = singleJump({.flightTime = 0.5}).jumps[0];
    // Height follows from flight time as g t² / 8: 9.80665 * 0.25 / 8.
    EXPECT_NEAR(flight.jumpHeight, 0.3064578125, 1e-12);
}

TEST(SyntheticJump, DropJumpReversesTheArrivalVelocity) {
    const auto r = singleJump({.kind = JumpKind::drop, .dropHeight = 0.4});
    const auto& jump = r.jumps[0];
    const double arrival = std::sqrt(2 * kGravity * 0.4);
    // From the touch-down on: the change of velocity is the arrival speed plus take-off speed.
    const double dt = 1.0 / r.sampleRate;
    // The body is already falling at about 2.8 m/s here, so the push must first cancel that speed.
    double change = 0;
    const auto first = static_cast<std::size_t>(std::lround(jump.movementStart * r.sampleRate));
    const auto last = static_cast<std::size_t>(std::lround(jump.takeoffTime * r.sampleRate));
    for (std::size_t i = first + 1; i <= last; ++i) {
        change += ((r.total[i - 1] + r.total[i]) / 2 - r.bodyWeight) / r.bodyMassKg * dt;
    }
    EXPECT_NEAR(change, arrival + jump.takeoffVelocity, 1e-9);
}

TEST(SyntheticJump, PlatesSplitByShareAndNoiseIsRepeatable) {
    const auto r = singleJump({.leftShare = 0.6}, 75, 1000, 2, 0);
    // The share holds from the jump's first movement on.
    const auto push = static_cast<std::size_t>(std::lround(r.jumps[0].takeoffTime * 1000)) - 50;
    EXPECT_NEAR(r.fp1[push], 0.6 * r.total[push], 1e-9);
    EXPECT_NEAR(r.fp2.back(), 0.4 * r.bodyWeight, 1e-9);
    // Sample 10 lies in the standing before the movement, where the plates still share equally.
    EXPECT_NEAR(r.fp1[10], 0.5 * r.bodyWeight, 1e-9);
    const auto a = singleJump({}, 75, 1000, 2, 2.0);
    const auto b = singleJump({}, 75, 1000, 2, 2.0);
    EXPECT_EQ(a.total, b.total);
    // Without noise this standing sample would equal body weight.
    EXPECT_NE(a.total[5], r.bodyWeight);
    EXPECT_TRUE(singleJump({}, 75, 1000, 1).fp2.empty());
}

}  // namespace
}  // namespace vg::synthetic
