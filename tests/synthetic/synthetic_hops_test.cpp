// The additions to the synthetic jump builder that the example recordings use: pogo hops,
// weight shifts between the plates and landings that stop the fall.
#include <gtest/gtest.h>

#include <cmath>

#include "synthetic/synthetic_jump.h"

namespace vg::synthetic {
namespace {

// Change of velocity (m/s) between two instants: the trapezoidal impulse above body weight.
double velocityChange(const SyntheticRecording& r, double from, double to) {
    const double dt = 1.0 / r.sampleRate;
    // Rounding picks the nearest sample, as times need not fall on one: 0.18 s at 960 Hz is 172.8
    // samples, so index 173.
    const auto first = static_cast<std::size_t>(std::lround(from * r.sampleRate));
    const auto last = static_cast<std::size_t>(std::lround(to * r.sampleRate));
    double change = 0;
    // Each step averages two neighbouring samples, so the sum starts at first + 1. A steady force
    // of two body weights adds bodyWeight / bodyMassKg * dt per step; zero force in flight takes
    // the same away.
    for (std::size_t i = first + 1; i <= last; ++i)
        change += ((r.total[i - 1] + r.total[i]) / 2 - r.bodyWeight) / r.bodyMassKg * dt;
    return change;
}

std::size_t at(const SyntheticRecording& r, double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * r.sampleRate));
}

TEST(SyntheticPogo, EveryContactTurnsTheArrivalIntoTheNextTakeoff) {
    const std::vector<HopShape> hops{{0.20, 0.40, 0.5}, {0.18, 0.36, 0.45}, {0.22, 0.42, 0.4}};
    const JumpShape first{.flightTime = 0.45, .absorbLanding = true};
    for (double rate : {960.0, 988.4}) {
        const auto r = RecordingBuilder(80, rate).stand(1.0).pogo(first, hops).stand(1.0).build();
        // The opening jump plus three hops; jump h therefore belongs to hops[h - 1] below.
        ASSERT_EQ(r.jumps.size(), 4u);
        EXPECT_EQ(r.jumps[0].kind, JumpKind::countermovement);
        // The recording starts at rest, so all velocity gained up to takeoff is the takeoff
        // velocity.
        EXPECT_NEAR(velocityChange(r, 0, r.jumps[0].takeoffTime), r.jumps[0].takeoffVelocity, 1e-9);
        for (std::size_t h = 1; h < r.jumps.size(); ++h) {
            const JumpTruth& hop = r.jumps[h];
            const JumpTruth& before = r.jumps[h - 1];
            EXPECT_EQ(hop.kind, JumpKind::hop);
            // A hop has no standing phase: its movement begins at the instant the previous flight
            // lands.
            EXPECT_DOUBLE_EQ(hop.movementStart, before.landingTime);
            // Times land on whole samples, so they may differ from the requested lengths by up to
            // one sample.
            EXPECT_NEAR(hop.takeoffTime - hop.movementStart, hops[h - 1].contactTime, 1 / rate);
            EXPECT_NEAR(hop.flightTime, hops[h - 1].flightTime, 1 / rate);
            // The contact must first cancel the downward arrival speed, then build the next
            // takeoff speed: arriving at 2.0 m/s and leaving at 1.8 m/s takes a change of 3.8 m/s.
            EXPECT_NEAR(velocityChange(r, hop.movementStart, hop.takeoffTime),
                        before.takeoffVelocity + hop.takeoffVelocity, 1e-9);
            // One contact is both the landing of the previous jump and the push of this one, so
            // both report the same peak.
            EXPECT_DOUBLE_EQ(before.landingPeakForce, hop.peakForce);
            EXPECT_DOUBLE_EQ(r.total[at(r, hop.takeoffTime)], 0.0);
            // The landing sample is still unloaded; force appears from the next sample on.
            EXPECT_DOUBLE_EQ(r.total[at(r, hop.landingTime)], 0.0);
            EXPECT_GT(r.total[at(r, hop.landingTime) + 1], 0.0);
        }
        // The final landing stops the fall: standing still again, at rest.
        EXPECT_NEAR(velocityChange(r, r.jumps.back().landingTime, r.time.back()),
                    r.jumps.back().takeoffVelocity, 1e-9);
    }
}

TEST(SyntheticPogo, AbsorbingLandingsStopTheFallWhateverTheFlight) {
    for (double flight : {0.3, 0.5, 0.6}) {
        const auto r = singleJump({.flightTime = flight, .absorbLanding = true}, 70, 960);
        const JumpTruth& jump = r.jumps[0];
        // Stopping the fall takes as much upward change as the takeoff speed, measured to the end
        // of the recording so that any later drift would show.
        EXPECT_NEAR(velocityChange(r, jump.landingTime, r.time.back()), jump.takeoffVelocity, 1e-9);
        EXPECT_DOUBLE_EQ(r.total.back(), r.bodyWeight);
    }
    // Without it the landing keeps its fixed peak of four body weights.
    const auto fixed = singleJump({.flightTime = 0.5}, 70, 960);
    EXPECT_DOUBLE_EQ(fixed.jumps[0].landingPeakForce, 4 * fixed.bodyWeight);
}

TEST(SyntheticPogo, ShiftMovesTheWeightBetweenThePlatesWhileStanding) {
    // Fp1's share goes from half the body weight to none in 0.5 s: at 1000 Hz from sample 1000 to
    // 1500, with a quarter left at 1250.
    const auto r = RecordingBuilder(70, 1000).stand(1.0).shift(0.0, 0.5).stand(1.0).build();
    const std::size_t start = at(r, 1.0);
    const std::size_t end = at(r, 1.5);
    for (std::size_t i = 0; i < r.size(); ++i)
        EXPECT_DOUBLE_EQ(r.total[i], r.bodyWeight);
    EXPECT_DOUBLE_EQ(r.fp1[start], 0.5 * r.bodyWeight);
    EXPECT_NEAR(r.fp1[(start + end) / 2], 0.25 * r.bodyWeight, 1e-9);
    EXPECT_DOUBLE_EQ(r.fp1[end], 0.0);
    // The shifted share holds through the standing that follows, with the whole weight on fp2.
    EXPECT_DOUBLE_EQ(r.fp2.back(), r.bodyWeight);
}

}  // namespace
}  // namespace vg::synthetic
