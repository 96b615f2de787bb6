// Trials read from the maps the isometric analysis really writes.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <span>

#include "analysis/isometric/isometric_analysis_full.h"
#include "core/debug_log.h"
#include "core/isometric_trial.h"
#include "isometric_test_support.h"
#include "synthetic/synthetic_pull.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;
using synthetic::PullRecording;
using synthetic::PullRecordingBuilder;
using synthetic::PullShape;

// Both the recordings and the expected sample rate of each trial use this value.
constexpr double kRate = 960;
const ResultTrial::Date kIsometricAnalysisMapDate{std::chrono::milliseconds(1'700'000'000'000)};

std::vector<IsometricTrial> readTrials(const PullRecording& recording, bool advanced) {
    // This stays empty for a one-channel recording, so the analysis is told that there is no
    // second channel and is not handed an empty one. The span only views the recording, which
    // outlives the call.
    std::optional<std::span<const double>> channel2;
    if (!recording.channel2.empty())
        channel2 = recording.channel2;
    DebugLog::Capture quiet;  // the analysis logs its timings
    const Json map = IsometricAnalysisFull::analyse(recording.channel1, channel2, advanced, 20,
                                                    recording.sampleRate);
    std::vector<IsometricTrial> trials;
    std::int64_t index = 0;
    // Trials are numbered from zero in the order of the map.
    for (const Json& entry : map.at("trials"))
        trials.push_back(
            IsometricTrial::fromJson(kIsometricAnalysisMapDate, DeviceType::plate, entry, index++));
    return trials;
}

// Builds nine seconds with pulls starting at 1 s and 5 s. The second is a copy of the first with a
// new start and plateau, so it keeps the left share of 0.6.
PullRecording twoPulls(int channels) {
    PullShape first;
    first.start = 1.0;
    first.plateau = 1200;
    first.leftShare = 0.6;
    PullShape second = first;
    second.start = 5.0;
    second.plateau = 800;
    return PullRecordingBuilder(kRate, 9.0, channels).pull(first).pull(second).noise(1.0).build();
}

TEST(IsometricAnalysisMap, TwoChannelTrialsReadIntoRecords) {
    test::loadEnglishIsometricDefinitions();
    auto trials = readTrials(twoPulls(2), true);
    // A wrong count ends the test here, before the loop ties each index to a plateau.
    ASSERT_EQ(trials.size(), 2u);
    for (std::size_t i = 0; i < trials.size(); ++i) {
        IsometricTrial& trial = trials[i];
        const double plateau = i == 0 ? 1200 : 800;
        EXPECT_EQ(trial.trialIndex, static_cast<std::int64_t>(i));
        EXPECT_EQ(trial.sampleRate, kRate);
        EXPECT_LT(trial.startTime, trial.endTime);
        EXPECT_EQ(trial.stance, Stance::DUAL);
        ASSERT_TRUE(trial.cha2Metrics);
        EXPECT_FALSE(trial.totalMetrics.isSingleChannel());
        EXPECT_FALSE(trial.isBasic());
        // The 2 percent margin leaves room for the added noise: 24 N for the first pull and 16 N
        // for the second.
        EXPECT_NEAR(trial.peakForce(), plateau, plateau * 0.02);
        ASSERT_TRUE(trial.symmetryPercentageLeft());
        // The left share of 0.6 should return as about 60 percent.
        EXPECT_NEAR(*trial.symmetryPercentageLeft(), 60, 1);

        // The three filtered series fit together as raw data.
        const auto raw = trial.rawData();
        ASSERT_NE(raw, nullptr);
        EXPECT_GT(raw->sampleCount(), 0u);
        ASSERT_TRUE(raw->fp2());

        // With a body weight the variants appear, sides split it in half.
        trial.chosenMetrics().setSystemWeight(700);
        const double left = *trial.totalMetrics.metric("force_peak_left").rawValue;
        // Half of 700 N is 350 N, and that is what a side loses.
        EXPECT_DOUBLE_EQ(*trial.totalMetrics.fPeakLeftNet().rawValue, left - 350);
        // 119 is the full listing of 142 places without the 23 torque metrics.
        EXPECT_EQ(trial.totalMetrics.getAllMetrics().size(), 119u);

        // The stored form reads back to the same stored form.
        const Json stored = trial.toJson();
        // Stored forms are compared with each other because storing rounds the metric values, so
        // the trial in memory may hold more digits.
        EXPECT_EQ(IsometricTrial::fromJson(kIsometricAnalysisMapDate, DeviceType::plate, stored,
                                           trial.trialIndex)
                      .toJson(),
                  stored);
    }
}

TEST(IsometricAnalysisMap, OneChannelBasicTrialsReadIntoRecords) {
    test::loadEnglishIsometricDefinitions();
    const auto trials = readTrials(twoPulls(1), false);
    ASSERT_EQ(trials.size(), 2u);
    for (const IsometricTrial& trial : trials) {
        EXPECT_FALSE(trial.cha2Metrics);
        EXPECT_TRUE(trial.totalMetrics.isSingleChannel());
        EXPECT_TRUE(trial.isBasic());
        EXPECT_GT(trial.peakForce(), 0);
        // The basic analysis yields no maximum RFD, yet the peak force and the raw data must still
        // be there.
        EXPECT_FALSE(trial.maxRfd());
        // Symmetry needs two sides, so one channel gives none.
        EXPECT_FALSE(trial.symmetryPercentageLeft());
        const auto raw = trial.rawData();
        ASSERT_NE(raw, nullptr);
        EXPECT_FALSE(raw->fp2());
    }
}

}  // namespace
}  // namespace vg
