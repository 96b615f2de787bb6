#include "analysis/vertical_jump/trial_detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "analysis/vertical_jump/jump_frames.h"
#include "analysis/vertical_jump/jump_math.h"
#include "analysis/vertical_jump/jump_peak_detector.h"
#include "synthetic/synthetic_jump.h"

namespace vg {
namespace {

using test::framed;
using test::frameOf;
using test::rowAt;
using test::Values;

// One jump of a hand-built recording at 100 Hz: a one-sample push-off peak, `flight` samples
// at 0 N, and a landing that rises over `landingRise` samples to its peak.
struct SquareJump {
    int flight = 30;
    int landingRise = 1;
};

struct SquareRecording {
    double stand = 350;     // N per plate
    double peak = 900;      // N per plate, the push-off
    double landing = 1200;  // N per plate
    int plates = 2;
};

// 40 samples of standing, then per jump: push-off, flight, landing, 40 samples of standing.
// Standing is flat, so only the push-off and landing samples are local peaks.
DataFrame squareJumps(const std::vector<SquareJump>& jumps, const SquareRecording& shape = {}) {
    Values plate(40, shape.stand);
    for (const SquareJump& jump : jumps) {
        plate.push_back(shape.peak);
        plate.insert(plate.end(), static_cast<std::size_t>(jump.flight), 0.0);
        for (int k = 1; k <= jump.landingRise; ++k)
            plate.push_back(shape.landing * k / jump.landingRise);
        plate.insert(plate.end(), 40, shape.stand);
    }
    Values time(plate.size());
    for (std::size_t i = 0; i < time.size(); ++i)
        time[i] = static_cast<double>(i) / 100;
    if (shape.plates == 1)
        return framed(time, plate, std::nullopt, 100);
    return framed(time, plate, plate, 100);
}

// Start of the push-off peak of jump `index` of squareJumps (all before it of the given shape).
double pushOffTime(const std::vector<SquareJump>& jumps, std::size_t index) {
    std::size_t row = 40;
    for (std::size_t j = 0; j < index; ++j)
        row += 1 + static_cast<std::size_t>(jumps[j].flight + jumps[j].landingRise) + 40;
    return static_cast<double>(row) / 100;
}

TEST(JumpPeakDetector, FindsLocalPeaksAboveTheThresholdKeepingTheFirstOfTheHighest) {
    struct Case {
        const char* name;
        Values values;
        std::int64_t distance;
        double threshold;
        std::vector<std::size_t> peaks;
    };
    const std::vector<Case> cases = {
        {"plateau counts at its first sample", {0, 5, 5, 0}, 1, 1, {1}},
        {"ends are never peaks", {10, 0, 10}, 1, 1, {}},
        {"at the threshold is not above it", {0, 5, 0, 6, 0}, 1, 5, {3}},
        {"closer and higher replaces", {0, 5, 0, 7, 0, 6, 0}, 3, 1, {3}},
        {"closer and equal stays", {0, 7, 0, 7, 0}, 3, 1, {1}},
        {"distance counts from the replacing peak", {0, 5, 0, 7, 0, 6, 0, 0, 8, 0}, 3, 1, {3, 8}},
        {"too short to have a peak", {1, 2}, 1, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JumpPeakDetector::findPeaks(c.values, c.distance, c.threshold), c.peaks)
            << c.name;

    // Two peaks 100 samples apart with a distance of 240: only the higher one survives.
    Values apart(300, 0.0);
    apart[50] = 800;
    apart[150] = 900;
    EXPECT_EQ(JumpPeakDetector::findPeaks(apart, 240, 100), (std::vector<std::size_t>{150}));
    apart[150] = 800;
    EXPECT_EQ(JumpPeakDetector::findPeaks(apart, 240, 100), (std::vector<std::size_t>{50}));
}

TEST(JumpMath, RoundsSampleCountsHalfAwayFromZero) {
    EXPECT_EQ(roundToSampleCount(0.5 * 960), 480);
    EXPECT_EQ(roundToSampleCount(0.25 * 1001), 250);  // 250.25
    EXPECT_EQ(roundToSampleCount(2.5), 3);
    EXPECT_EQ(roundToSampleCount(-2.5), -3);
    EXPECT_EQ(roundToSampleCount(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(TrialDetection, FindsTheSingleJumpOfASyntheticRecordingAtTheStartingThreshold) {
    // 960 Hz and a 0.3 s flight: 288 samples at 0 N between push-off and landing peak.
    const auto r = synthetic::singleJump({.flightTime = 0.3}, 75, 960);
    const auto& truth = r.jumps[0];
    const DataFrame frame = frameOf(r);

    const auto pairs = detectPeaks(frame, std::nullopt, 960);
    ASSERT_TRUE(pairs.has_value());
    ASSERT_EQ(pairs->size(), 1u);
    const DetectedPeakPair& pair = pairs->front();

    // The push-off peak ends the 0.2 s rise of the propulsion, the landing peak the 0.04 s
    // landing rise.
    const std::size_t pushOff = rowAt(r, truth.takeoffTime) - std::lround(0.2 * 960);
    const std::size_t landingPeak = rowAt(r, truth.landingTime) + std::lround(0.04 * 960);
    EXPECT_EQ(pair.startTime, r.time[pushOff]);
    EXPECT_EQ(pair.endTime, r.time[landingPeak]);
    EXPECT_EQ(pair.startWindow, r.time[pushOff] - 3);
    EXPECT_EQ(pair.endWindow, r.time[landingPeak] + 1);

    // Accepted at once: 40 % of the larger plate's mean ten highest forces.
    Values plate1 = r.fp1;
    std::sort(plate1.begin(), plate1.end());
    const double topTen = std::accumulate(plate1.end() - 10, plate1.end(), 0.0) / 10;
    EXPECT_DOUBLE_EQ(pair.usedPeakHeight, 0.4 * topTen);

    const auto json = pair.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"start_time", "end_time", "start_window",
                                              "end_window", "used_peak_height"}));
    EXPECT_EQ(json["used_peak_height"], pair.usedPeakHeight);

    const auto trials = createTrialList(frame, std::nullopt, 960);
    ASSERT_TRUE(trials.has_value());
    ASSERT_EQ(trials->size(), 1u);
    const Trial& trial = trials->front();
    EXPECT_EQ(trial.peakForceTime, pair.startTime);
    EXPECT_EQ(trial.peakLandingForceTime, pair.endTime);
    EXPECT_EQ(trial.usedPeakHeight, pair.usedPeakHeight);
    // The jump lies in the first 3 s: the trial starts at the first row; it ends at the last
    // row within 1 s of the landing peak.
    EXPECT_EQ(trial.trialData.time()[0], 0);
    const auto within = static_cast<std::size_t>(
        std::upper_bound(r.time.begin(), r.time.end(), pair.endWindow) - r.time.begin());
    EXPECT_EQ(trial.trialData.length(), within);
    EXPECT_LT(within, frame.length());
    EXPECT_EQ(trial.trialData.channelAmount(), 2);
}

TEST(TrialDetection, NeedsThreeHundredNewtonsOnThePlatesWithoutAGivenThreshold) {
    // Mean of the ten highest per plate: (2 × peak + 8 × 100) / 10.
    const SquareRecording light{.stand = 100, .peak = 250, .landing = 250};
    EXPECT_FALSE(detectPeaks(squareJumps({{}}, light), std::nullopt, 100).has_value());

    const SquareRecording enough{.stand = 100, .peak = 350, .landing = 350};  // 150 + 150 N
    const auto pairs = detectPeaks(squareJumps({{}}, enough), std::nullopt, 100);
    ASSERT_TRUE(pairs.has_value());
    EXPECT_DOUBLE_EQ(pairs->front().usedPeakHeight, 60);

    // One plate carries it alone.
    const SquareRecording onePlate{.stand = 200, .peak = 700, .landing = 700, .plates = 1};
    EXPECT_TRUE(detectPeaks(squareJumps({{}}, onePlate), std::nullopt, 100).has_value());
}

TEST(TrialDetection, AGivenThresholdIsAStartingValueAboveFiftyNewtons) {
    const DataFrame jump = squareJumps({{}});  // totals: push-off 1800 N, landing 2400 N
    EXPECT_FALSE(detectPeaks(jump, 49.99, 100).has_value());
    const auto atFloor = detectPeaks(jump, 50, 100);
    ASSERT_TRUE(atFloor.has_value());
    EXPECT_EQ(atFloor->front().usedPeakHeight, 50);

    // Nothing above the threshold: no trials at once, although lower it would find the jump.
    EXPECT_FALSE(detectPeaks(jump, 3000, 100).has_value());
    EXPECT_FALSE(createTrialList(jump, 3000, 100).has_value());

    // Two tall spikes after the jump are peaks without a flight between them: the threshold
    // drops by 10 % a pass until the push-off peak (1800 N) shows.
    Values plate = squareJumps({{}}).fp1().toVector();
    plate.insert(plate.end(), {1500, 350, 350});
    plate.insert(plate.end(), 40, 350);
    plate.insert(plate.end(), {1500, 350, 350});
    Values time(plate.size());
    for (std::size_t i = 0; i < time.size(); ++i)
        time[i] = static_cast<double>(i) / 100;
    const auto lowered = detectPeaks(framed(time, plate, plate, 100), 2500, 100);
    ASSERT_TRUE(lowered.has_value());
    ASSERT_EQ(lowered->size(), 1u);
    EXPECT_EQ(lowered->front().startTime, pushOffTime({{}}, 0));
    EXPECT_EQ(lowered->front().usedPeakHeight, 2500 * 0.9 * 0.9 * 0.9 * 0.9);
}

TEST(TrialDetection, AcceptsFlightsFromATenthToNineHundredAndThreeThousandthsOfASecond) {
    struct Case {
        int flightSamples;  // at 100 Hz
        bool found;
    };
    for (const Case c : {Case{9, false}, Case{10, true}, Case{90, true}, Case{91, false}}) {
        // A landing that peaks 0.2 s after touch-down keeps the two peaks 0.25 s apart, so that
        // the shortest flights are not merged into one peak.
        const SquareJump jump{.flight = c.flightSamples, .landingRise = 20};
        const auto pairs = detectPeaks(squareJumps({jump}), std::nullopt, 100);
        EXPECT_EQ(pairs.has_value(), c.found) << c.flightSamples << " samples";
    }
}

TEST(TrialDetection, PairsMoreThanOnePointTwoFiveSecondsApartAreDroppedOrLowerTheThreshold) {
    // A long pair: 0.5 s of flight and a landing that takes 0.8 s to peak (1.3 s apart).
    const SquareJump normal{};
    const SquareJump slow{.flight = 50, .landingRise = 80};

    std::vector<SquareJump> twoOfTen(10, normal);
    twoOfTen[3] = slow;
    twoOfTen[7] = slow;
    const auto pairs = detectPeaks(squareJumps(twoOfTen), std::nullopt, 100);
    ASSERT_TRUE(pairs.has_value());
    ASSERT_EQ(pairs->size(), 8u);
    std::vector<double> starts;
    for (const auto& pair : *pairs)
        starts.push_back(pair.startTime);
    std::vector<double> expected;
    for (std::size_t j = 0; j < 10; ++j) {
        if (j != 3 && j != 7)
            expected.push_back(pushOffTime(twoOfTen, j));
    }
    EXPECT_EQ(starts, expected);
    EXPECT_EQ(pairs->front().usedPeakHeight, 0.4 * 1200);

    // Three of ten (≥ 30 %): the threshold is lowered; no lower threshold changes the pairs,
    // so the search ends below 50 N without a jump.
    std::vector<SquareJump> threeOfTen = twoOfTen;
    threeOfTen[5] = slow;
    EXPECT_FALSE(detectPeaks(squareJumps(threeOfTen), std::nullopt, 100).has_value());
    EXPECT_FALSE(detectPeaks(squareJumps({slow}), std::nullopt, 100).has_value());
}

TEST(TrialDetection, CutsEachTrialFromThreeSecondsBeforeItsPushOffToOneSecondAfterItsLanding) {
    // Two jumps well apart, the first one more than 3 s into the recording.
    const auto r = synthetic::RecordingBuilder(80, 1000, 2)
                       .stand(4.0)
                       .jump({.flightTime = 0.4})
                       .stand(6.0)
                       .jump({.flightTime = 0.5, .leftShare = 0.7})
                       .stand(2.0)
                       .build();
    const auto trials = createTrialList(frameOf(r), std::nullopt, 1000);
    ASSERT_TRUE(trials.has_value());
    ASSERT_EQ(trials->size(), 2u);
    for (std::size_t j = 0; j < 2; ++j) {
        const Trial& trial = (*trials)[j];
        const auto& truth = r.jumps[j];
        const std::size_t pushOff = rowAt(r, truth.takeoffTime) - 200;
        const std::size_t landingPeak = rowAt(r, truth.landingTime) + 40;
        EXPECT_EQ(trial.peakForceTime, r.time[pushOff]);
        EXPECT_EQ(trial.peakLandingForceTime, r.time[landingPeak]);
        // Every row of the recording inside the window, and only those.
        const DataFrame& rows = trial.trialData;
        const double from = r.time[pushOff] - 3;
        const double to = r.time[landingPeak] + 1;
        const auto first = static_cast<std::size_t>(
            std::lower_bound(r.time.begin(), r.time.end(), from) - r.time.begin());
        const auto end = static_cast<std::size_t>(
            std::upper_bound(r.time.begin(), r.time.end(), to) - r.time.begin());
        EXPECT_NEAR(static_cast<double>(first), static_cast<double>(pushOff) - 3000, 1);
        EXPECT_NEAR(static_cast<double>(end), static_cast<double>(landingPeak) + 1001, 1);
        ASSERT_EQ(rows.length(), end - first);
        EXPECT_EQ(rows.time()[0], r.time[first]);
        EXPECT_EQ(rows.fp2()->toVector(), Values(r.fp2.begin() + first, r.fp2.begin() + end));
    }
}

TEST(TrialDetection, TheLandingPeakIsTheFirstLargestPositiveForceOfTheLandingPart) {
    const Values time{0, 1, 2, 3, 4, 5, 6, 7, 8};
    const PeakPair pair{
        .startTime = 1, .endTime = 5, .startWindow = 0, .endWindow = 7, .newPeakHeight = 321};
    // The landing part starts at 1 + 0.6 × 4 = 3.4 s; the 900 N at 2 s and at 8 s lie outside.
    const Trial trial = createTrial(framed(time, {0, 800, 900, 10, 700, 700, 300, 0, 900}), pair);
    EXPECT_EQ(trial.peakLandingForceTime, 4);
    EXPECT_EQ(trial.peakForceTime, 1);
    EXPECT_EQ(trial.usedPeakHeight, 321);
    EXPECT_EQ(trial.trialData.length(), 8u);

    // No positive force in the landing part: the second peak's time.
    const Trial flat = createTrial(framed(time, {0, 800, 900, 0, 0, -3, 0, 0, 0}), pair);
    EXPECT_EQ(flat.peakLandingForceTime, 5);
}

TEST(TrialDetection, TrialRowsIncludeBothWindowEndsAndKeepPlateTwoOnlyWhenItHoldsData) {
    const Values time{0.0, 0.5, 1.0, 1.5, 2.0};
    const PeakPair window{.startTime = 0.5, .endTime = 1.5, .startWindow = 0.5, .endWindow = 1.5};

    const DataFrame twoPlates =
        filterDataForPeak(framed(time, {1, 2, 3, 4, 5}, Values{10, 20, 30, 40, 50}), window);
    EXPECT_EQ(twoPlates.time().toVector(), (Values{0.5, 1.0, 1.5}));
    EXPECT_EQ(twoPlates.totalForce().toVector(), (Values{22, 33, 44}));
    ASSERT_TRUE(twoPlates.fp2().has_value());
    EXPECT_EQ(twoPlates.fp2()->toVector(), (Values{20, 30, 40}));

    EXPECT_FALSE(filterDataForPeak(framed(time, {1, 2, 3, 4, 5}), window).fp2().has_value());
    EXPECT_FALSE(
        filterDataForPeak(framed(time, {1, 2, 3, 4, 5}, Values{}), window).fp2().has_value());
    const DataFrame integrated =
        framed(time, {1, 2, 3, 4, 5}).copyWith({.velocity = Values{1, 2, 3, 4, 5}});
    EXPECT_FALSE(filterDataForPeak(integrated, window).velocity().has_value());
}

TEST(TrialDetection, TrialHasATextAndAJsonForm) {
    const Trial trial{framed({1.0, 1.001, 1.002}, {5, 6, 7}), 1.2345, 2, 500};
    EXPECT_EQ(trial.toString(),
              "Trial(trialData: 3, peakForceTime: 1.23, peakLandingForceTime: 2.00)");
    const auto json = trial.toJson();
    EXPECT_EQ(json.size(), 3u);
    EXPECT_EQ(json.begin().key(), "trial_data");
    EXPECT_EQ(json["trial_data"], trial.trialData.toJson());
    EXPECT_EQ(json["peak_force_time"], 1.2345);
    EXPECT_EQ(json["peak_landing_force_time"], 2.0);
}

TEST(TrialDetection, MalformedRecordingsGiveNoTrials) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(createTrialList(DataFrame::empty(), std::nullopt, 960).has_value());
    EXPECT_FALSE(createTrialList(DataFrame::empty(), 500, 960).has_value());
    EXPECT_FALSE(createTrialList(framed({0}, {2000}), std::nullopt, 1000).has_value());
    EXPECT_FALSE(createTrialList(framed({0, 0.001}, {2000, 0}), 100, 1000).has_value());
    EXPECT_FALSE(detectPeaks(squareJumps({{}}), nan, 100).has_value());
    EXPECT_FALSE(
        detectPeaks(squareJumps({{}}), std::numeric_limits<double>::infinity(), 100).has_value());

    // A broken sample makes the starting threshold unknowable; a given threshold still finds
    // the jump around it.
    Values plate = squareJumps({{}}).fp1().toVector();
    plate[10] = nan;
    Values time(plate.size());
    for (std::size_t i = 0; i < time.size(); ++i)
        time[i] = static_cast<double>(i) / 100;
    const DataFrame broken = framed(time, plate, plate, 100);
    EXPECT_FALSE(detectPeaks(broken, std::nullopt, 100).has_value());
    const auto given = detectPeaks(broken, 500, 100);
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->size(), 1u);

    // A sample rate that is not a number accepts no flight.
    EXPECT_FALSE(detectPeaks(squareJumps({{}}), std::nullopt, nan).has_value());
}

}  // namespace
}  // namespace vg
