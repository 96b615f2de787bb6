#include "analysis/golf/swing_event_detector.h"

#include <gtest/gtest.h>

#include <vector>

namespace vg {
namespace {

using golf::WindowIndex;

TEST(SwingEventDetector, MovesImpactToNearbyLeastTorque) {
    struct Case {
        std::ptrdiff_t offset;  // of the least torque from the force peak at 50
        double least;
        std::ptrdiff_t impact;
    };
    for (const Case& c : {Case{19, 5, 69}, Case{-19, 5, 31}, Case{20, 5, 50}, Case{10, 9.99, 60},
                          Case{10, 10, 50}, Case{26, 0, 50}}) {
        std::vector<double> torque(100, 50.0);
        torque[static_cast<std::size_t>(50 + c.offset)] = -c.least;
        EXPECT_EQ(SwingEventDetector::refineImpactTiming(WindowIndex(50), torque).value(), c.impact)
            << c.offset << " " << c.least;
    }
    // Of equal least values the first counts; the search stops at the series' ends.
    std::vector<double> torque(60, 50.0);
    torque[40] = torque[45] = 1;
    EXPECT_EQ(SwingEventDetector::refineImpactTiming(WindowIndex(50), torque).value(), 40);
    torque[40] = torque[45] = 50;
    torque[59] = 0;
    EXPECT_EQ(SwingEventDetector::refineImpactTiming(WindowIndex(50), torque).value(), 59);
}

TEST(SwingEventDetector, HandednessFromTheLargestTorqueBeforeImpact) {
    const std::vector<double> torque{0, 20, -50, 50, 40, -90};
    const auto right = SwingEventDetector::detectHandednessFromTorque(WindowIndex(5), torque);
    EXPECT_TRUE(right.isRightHanded);  // −50 came first; the −90 at impact does not count
    EXPECT_EQ(right.peakTorqueMagnitude, 50);
    const auto left = SwingEventDetector::detectHandednessFromTorque(WindowIndex(2), torque);
    EXPECT_FALSE(left.isRightHanded);
    EXPECT_EQ(left.peakTorqueMagnitude, 20);
    const auto none =
        SwingEventDetector::detectHandednessFromTorque(WindowIndex(3), std::vector<double>(6, 0.0));
    EXPECT_TRUE(none.isRightHanded);
    EXPECT_EQ(none.peakTorqueMagnitude, 0);
}

// Torque that is 0 up to `quietUntil`, then falls by 2 N·m per sample to sample 44, and flips
// to +30 N·m from sample 45 until impact at 60.
std::vector<double> riseThenReversal(std::ptrdiff_t quietUntil) {
    std::vector<double> torque(70, 30.0);
    for (std::ptrdiff_t k = 0; k < 45; ++k)
        torque[static_cast<std::size_t>(k)] =
            k <= quietUntil ? 0.0 : -2.0 * static_cast<double>(k - quietUntil);
    return torque;
}

TEST(SwingEventDetector, SwingStartsAtTheSecondLastSignificantCrossing) {
    // −8 until 20, +8 … +100 until 40, −20 … until impact at 60: crossings at 20 and 40.
    std::vector<double> torque(70, -60.0);
    for (std::size_t k = 0; k < 20; ++k)
        torque[k] = -8;
    for (std::size_t k = 20; k < 40; ++k)
        torque[k] = 8 + 4.6 * static_cast<double>(k - 20);
    torque[40] = -20;
    EXPECT_EQ(
        SwingEventDetector::findSwingStartFromTorque(WindowIndex(60), true, torque, 92.0).value(),
        20);
    // A crossing whose sides stay within 2 % of the peak magnitude does not count; without a
    // rise on the golfer's side the start falls back to the last crossing.
    EXPECT_EQ(
        SwingEventDetector::findSwingStartFromTorque(WindowIndex(60), true, torque, 500.0).value(),
        40);
}

TEST(SwingEventDetector, SwingStartsWhereTheTorqueBeganToRise) {
    // One crossing (at 45); before it the torque rises away from zero from sample 20.
    EXPECT_EQ(SwingEventDetector::findSwingStartFromTorque(WindowIndex(60), true,
                                                           riseThenReversal(20), 48.0)
                  .value(),
              20);
    // A rise on the other side than the golfer's does not count: back to the crossing.
    EXPECT_EQ(SwingEventDetector::findSwingStartFromTorque(WindowIndex(60), false,
                                                           riseThenReversal(20), 48.0)
                  .value(),
              45);
    // A rise that began before the window: the rise point itself.
    EXPECT_EQ(SwingEventDetector::findSwingStartFromTorque(WindowIndex(60), true,
                                                           riseThenReversal(0), 88.0)
                  .value(),
              43);
}

TEST(SwingEventDetector, SwingStartsNoLaterThanFiveSamplesBeforeImpactNorBeforeTheWindow) {
    const std::vector<double> flat(30, 0.0);
    EXPECT_EQ(SwingEventDetector::findSwingStartFromTorque(WindowIndex(20), true, flat, 0).value(),
              15);
    EXPECT_EQ(SwingEventDetector::findSwingStartFromTorque(WindowIndex(3), true, flat, 0).value(),
              0);
}

TEST(SwingEventDetector, BackswingPeakIsTheFirstMostUnevenSampleBeforeImpact) {
    //                               0   1   2   3   4   5   6   7   8   9  10  11  12  13
    const std::vector<double> share{50, 90, 72, 75, 75, 60, 50, 50, 50, 50, 50, 50, 95, 50};
    const auto peak = [&](std::ptrdiff_t impact, std::ptrdiff_t start) {
        const auto found =
            SwingEventDetector::findBackswingPeak(WindowIndex(impact), WindowIndex(start), share);
        return found ? found->value() : -1;
    };
    EXPECT_EQ(peak(15, 2), 3);   // the first of two 75s; 5 and beyond are too near impact
    EXPECT_EQ(peak(15, 0), 1);   // from the swing start on
    EXPECT_EQ(peak(23, 2), 12);  // … up to impact − 10, excluded
    EXPECT_EQ(peak(22, 2), 3);
    EXPECT_EQ(peak(16, 5), -1);  // 10 points is not uneven enough
    EXPECT_EQ(peak(12, 2), -1);  // nothing to search
}

TEST(SwingEventDetector, TransitionIsTheFirstTorqueReversalAfterTheTop) {
    const std::vector<double> torque{80, 90, 60, 0.5, -0.9, -1.5, -40, -80};
    const std::vector<double> share{70, 72, 70, 68, 66, 60, 50, 30};
    EXPECT_EQ(
        SwingEventDetector::findTransition(WindowIndex(1), WindowIndex(7), torque, share).value(),
        5);  // −0.9 is not beyond 1 N·m
    // No reversal before impact: the first change of 3 points in the distribution.
    EXPECT_EQ(
        SwingEventDetector::findTransition(WindowIndex(1), WindowIndex(5), torque, share).value(),
        3);
    // Neither: the top itself.
    EXPECT_EQ(
        SwingEventDetector::findTransition(WindowIndex(1), WindowIndex(3), torque, share).value(),
        1);
}

TEST(SwingEventDetector, PeakTorqueIsSignedAndTimedFromTheSwingStart) {
    const std::vector<double> time{0, 0.1, 0.2, 0.3, 0.4, 0.5};
    const std::vector<double> torque{-200, 10, 60, -130, 130, 20};
    const PeakTorque peak = SwingEventDetector::calculatePeakTorque(WindowIndex(1), time, torque);
    EXPECT_EQ(peak.peakTorque, -130);  // the first of equal magnitudes
    EXPECT_NEAR(peak.peakTorqueTiming, 0.2, 1e-12);
    const PeakTorque none =
        SwingEventDetector::calculatePeakTorque(WindowIndex(1), time, std::vector<double>(6, 0.0));
    EXPECT_EQ(none.peakTorque, 0);
    EXPECT_EQ(none.peakTorqueTiming, 0);
}

}  // namespace
}  // namespace vg
