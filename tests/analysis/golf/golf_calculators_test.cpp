/*
 * Checks the golf calculators one by one on short series whose results can be worked out by hand:
 * torque, peaks, body weight, weight shares, event times, impact force, centre of pressure and
 * horizontal force. GolfSwingAlgorithm is run only for its body weight and its length checks.
 * Positions come in two kinds, RecordingIndex for the whole recording and WindowIndex counted from
 * the start of a swing window, and several tests turn on converting between them. Positions of the
 * feet may be missing as a whole or sample by sample, and each calculator has its own answer to
 * that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

#include "analysis/golf/bodyweight_detector.h"
#include "analysis/golf/cop_calculator.h"
#include "analysis/golf/golf_peak_detector.h"
#include "analysis/golf/golf_swing_algorithm.h"
#include "analysis/golf/horizontal_force_calculator.h"
#include "analysis/golf/swing_metrics_calculator.h"
#include "analysis/golf/swing_validator.h"
#include "analysis/golf/torque_calculator.h"
#include "core/errors.h"

namespace vg {
namespace {

using golf::RecordingIndex;
using golf::SwingWindow;
using golf::WindowIndex;
using Coordinates = std::vector<std::optional<double>>;

// The span does not own its values, so the vector passed in must outlive every use of the result.
MaybeCoordinates view(const Coordinates& values) {
    return std::span<const std::optional<double>>(values);
}

// Unwraps the indexes so that results can be compared with plain numbers.
std::vector<std::ptrdiff_t> valuesOf(const std::vector<RecordingIndex>& indexes) {
    std::vector<std::ptrdiff_t> values;
    for (RecordingIndex index : indexes)
        values.push_back(index.value());
    return values;
}

// Torque

TEST(TorqueCalculator, MeasuresLeverArmsFromEachPlatesCentre) {
    // Expected torque is F2 × arm2 - F1 × arm1. A centred foot, x = 175, stands 0.255 m from the
    // midpoint; a larger x shortens the arm on plate 1 and lengthens it on plate 2. For x = 30 on
    // both plates the arms are 0.4 and 0.11 m, giving 500 × 0.11 - 500 × 0.4 = -145. If either
    // position is missing, both feet count as centred, so the 320 in the last case is ignored.
    struct Case {
        std::optional<double> x1, x2;
        double f1, f2;
        double torque;
    };
    for (const Case& c : {
             Case{175, 175, 400, 400, 0},           // centred stance: balanced
             Case{175, 175, 600, 200, -102},        // (F2 − F1) × 0.255 for centred feet
             Case{175, 175, 0, 500, 127.5},         // all on the right foot
             Case{275, 75, 400, 400, 0},            // both feet 100 mm towards the middle
             Case{275, 175, 400, 0, -62},           // plate 1, 155 mm left of the midpoint
             Case{30, 30, 500, 500, -145},          // both feet at their plates' left edges
             Case{std::nullopt, 320, 500, 500, 0},  // a missing position: centred feet
         }) {
        const Coordinates x1{c.x1}, x2{c.x2};
        const std::vector<double> f1{c.f1}, f2{c.f2};
        const auto torque = TorqueCalculator::calculateTorque(view(x1), f1, view(x2), f2);
        ASSERT_EQ(torque.size(), 1u);
        EXPECT_NEAR(torque[0], c.torque, 1e-9) << c.f1 << " " << c.f2;
    }
}

TEST(TorqueCalculator, FallsBackToCentredFeetForAbsentOrShortPositions) {
    const std::vector<double> f1{600, 300}, f2{200, 500};
    const Coordinates x{275, 275}, shortX{275};
    // The fallback covers the whole series and both plates: shortX has a position for sample 0,
    // yet that sample is centred too. With x = 275 on both plates sample 0 would give 200 × 0.355
    // - 600 × 0.155 = -22 instead of -102.
    const std::vector<double> centred{(200.0 - 600) * 0.255, (500.0 - 300) * 0.255};
    EXPECT_EQ(TorqueCalculator::calculateTorque(std::nullopt, f1, view(x), f2), centred);
    EXPECT_EQ(TorqueCalculator::calculateTorque(view(x), f1, std::nullopt, f2), centred);
    EXPECT_EQ(TorqueCalculator::calculateTorque(view(shortX), f1, view(x), f2), centred);
    EXPECT_NE(TorqueCalculator::calculateTorque(view(x), f1, view(x), f2), centred);
}

TEST(TorqueCalculator, RatesFollowTheTorqueAfterTheTransition) {
    // 100 Hz; the torque holds at 10 N·m until sample 20, then falls by 3 N·m per sample.
    std::vector<double> time, torque;
    for (int k = 0; k < 80; ++k) {
        time.push_back(k / 100.0);
        torque.push_back(k <= 20 ? 10.0 : 10.0 - 3.0 * (k - 20));
    }
    // A fall of 3 N·m in 0.01 s is reported as 300, without its sign. The slope is constant, so
    // the peak and both windows agree: 30 N·m in 100 ms and 60 in 200 ms.
    const TorqueRates rates =
        TorqueCalculator::calculateTorqueRTD(WindowIndex(20), WindowIndex(50), time, torque);
    EXPECT_NEAR(rates.peakTorqueRateOfDevelopment, 300, 1e-9);
    EXPECT_NEAR(rates.torqueRtd100ms, 300, 1e-9);
    EXPECT_NEAR(rates.torqueRtd200ms, 300, 1e-9);

    // Beyond the series: nothing to measure.
    const TorqueRates none =
        TorqueCalculator::calculateTorqueRTD(WindowIndex(20), WindowIndex(80), time, torque);
    EXPECT_EQ(none.peakTorqueRateOfDevelopment, 0);
    EXPECT_EQ(none.torqueRtd100ms, 0);

    // Repeated time stamps are skipped; a window past the end takes the last sample.
    const std::vector<double> stalled{0, 0.01, 0.01, 0.02};
    // The step from 1 to 5 takes no time and is left out, where dividing by it would give
    // infinity. The other two steps are 1 N·m in 0.01 s, hence the peak of 100; the 100 ms window
    // runs past the end and uses 6 N·m over 0.02 s.
    const std::vector<double> rising{0, 1, 5, 6};
    const TorqueRates shortRates =
        TorqueCalculator::calculateTorqueRTD(WindowIndex(0), WindowIndex(3), stalled, rising);
    EXPECT_NEAR(shortRates.peakTorqueRateOfDevelopment, 100, 1e-9);
    EXPECT_NEAR(shortRates.torqueRtd100ms, 6 / 0.02, 1e-9);
}

// Peaks and body weight

TEST(GolfPeakDetector, KeepsPeaksAtLeast360SamplesApart) {
    struct Case {
        std::vector<std::pair<std::size_t, double>> bumps;  // sample, height
        std::vector<std::ptrdiff_t> peaks;
    };
    // In the fourth case sample 300 is higher than sample 100 and replaces it. Sample 600 is then
    // only 300 samples from the last kept peak and lower, so it is dropped, although it lies 500
    // after sample 100.
    for (const Case& c : {
             Case{{{100, 900}, {459, 900}}, {100}},  // 359 apart, equal: the earlier
             Case{{{100, 900}, {459, 901}}, {459}},  // 359 apart, the later is higher
             Case{{{100, 900}, {460, 890}}, {100, 460}},
             Case{{{100, 900}, {300, 950}, {600, 940}}, {300}},  // measured from the last kept
             Case{{{100, 880}, {500, 880.5}}, {500}},            // strictly above the threshold
         }) {
        std::vector<double> values(1200, 500.0);
        for (const auto& [sample, height] : c.bumps)
            values[sample] = height;
        EXPECT_EQ(valuesOf(GolfPeakDetector::findPeaks(values, 880)), c.peaks);
    }
}

TEST(GolfPeakDetector, TakesTheFirstSampleOfAFlatTop) {
    // If the last sample counted, its 7 would be higher than the 5 at sample 1 and well within 360
    // samples, and would take its place.
    const std::vector<double> values{0, 5, 5, 5, 0, 7};  // the last sample is never a peak
    EXPECT_EQ(valuesOf(GolfPeakDetector::findPeaks(values, 1)), (std::vector<std::ptrdiff_t>{1}));
}

TEST(BodyweightDetector, FindsTheFirstQuietWindowAboveTheLeastMean) {
    // A jittery start, then quiet standing at 750 N from sample 10.
    std::vector<double> values;
    for (int k = 0; k < 10; ++k)
        values.push_back(k % 2 == 0 ? 740 : 760);
    values.insert(values.end(), 30, 750.0);
    // The window starting at sample 9 still holds one 760, which gives a deviation of about 3.5
    // and is too much. The first window made of 750 alone starts at 10; stopIndex is exclusive, 10
    // + 8 = 18.
    const auto found = BodyweightDetector::detectStableBodyWeight(values, 8, 294.3);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->startIndex, 10u);
    EXPECT_EQ(found->stopIndex, 18u);
    EXPECT_EQ(found->bodyWeight, 750);
    EXPECT_EQ(found->bodyWeightSd, 0);

    // Too light, or never quiet.
    EXPECT_FALSE(
        BodyweightDetector::detectStableBodyWeight(std::vector<double>(40, 294.3), 8, 294.3));
    // The values lie 3 from their mean. Over four samples the deviation is sqrt(36 / 3) = 3.46,
    // divided by n - 1; dividing by n would give 3.
    const std::vector<double> jitter{797, 803, 797, 803, 797, 803, 797, 803, 797, 803};
    EXPECT_FALSE(BodyweightDetector::detectStableBodyWeight(jitter, 4, 294.3));  // sd 3.46
    // Eight quiet samples for a window of eight find nothing: the series has to be longer than the
    // window.
    EXPECT_FALSE(BodyweightDetector::detectStableBodyWeight(std::vector<double>(8, 800), 8, 0));
}

TEST(GolfSwingAlgorithm, TakesThe60thPercentileWithoutAQuietWindow) {
    std::vector<double> rising(1000);
    std::iota(rising.begin(), rising.end(), 0.0);
    // The swap puts 999 first and 0 last, so reading the value at 60 percent of the unsorted
    // series would still work but anything relying on the ends would not. The result is the sorted
    // value at index 0.6 × 1000 = 600, not an interpolated 599.4.
    std::swap(rising[0], rising[999]);  // order does not matter
    EXPECT_EQ(GolfSwingAlgorithm(120).bodyWeight(rising), 600);
    EXPECT_EQ(GolfSwingAlgorithm(120).bodyWeight(std::vector<double>(500, 812.5)), 812.5);
}

TEST(GolfSwingAlgorithm, RefusesSeriesOfDifferentLengths) {
    GolfRecordingSeries series;
    series.time.assign(500, 0);
    series.totalForce.assign(500, 800);
    series.plate1Force.assign(500, 400);
    series.plate2Force.assign(499, 400);
    EXPECT_THROW(GolfSwingAlgorithm(120).analyzeSwings(series), ArgumentError);
    series.plate2Force.push_back(400);
    // Only plate2Y, the last column, has the wrong length. Its samples may all be empty, but the
    // column must still have one entry for each force sample.
    series.cop =
        GolfCopSeries{Coordinates(500), Coordinates(500), Coordinates(500), Coordinates(2)};
    EXPECT_THROW(GolfSwingAlgorithm(120).analyzeSwings(series), ArgumentError);
    series.cop->plate2Y.resize(500);
    // resize fills up with empty positions, which are accepted. The force is a flat 800 N, so the
    // analysis runs and finds no swing.
    EXPECT_TRUE(GolfSwingAlgorithm(120).analyzeSwings(series).empty());
}

// Weight

TEST(SwingValidator, SharesAndLeadTrailConversion) {
    // The share is that of plate 2 in percent: 100 of 400 is 25. A total of zero or below, as in
    // the second and fourth samples, gives an even 50 instead of a division.
    EXPECT_EQ(SwingValidator::calculateWeightDistribution(std::vector<double>{300, 0, 0, -10},
                                                          std::vector<double>{100, 0, 200, 5}),
              (std::vector<double>{25, 50, 100, 50}));

    // The numbers passed in are plate 2's shares, at the backswing and at impact. Plate 2 is under
    // the trailing foot when the first argument is true and under the leading foot when it is
    // false, so 30 then means 70 on the trailing side.
    const TrailLeadWeights right = SwingValidator::convertToTrailLeadWeights(true, 70, 20);
    EXPECT_EQ(right.backswingWeightTrail, 70);
    EXPECT_EQ(right.backswingWeightLead, 30);
    EXPECT_EQ(right.impactWeightTrail, 20);
    EXPECT_EQ(right.impactWeightLead, 80);
    const TrailLeadWeights left = SwingValidator::convertToTrailLeadWeights(false, 30, 85);
    EXPECT_EQ(left.backswingWeightTrail, 70);
    EXPECT_EQ(left.backswingWeightLead, 30);
    EXPECT_EQ(left.impactWeightTrail, 15);
    EXPECT_EQ(left.impactWeightLead, 85);

    // Here exactly 294.3 passes, unlike in BodyweightDetector, and an empty series counts as too
    // light.
    EXPECT_TRUE(SwingValidator::hasMinimumWeight(std::vector<double>{294.3, 294.3}));
    EXPECT_FALSE(SwingValidator::hasMinimumWeight(std::vector<double>{294.3, 294.2}));
    EXPECT_FALSE(SwingValidator::hasMinimumWeight({}));
}

// Times and forces

TEST(SwingMetricsCalculator, ReadsEventTimesAcrossTheWindowOffset) {
    std::vector<double> time(40);
    for (std::size_t k = 0; k < time.size(); ++k)
        time[k] = 10.0 + 0.5 * static_cast<double>(k);
    // Events count from the window's start at recording sample 10: swing start 2 is sample 12, at
    // 10 + 0.5 × 12 = 16 s. The swing end comes from the window itself, sample 30, at 25 s.
    const SwingWindow window{RecordingIndex(10), RecordingIndex(30)};
    const SwingEvents events{WindowIndex(2), WindowIndex(8), WindowIndex(9), WindowIndex(12)};
    const SwingAbsoluteTimes absolute =
        SwingMetricsCalculator::calculateAbsoluteTimes(window, events, time);
    EXPECT_EQ(absolute.swingStart, 16.0);
    EXPECT_EQ(absolute.backswingPeak, 19.0);
    EXPECT_EQ(absolute.transition, 19.5);
    EXPECT_EQ(absolute.impact, 21.0);
    EXPECT_EQ(absolute.swingEnd, 25.0);

    // The downswing runs from the backswing peak, not from the transition: 21 - 19 = 2. The total
    // ends at impact, 21 - 16 = 5, and only swingEndTimeRelative reaches to the window's end.
    const SwingRelativeTimes relative = SwingMetricsCalculator::calculateRelativeTimes(absolute);
    EXPECT_EQ(relative.backswingDuration, 3.0);
    EXPECT_EQ(relative.downswingDuration, 2.0);
    EXPECT_EQ(relative.totalSwingTime, 5.0);
    EXPECT_EQ(relative.transitionDuration, 0.5);
    EXPECT_EQ(relative.transitionTimeRelative, 3.5);
    EXPECT_EQ(relative.swingEndTimeRelative, 9.0);
}

TEST(SwingMetricsCalculator, ForceAtImpactAndItsRate) {
    const std::vector<double> total{800, 700, 900, 1000, 1200, 1100};
    // The average takes all six samples, 5700 / 6 = 950, including the one before the start. The
    // rate is the rise from start to impact over the duration, (1100 - 700) / 0.5 = 800, and a
    // duration of 0 gives 0 instead of infinity.
    const SwingForceMetrics forces =
        SwingMetricsCalculator::calculateForceMetrics(WindowIndex(1), total, WindowIndex(5), 0.5);
    EXPECT_EQ(forces.peakImpactForce, 1100);  // at impact, not the window's largest
    EXPECT_EQ(forces.averageSwingForce, 950);
    EXPECT_EQ(forces.forceRateOfDevelopment, 800);
    EXPECT_EQ(
        SwingMetricsCalculator::calculateForceMetrics(WindowIndex(1), total, WindowIndex(5), 0)
            .forceRateOfDevelopment,
        0);
}

// Centre of pressure

TEST(CopCalculator, CombinesThePlatesByForce) {
    const GolfCopSeries cop{{100, 100, 100, std::nullopt, 100},
                            {200, 200, 200, 200, 200},
                            {300, 300, 300, 300, 300},
                            {400, 400, 400, 400, 400}};
    // The positions cover the recording and the forces only the window, so force 0 goes with
    // recording sample 1. The window's end is inclusive, samples 1 to 4. The first combined x is
    // (100 × 300 + 300 × 100) / 400 = 150.
    const std::vector<double> f1{300, 0, 300, 0}, f2{100, 0, 100, 50};
    const SwingWindow window{RecordingIndex(1), RecordingIndex(4)};
    const CopSwingData data = CopCalculator(100).extractCopDataForSwing(window, cop, f1, f2);
    ASSERT_TRUE(data.hasCopData);
    EXPECT_EQ(data.leftCopX, (Coordinates{100, 100, std::nullopt, 100}));
    EXPECT_EQ(data.rightCopY, (Coordinates{400, 400, 400, 400}));
    // A missing position or an unloaded pair of plates gives (0, 0).
    EXPECT_EQ(data.combinedCopX, (std::vector<double>{150, 0, 0, 300}));
    EXPECT_EQ(data.combinedCopY, (std::vector<double>{250, 0, 0, 400}));

    EXPECT_FALSE(
        CopCalculator(100).extractCopDataForSwing(window, std::nullopt, f1, f2).hasCopData);
    // Sample 5 is one past the last position, and a window that reaches it is refused, not
    // shortened. Having no positions at all is no error; it only leaves hasCopData false.
    EXPECT_THROW(CopCalculator(100).extractCopDataForSwing(
                     SwingWindow{RecordingIndex(2), RecordingIndex(5)}, cop, f1, f2),
                 ArgumentError);
}

TEST(CopCalculator, MeasuresThePath) {
    CopSwingData data;
    data.hasCopData = true;
    data.combinedCopX = {0, 3, 3, 6, 6, 0};
    data.combinedCopY = {0, 4, 4, 8, 0, 0};
    const SwingEvents events{WindowIndex(0), WindowIndex(1), WindowIndex(2), WindowIndex(4)};
    const auto metrics = CopCalculator(50).calculateCopMetrics(events, data);
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->copBackswingX, 3);
    EXPECT_EQ(metrics->copTransitionY, 4);
    EXPECT_EQ(metrics->copImpactX, 6);
    EXPECT_EQ(metrics->copImpactY, 0);
    EXPECT_EQ(metrics->copPathLength, 5 + 0 + 5 + 8 + 6);
    // The step of 8 from sample 3 to 4 lands on the impact and is left out; counting it would give
    // 8 × 50 = 400.
    EXPECT_EQ(metrics->copPeakVelocity, 5 * 50);  // steps 1→2 and 2→3 only
    EXPECT_EQ(metrics->copLateralSwayRange, 6);
    EXPECT_EQ(metrics->copAnteroposteriorSwayRange, 8);
    EXPECT_EQ(metrics->copShiftMagnitude, 5);
    EXPECT_GT(metrics->copSwayArea, 0);

    // Impact right after the top: no step to measure.
    const SwingEvents close{WindowIndex(0), WindowIndex(1), WindowIndex(1), WindowIndex(2)};
    EXPECT_EQ(CopCalculator(50).calculateCopMetrics(close, data)->copPeakVelocity, 0);
    EXPECT_FALSE(CopCalculator(50).calculateCopMetrics(events, CopSwingData{}));
}

TEST(CopCalculator, EllipseAreaHoldsNinetyFivePercentAndIsNeverNaN) {
    // Four points at (±3, 0) and (0, ±2): variances 6 and 8/3, no covariance.
    const std::vector<double> x{3, -3, 0, 0}, y{0, 0, 2, -2};
    // With variances over n - 1, 18 / 3 = 6 and 8 / 3, the root of their product is 4, so the area
    // is 4 × π × 5.991, about 75.3.
    EXPECT_NEAR(CopCalculator::calculate95PercentEllipseArea(x, y),
                std::sqrt(6.0 * 8.0 / 3.0) * std::numbers::pi * 5.991, 1e-9);
    EXPECT_EQ(CopCalculator::calculate95PercentEllipseArea(std::vector<double>{1, 2},
                                                           std::vector<double>{1, 5}),
              0);
    // Points on a line: rounding leaves the smaller eigenvalue a hair below zero.
    const std::vector<double> lineX{203.7, 212.3, 185.2, 111.2};
    const std::vector<double> lineY{159.89, 165.91, 146.94, 95.14};
    // The square root of a negative eigenvalue would be NaN, so the result has to come out as
    // exactly 0.
    EXPECT_EQ(CopCalculator::calculate95PercentEllipseArea(lineX, lineY), 0);
    // A round cloud, where the discriminant is zero up to rounding.
    const std::vector<double> ringX{1, 0, -1, 0, 0.1}, ringY{0, 1, 0, -1, 0.1};
    EXPECT_FALSE(std::isnan(CopCalculator::calculate95PercentEllipseArea(ringX, ringY)));
}

// Horizontal force

TEST(HorizontalForceCalculator, MassTimesTheCombinedYAcceleration) {
    // y = 0.5 × a × t² mm with a = 2000 mm/s², at 100 Hz, on both plates.
    const double rate = 100;
    const std::size_t n = 20;
    Coordinates y(n);
    // The plates share the load evenly and have the same y, so the combined position is y itself.
    // The total of 981 N stands for 981 / 9.81 = 100 kg.
    std::vector<double> f1(n, 490.5), f2(n, 490.5), total(n, 981);
    for (std::size_t k = 0; k < n; ++k) {
        const double t = static_cast<double>(k) / rate;
        y[k] = 100 + 0.5 * 2000 * t * t;
    }
    const auto force =
        HorizontalForceCalculator(rate).calculateHorizontalForceX(view(y), f1, view(y), f2, total);
    ASSERT_EQ(force.size(), n);
    // Away from the ends the smoothed acceleration is exact: 100 kg × 2 m/s².
    for (std::size_t k = 4; k + 4 < n; ++k)
        EXPECT_NEAR(force[k], 200, 1e-6) << k;
    EXPECT_LT(force[0], 200);  // the ends are averaged with the zero-filled edges

    // Without positions, or without load, there is nothing to measure.
    for (double value : HorizontalForceCalculator(rate).calculateHorizontalForceX(
             std::nullopt, f1, view(y), f2, total))
        EXPECT_EQ(value, 0);
    // A total of 50 N counts as unloaded, even though the positions still show the same movement.
    const std::vector<double> light(n, 25), lightTotal(n, 50);
    for (double value : HorizontalForceCalculator(rate).calculateHorizontalForceX(
             view(y), light, view(y), light, lightTotal))
        EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace vg
