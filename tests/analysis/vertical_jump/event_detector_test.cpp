#include "analysis/vertical_jump/event_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/vertical_jump/jump_frames.h"
#include "analysis/vertical_jump/quiet_standing.h"
#include "analysis/vertical_jump/trial_detection.h"
#include "core/errors.h"
#include "synthetic/synthetic_jump.h"

namespace vg {
namespace {

using test::framed;
using test::frameOf;
using test::rowAt;
using test::Values;

constexpr double kEventDetectorNaN = std::numeric_limits<double>::quiet_NaN();

// Times 0, 1, 2, … s, one per force.
Values seconds(std::size_t count) {
    Values time(count);
    for (std::size_t i = 0; i < count; ++i)
        time[i] = static_cast<double>(i);
    return time;
}

// The trial of jump `index` of a synthetic recording, cut as trial detection cuts it; the
// push-off peak lies `propulsionFall` seconds before take-off.
Trial trialOf(const synthetic::SyntheticRecording& r, std::size_t index,
              double propulsionFall = 0.2) {
    const auto& truth = r.jumps[index];
    const double pushOff = r.time[rowAt(r, truth.takeoffTime) - rowAt(r, propulsionFall)];
    const double landingPeak = r.time[rowAt(r, truth.landingTime) + rowAt(r, 0.04)];
    return createTrial(frameOf(r), {pushOff, landingPeak, pushOff - 3, landingPeak + 1, 500});
}

// Velocity at the last row ≤ until of (F − W) / m integrated by trapezoids from the first row.
double velocityAt(const DataFrame& frame, double bodyWeight, double until) {
    const double mass = bodyWeight / synthetic::kGravity;
    const double* time = frame.time().data();
    const double* force = frame.totalForce().data();
    double velocity = 0;
    for (std::size_t i = 1; i < frame.length() && time[i] <= until; ++i)
        velocity += ((force[i - 1] + force[i]) / 2 - bodyWeight) / mass * (time[i] - time[i - 1]);
    return velocity;
}

// A countermovement whose dip starts with a one-sample drop, so that quiet standing ends
// exactly at the sample before it.
constexpr synthetic::JumpShape kSteppedDip{.unweightingFall = 0.001};

TEST(EventDetector, FindsTheEventsOfASyntheticCountermovementJump) {
    const auto r =
        synthetic::RecordingBuilder(75, 1000, 2).stand(2.0).jump(kSteppedDip).stand(1.0).build();
    const auto& truth = r.jumps[0];
    const auto trials = createTrialList(frameOf(r), std::nullopt, 1000);
    ASSERT_TRUE(trials.has_value());
    const std::vector<JumpResult> jumps = EventDetector::detectEvents(false, false, *trials, 1000);
    ASSERT_EQ(jumps.size(), 1u);
    const JumpResult& jump = jumps[0];

    EXPECT_EQ(jump.takeoffTime, truth.takeoffTime);
    EXPECT_EQ(jump.landingTime, truth.landingTime);
    EXPECT_NEAR(jump.landingTime - jump.takeoffTime, truth.flightTime, 1e-12);
    EXPECT_EQ(jump.flightThreshold, 0);
    EXPECT_EQ(jump.flightZeroOffset, 0);
    EXPECT_EQ(jump.peakForceTime, (*trials)[0].peakForceTime);
    EXPECT_EQ(jump.landingPeakForceTime, (*trials)[0].peakLandingForceTime);
    EXPECT_EQ(jump.legStance, "dual_leg");

    // Quiet standing: the latest 500 samples before the drop, the last of them at weight.
    const std::size_t dip = rowAt(r, truth.movementStart) + 1;
    EXPECT_EQ(jump.trialData.time()[0], r.time[dip - 500]);
    EXPECT_EQ(jump.trialData.time()[jump.trialData.length() - 1],
              (*trials)[0].trialData.time()[(*trials)[0].trialData.length() - 1]);
    EXPECT_EQ(jump.minimumForceTime, r.time[dip]);
    EXPECT_NEAR(jump.quietStandingWeights.meanTotalForce, r.bodyWeight, 1e-9);
    EXPECT_NEAR(jump.quietStandingWeights.sdTotalForce, 0, 1e-9);
    EXPECT_NEAR(jump.quietStandingWeights.meanFp1, r.bodyWeight / 2, 1e-9);
    EXPECT_NEAR(jump.quietStandingWeights.meanFp2, r.bodyWeight / 2, 1e-9);

    // From quiet standing the forces give the take-off velocity of the flight.
    EXPECT_NEAR(
        velocityAt(jump.trialData, jump.quietStandingWeights.meanTotalForce, jump.takeoffTime),
        truth.takeoffVelocity, 1e-9);

    const auto json = jump.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "takeoffTime", "landingTime", "peakForceTime", "landingPeakForceTime",
                        "flightThreshold", "flightZeroOffset", "minimumForceTime", "legStance"}));
    EXPECT_EQ(json["legStance"], "dual_leg");
    EXPECT_EQ(json["takeoffTime"], jump.takeoffTime);
}

TEST(EventDetector, FindsEventsWithinASampleOfTheTruthInNoisyForces) {
    const auto r = synthetic::RecordingBuilder(70, 1000, 2)
                       .stand(2.0)
                       .jump({.flightTime = 0.45, .unweightingFall = 0.001, .propulsionFall = 0.1})
                       .stand(1.0)
                       .noise(1.0, 7)
                       .build();
    const auto& truth = r.jumps[0];
    const auto jumps = EventDetector::detectEvents(
        false, false, *createTrialList(frameOf(r), std::nullopt, 1000), 1000);
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_NEAR(jumps[0].takeoffTime, truth.takeoffTime, 0.0011);
    EXPECT_NEAR(jumps[0].landingTime, truth.landingTime, 0.0011);
    // Two plates of 1 N noise: the flight reads about 0 ± √2 N.
    EXPECT_NEAR(jumps[0].flightZeroOffset, 0, 0.5);
    EXPECT_NEAR(jumps[0].flightThreshold, 5 * std::sqrt(2.0), 1.5);
    EXPECT_NEAR(jumps[0].quietStandingWeights.meanTotalForce, r.bodyWeight, 0.5);
    EXPECT_NEAR(jumps[0].quietStandingWeights.sdTotalForce, std::sqrt(2.0), 0.3);
}

TEST(EventDetector, ZeroCorrectionRemovesTheFlightOffsetFromForcesAndBodyWeightAlike) {
    // Plates that were not zeroed: 1.45 N each, so the flight reads 2.9 N.
    for (int plates : {1, 2}) {
        const double drift = 2.9 / plates;
        const auto r = synthetic::RecordingBuilder(75, 1000, plates)
                           .stand(2.0)
                           .jump(kSteppedDip)
                           .stand(1.0)
                           .zeroDrift(drift)
                           .build();
        const auto& truth = r.jumps[0];
        const Trial trial = trialOf(r, 0);

        const auto raw = EventDetector::processTrialForJumpResult(false, plates == 1, trial, 1000);
        const auto corrected =
            EventDetector::processTrialForJumpResult(true, plates == 1, trial, 1000);
        ASSERT_TRUE(raw.has_value());
        ASSERT_TRUE(corrected.has_value());
        EXPECT_EQ(corrected->takeoffTime, truth.takeoffTime);
        EXPECT_NEAR(corrected->flightZeroOffset, 2.9, 1e-9);
        EXPECT_NEAR(raw->quietStandingWeights.meanTotalForce, r.bodyWeight + 2.9, 1e-9);

        // Corrected, the body weight is the true one and so are the forces measured from it.
        const QuietStandingWeights& weights = corrected->quietStandingWeights;
        EXPECT_NEAR(weights.meanTotalForce, r.bodyWeight, 1e-9);
        EXPECT_NEAR(weights.sdTotalForce, raw->quietStandingWeights.sdTotalForce, 1e-12);
        if (plates == 2) {
            EXPECT_NEAR(weights.meanFp1, r.bodyWeight / 2, 1e-9);
            EXPECT_NEAR(weights.meanFp2, r.bodyWeight / 2, 1e-9);
        } else {
            EXPECT_NEAR(weights.meanFp1, r.bodyWeight, 1e-9);
            EXPECT_EQ(weights.meanFp2, 0);
        }
        const DataFrame& forces = corrected->trialData;
        const std::size_t inFlight =
            50 +
            static_cast<std::size_t>(std::lround((truth.takeoffTime - forces.time()[0]) * 1000));
        EXPECT_NEAR(forces.totalForce()[inFlight], 0, 1e-9);
        EXPECT_NEAR(forces.totalForce()[0], weights.meanTotalForce, 1e-9);

        // The net force integrates to the true take-off velocity; a body weight left
        // uncorrected against corrected forces would lose about 2.9 N · t / m of it.
        EXPECT_NEAR(velocityAt(forces, weights.meanTotalForce, corrected->takeoffTime),
                    truth.takeoffVelocity, 1e-9);
    }
}

TEST(EventDetector, ZeroCorrectedWeightsLoseEachPlatesShareOfTheOffset) {
    const QuietStandingWeights weights{700, 3, 420, 280};
    const QuietStandingWeights corrected = weights.zeroCorrected(10, true);
    EXPECT_DOUBLE_EQ(corrected.meanTotalForce, 690);
    EXPECT_DOUBLE_EQ(corrected.sdTotalForce, 3);
    EXPECT_DOUBLE_EQ(corrected.meanFp1, 414);
    EXPECT_DOUBLE_EQ(corrected.meanFp2, 276);

    const QuietStandingWeights empty = QuietStandingWeights{}.zeroCorrected(10, true);
    EXPECT_DOUBLE_EQ(empty.meanFp1, -5);
    EXPECT_DOUBLE_EQ(empty.meanFp2, -5);
    EXPECT_DOUBLE_EQ(QuietStandingWeights{}.zeroCorrected(10, false).meanFp2, 0);

    // The forces and the weights follow the same rule.
    const DataFrame frame = framed({0, 1}, {420, 420}, Values{280, 280});
    const DataFrame lowered = frame.applyZeroCorrection(10, 420, 280, 700);
    EXPECT_DOUBLE_EQ(lowered.fp1()[0], corrected.meanFp1);
    EXPECT_DOUBLE_EQ((*lowered.fp2())[0], corrected.meanFp2);
    EXPECT_DOUBLE_EQ(lowered.totalForce()[0], corrected.meanTotalForce);
}

TEST(EventDetector, ATrialWithoutAMeasurableFlightIsDroppedAndTheOthersKept) {
    // The middle jump leaves the plate for one sample interval: its flight has no middle half.
    // (A steep push-off keeps the sample before take-off above 10 N.)
    const auto r = synthetic::RecordingBuilder(75, 1000, 2)
                       .stand(4.0)
                       .jump({.flightTime = 0.4})
                       .stand(5.0)
                       .jump({.flightTime = 0.001, .propulsionFall = 0.05})
                       .stand(5.0)
                       .jump({.flightTime = 0.5})
                       .stand(2.0)
                       .build();
    const std::vector<Trial> trials{trialOf(r, 0), trialOf(r, 1, 0.05), trialOf(r, 2)};
    EXPECT_FALSE(
        EventDetector::processTrialForJumpResult(true, false, trials[1], 1000).has_value());

    const auto jumps = EventDetector::detectEvents(true, false, trials, 1000);
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_EQ(jumps[0].takeoffTime, r.jumps[0].takeoffTime);
    EXPECT_EQ(jumps[1].takeoffTime, r.jumps[2].takeoffTime);

    const DataFrame blip = framed({0, 0.001}, {0, 0});
    EXPECT_THROW(
        {
            try {
                EventDetector::calculateFlightStatistics(blip, 0.001, 0);
            } catch (const StateError& error) {
                EXPECT_STREQ(error.what(), "No element");
                throw;
            }
        },
        StateError);
}

TEST(EventDetector, FlightStatisticsComeFromTheMiddleHalfOfTheFlight) {
    // Take-off at 0 s and landing at 11 s: the middle half is 2.75 s to 8.25 s, rows 3 to 8.
    const DataFrame frame = framed(seconds(12), {0, 50, 50, 1, 3, 1, 3, 1, 3, 50, 50, 0});
    EXPECT_EQ(EventDetector::extractFlightData(frame, 11, 0), (Values{1, 3, 1, 3, 1, 3}));
    const auto flight = EventDetector::calculateFlightStatistics(frame, 11, 0);
    EXPECT_DOUBLE_EQ(flight.zeroOffset, 2);
    EXPECT_DOUBLE_EQ(flight.threshold, 7);  // 2 N + 5 × 1 N
}

TEST(EventDetector, TakeoffIsTheFirstAndLandingTheLastFlightRowBetweenThePeaks) {
    // Push-off peak at 1 s, landing peak at 6 s; the low row at 0 s lies before the push-off.
    const DataFrame frame = framed(seconds(8), {0, 900, 500, 10, 3, 10, 900, 0});
    const auto events = EventDetector::identifyTakeoffLanding(frame, 10, 6, 1);
    EXPECT_EQ(events.takeoffTime, 3);
    EXPECT_EQ(events.landingTime, 5);

    const auto strict = EventDetector::identifyTakeoffLanding(frame, 9.99, 6, 1);
    EXPECT_EQ(strict.takeoffTime, 4);
    EXPECT_EQ(strict.landingTime, 4);  // the take-off row itself

    const auto none = EventDetector::identifyTakeoffLanding(frame, 2, 6, 1);
    EXPECT_FALSE(none.takeoffTime.has_value());
    EXPECT_FALSE(none.landingTime.has_value());
    EXPECT_EQ(EventDetector::findLandingTime(frame, 10, 6, 7), std::nullopt);
}

TEST(QuietStanding, StartsAtTheLatestStillHalfSecondBeforeTheRowAheadOfThePeak) {
    // 10 Hz: windows of 5 samples; the peak at row 11, so the first window tried is rows 5–9.
    const Values time = seconds(13);
    const Values stepped{700, 700, 700, 700, 700, 700, 700, 700, 700, 760, 800, 900, 700};
    EXPECT_EQ(findQuietStanding(stepped, time, 10, 11), 4);
    // The row just ahead of the peak never counts.
    const Values late{700, 700, 700, 700, 700, 700, 700, 700, 700, 700, 2000, 900, 700};
    EXPECT_EQ(findQuietStanding(late, time, 10, 11), 5);

    // A variance of exactly 50 N² is still quiet; a little more is not.
    const Values edge{600, 695, 705, 690, 710, 700, 2000, 900};
    EXPECT_EQ(findQuietStanding(edge, seconds(8), 10, 7), 1);
    const Values over{600, 695, 705, 690, 711, 700, 2000, 900};
    EXPECT_EQ(findQuietStanding(over, seconds(8), 10, 7), 0);

    // A broken sample spoils the windows holding it.
    const Values broken{700, 700, 700, 700, 700, 700, kEventDetectorNaN, 700, 800, 900};
    EXPECT_EQ(findQuietStanding(broken, seconds(10), 10, 9), 1);

    // No row at the peak time, or a sample rate too low for a window: the first time.
    EXPECT_EQ(findQuietStanding(stepped, time, 10, 11.5), 0);
    EXPECT_EQ(findQuietStanding(stepped, time, 0.9, 11), 0);
    EXPECT_THROW(findQuietStanding({}, {}, 10, 0), StateError);

    // At 960 Hz the window is 480 samples.
    Values force(1200, 700);
    force[1000] = 400;
    force[1100] = 900;
    Values fine(1200);
    for (std::size_t i = 0; i < fine.size(); ++i)
        fine[i] = static_cast<double>(i) / 960;
    EXPECT_EQ(findQuietStanding(force, fine, 960, fine[1100]), fine[1000 - 480]);
}

// Windows that are far from still are passed over by a running estimate; every decision is
// still the two-pass variance's, so the answer is that of the plain window-by-window scan,
// also for noise whose variance hovers around the limit, large forces and broken samples.
TEST(QuietStanding, SameAnswerAsTheWindowByWindowScan) {
    const auto plainScan = [](const Values& force, const Values& time, std::size_t window,
                              std::size_t peakRow) {
        for (std::size_t i = peakRow - 1; i >= window; --i) {
            const std::span<const double> stretch(force.data() + i - window, window);
            if (calculateVariance(stretch) <= 50)
                return time[i - window];
        }
        return time.front();
    };
    std::mt19937_64 random(3);
    std::normal_distribution<double> gauss(0, 1);
    std::uniform_int_distribution<std::size_t> row(700, 1999);
    const Values time = seconds(2000);
    int found = 0;
    for (int run = 0; run < 60; ++run) {
        const double level = run % 3 == 0 ? 1e6 : 700;
        const double deviation = 6.6 + 0.02 * (run % 40);  // variance 44 to 56 N²
        Values force(time.size());
        for (double& value : force)
            value = level + deviation * gauss(random);
        const std::size_t peakRow = row(random);
        force[peakRow] = level + 1500;
        force[row(random) / 2] += 40 * (run % 5);  // a step now and then
        if (run % 7 == 0)
            force[row(random)] = kEventDetectorNaN;
        const double expected = plainScan(force, time, 10, peakRow);
        EXPECT_EQ(findQuietStanding(force, time, 20, time[peakRow]), expected) << run;
        found += expected != time.front();
    }
    EXPECT_GT(found, 20);  // the cases do reach the limit
}

TEST(QuietStanding, WeightsAreMeansAndThePopulationDeviationOfTheRows) {
    const auto weights = determineQuietStandingWeights(framed({0, 1}, {1, 3}, Values{10, 20}));
    EXPECT_DOUBLE_EQ(weights.meanTotalForce, 17);
    EXPECT_DOUBLE_EQ(weights.sdTotalForce, 6);
    EXPECT_DOUBLE_EQ(weights.meanFp1, 2);
    EXPECT_DOUBLE_EQ(weights.meanFp2, 15);
    EXPECT_DOUBLE_EQ(determineQuietStandingWeights(framed({0, 1}, {1, 3})).meanFp2, 0);
    EXPECT_DOUBLE_EQ(determineQuietStandingWeights(framed({0, 1}, {1, 3})).sdTotalForce, 1);
    const auto none = determineQuietStandingWeights(DataFrame::empty());
    EXPECT_EQ(none.meanTotalForce, 0);
    EXPECT_EQ(none.sdTotalForce, 0);
    EXPECT_EQ(none.meanFp1, 0);
    EXPECT_EQ(none.meanFp2, 0);

    EXPECT_DOUBLE_EQ(calculateVariance(Values{1, 3}), 1);
    EXPECT_TRUE(std::isnan(calculateVariance(Values{})));
}

TEST(EventDetector, StillDataIsTheRowsBeforeTheLastOneWithinTheTime) {
    const DataFrame frame = framed({1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6}, {1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(EventDetector::onlyStillData(frame, 1.5).fp1().toVector(), (Values{1, 2, 3, 4, 5}));
    EXPECT_EQ(EventDetector::onlyStillData(frame, 0.5).length(), 0u);
    EXPECT_EQ(EventDetector::filterTrialData(frame, 1.25).time().toVector(),
              (Values{1.3, 1.4, 1.5, 1.6}));
}

// Both weighings read the rows up to the first time + 0.5 s, that row included.
TEST(EventDetector, UnloadedSampleIsAForceBelowTheFlightThresholdWithinTheTime) {
    const DataFrame frame = framed({1.0, 1.1, 1.2, 1.3}, {700, 0, 700, 0});
    EXPECT_TRUE(EventDetector::holdsUnloadedSample(frame, 1.1, 12));
    EXPECT_FALSE(EventDetector::holdsUnloadedSample(frame, 1.05, 12));
    EXPECT_TRUE(EventDetector::holdsUnloadedSample(frame, 1.1, 0));  // as flight counts it
    EXPECT_FALSE(EventDetector::holdsUnloadedSample(frame, 1.3, -1));
    EXPECT_FALSE(EventDetector::holdsUnloadedSample(DataFrame::empty(), 1, 12));
}

// The CSV reader blanks the first 0.3 s; a countermovement 0.15 s after that is weighed on
// the blanked rows, and the detected jump says so. With a second of standing it does not.
TEST(EventDetector, SaysWhenTheWeighingHoldsAnUnloadedPlate) {
    for (const auto& [lead, unloaded] : {std::pair{0.45, true}, std::pair{1.45, false}}) {
        SCOPED_TRACE(lead);
        auto r = synthetic::RecordingBuilder(75, 600, 1).stand(lead).jump({}).stand(1).build();
        std::fill(r.fp1.begin(), r.fp1.begin() + rowAt(r, 0.3), 0.0);
        const std::vector<JumpResult> jumps =
            EventDetector::detectEvents(true, true, {trialOf(r, 0)}, r.sampleRate);
        ASSERT_EQ(jumps.size(), 1u);
        EXPECT_EQ(jumps[0].plateUnloadedWhileWeighing, unloaded);
    }
}

TEST(EventDetector, MinimumForceTimeIsTheFirstOfEqualMinimaUpToThePeak) {
    const DataFrame frame = framed(seconds(6), {700, 300, 500, 300, 900, 100});
    EXPECT_EQ(EventDetector::findMinimumForceTime(frame, 4), 1);
    EXPECT_EQ(EventDetector::findMinimumForceTime(frame, 5), 5);
    EXPECT_EQ(EventDetector::findMinimumForceTime(frame, -1), 0);
    EXPECT_THROW(EventDetector::findMinimumForceTime(DataFrame::empty(), 1), StateError);
}

TEST(EventDetector, StanceComesFromThePlatePeaksBetweenPushOffAndTakeoff) {
    struct Case {
        double fp1;
        double fp2;
        const char* stance;
    };
    for (const Case c : {Case{150, 150, "dual_leg"}, Case{150, 100, "left_leg"},
                         Case{50, 101, "right_leg"}, Case{100, 100, "unknown"}}) {
        // Rows 1 to 2 count; the large forces at 0 s and 3 s lie outside.
        const DataFrame frame =
            framed(seconds(4), {999, c.fp1, 20, 999}, Values{999, 20, c.fp2, 999});
        EXPECT_EQ(EventDetector::determineStance(frame, 1, 2), c.stance) << c.fp1 << ", " << c.fp2;
    }
    // A single plate where two are expected: plate 2 reads 0.
    EXPECT_EQ(EventDetector::determineStance(framed(seconds(3), {0, 150, 0}), 0, 2), "left_leg");
    EXPECT_EQ(EventDetector::determineStance(framed(seconds(3), {0, 150, 0}), 2, 1), "unknown");

    // Through the detector: all on plate 1 is a left-leg jump; one plate is always dual-leg.
    const auto left = synthetic::singleJump({.leftShare = 1.0});
    EXPECT_EQ(
        EventDetector::processTrialForJumpResult(true, false, trialOf(left, 0), 1000)->legStance,
        "left_leg");
    EXPECT_EQ(
        EventDetector::processTrialForJumpResult(true, true, trialOf(left, 0), 1000)->legStance,
        "dual_leg");
    const auto onePlate = synthetic::singleJump({}, 75, 1000, 1);
    const auto lone =
        EventDetector::processTrialForJumpResult(true, false, trialOf(onePlate, 0), 1000);
    ASSERT_TRUE(lone.has_value());
    EXPECT_EQ(lone->legStance, "left_leg");
    EXPECT_FALSE(lone->trialData.fp2().has_value());
    EXPECT_EQ(lone->quietStandingWeights.meanFp2, 0);
}

TEST(EventDetector, MalformedTrialsGiveNoJumpAndNeverCrash) {
    const auto none = [](const DataFrame& frame, double peak, double landingPeak) {
        return !EventDetector::processTrialForJumpResult(true, false,
                                                         Trial{frame, peak, landingPeak, 500}, 1000)
                    .has_value();
    };
    EXPECT_TRUE(none(DataFrame::empty(), 0, 1));
    EXPECT_TRUE(none(framed({0}, {900}), 0, 0));
    EXPECT_TRUE(none(framed({0, 0.001}, {kEventDetectorNaN, kEventDetectorNaN},
                            Values{kEventDetectorNaN, kEventDetectorNaN}),
                     0, 0.001));

    // A flight with a broken sample in its middle has no threshold to find take-off with.
    const auto r = synthetic::singleJump();
    std::vector<double> fp1 = r.fp1;
    fp1[rowAt(r, (r.jumps[0].takeoffTime + r.jumps[0].landingTime) / 2)] = kEventDetectorNaN;
    synthetic::SyntheticRecording broken = r;
    broken.fp1 = fp1;
    EXPECT_FALSE(EventDetector::processTrialForJumpResult(true, false, trialOf(broken, 0), 1000)
                     .has_value());

    // A single sample of flight at the peak: take-off and landing coincide.
    const auto lone = EventDetector::processTrialForJumpResult(
        true, false, Trial{framed({5}, {0}), 5, 5, 0}, 1000);
    ASSERT_TRUE(lone.has_value());
    EXPECT_EQ(lone->takeoffTime, 5);
    EXPECT_EQ(lone->landingTime, 5);
    EXPECT_EQ(lone->quietStandingWeights.meanTotalForce, 0);
}

}  // namespace
}  // namespace vg
