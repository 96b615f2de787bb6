/*
 * Runs the isometric analysis on synthetic pull recordings and compares the resulting JSON with
 * force, rate and impulse values asked of the PullShape that built each recording. The local
 * analyse helper turns a recording into the call's arguments, and expectReadableTrial holds a
 * trial to the layout its reader depends on. The parameterised tests put the same shapes through
 * the advanced and the basic analysis; the others cover stance, several trials, unfinished pulls,
 * low sample rates, channel mismatches and NaN. The last test works below the JSON, on the
 * separate finding and analysing steps.
 */
#include "analysis/isometric/isometric_analysis_full.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/isometric/isometric_trial_flow.h"
#include "core/debug_log.h"
#include "core/errors.h"
#include "support/keys.h"
#include "synthetic/synthetic_pull.h"

namespace vg {
namespace {

using test::keysOf;
using Json = nlohmann::ordered_json;
using synthetic::PullRecording;
using synthetic::PullRecordingBuilder;
using synthetic::PullShape;

// At this rate 50 ms is 48 samples and 100 ms is 96. The literal sample counts 95 and 96 in the
// advanced test depend on it, so they must change along with it.
constexpr double kIsometricAnalysisFullRate = 960;
// Tied to kThreshold, which has to follow any change made here.
constexpr double kMinFrc = 20;
constexpr double kThreshold = 19.7;  // what the trial finder makes of kMinFrc

// An empty channel2 marks a one-channel recording and is passed on as no channel at all. The spans
// only view the recording's vectors, so the recording has to outlive the call.
Json analyse(const PullRecording& recording, bool advanced, double minFrc = kMinFrc) {
    std::optional<std::span<const double>> channel2;
    if (!recording.channel2.empty())
        channel2 = recording.channel2;
    return IsometricAnalysisFull::analyse(recording.channel1, channel2, advanced, minFrc,
                                          recording.sampleRate);
}

// What the isometric trial reader relies on: the trial's numbers, a stance text, and channel
// maps whose metrics are numbers or null, with a boolean sign flag and a force series.
void expectReadableTrial(const Json& trial) {
    // Comparing vectors makes this sensitive to order as well as to missing or extra keys.
    EXPECT_EQ(keysOf(trial), (std::vector<std::string>{"sample_rate", "cha1_metrics",
                                                       "cha2_metrics", "total_metrics", "end_time",
                                                       "start_time", "is_still_active", "stance"}));
    EXPECT_TRUE(trial["sample_rate"].is_number());
    EXPECT_TRUE(trial["start_time"].is_number());
    EXPECT_TRUE(trial["end_time"].is_number());
    EXPECT_TRUE(trial["is_still_active"].is_boolean());
    const std::string stance = trial["stance"].get<std::string>();
    EXPECT_TRUE(stance == "DUAL" || stance == "LEFT" || stance == "RIGHT") << stance;
    // Channel 1 must be an object, while the other two maps may be null. A failed ASSERT leaves
    // only this helper, so the calling test carries on after it.
    ASSERT_TRUE(trial["cha1_metrics"].is_object());
    for (const char* key : {"cha1_metrics", "cha2_metrics", "total_metrics"}) {
        const Json& channel = trial[key];
        if (channel.is_null())
            continue;
        ASSERT_TRUE(channel.is_object()) << key;
        for (const auto& item : channel.items()) {
            // Two keys are exceptions to the rule that a metric is a number or null: the sign flag
            // is a boolean and "data" is an object holding series.
            if (item.key() == "force_is_negative")
                EXPECT_TRUE(item.value().is_boolean());
            else if (item.key() == "data")
                EXPECT_TRUE(item.value()["force_filtered"].is_array());
            else
                EXPECT_TRUE(item.value().is_number() || item.value().is_null()) << item.key();
        }
    }
}

struct PullCase {
    const char* name;
    int channels;
    // Signed force in newtons at the top of the pull; a negative value stands for a push or
    // squeeze.
    double plateau;
    // Fraction of the force on channel 1, with the remainder on channel 2. One-channel cases use
    // 1.0 because that channel carries everything.
    double leftShare;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as PullCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const PullCase& c, std::ostream* os) {
    *os << c.name;
}

class SyntheticPulls : public testing::TestWithParam<PullCase> {
  protected:
    // The pull lasts from 2.0 s to 4.8 s of an 8 s recording. That leaves room for the one-second
    // lead-in before it and for the force to return to rest after it.
    PullShape shape() const {
        PullShape shape;
        shape.start = 2.0;
        shape.rise = 0.4;
        shape.hold = 2.0;
        shape.fall = 0.4;
        shape.plateau = GetParam().plateau;
        shape.leftShare = GetParam().leftShare;
        return shape;
    }
    PullRecording recording() const {
        return PullRecordingBuilder(kIsometricAnalysisFullRate, 8.0, GetParam().channels)
            .pull(shape())
            .build();
    }
};

TEST_P(SyntheticPulls, AdvancedTrialMatchesTheShape) {
    const PullShape pull = shape();
    // Metrics are reported as magnitudes and the direction only as a flag, so expected values use
    // absolute forces throughout.
    const double magnitude = std::abs(pull.plateau);
    const Json result = analyse(recording(), true);
    ASSERT_EQ(result["trials"].size(), 1u);
    const Json& trial = result["trials"][0];
    expectReadableTrial(trial);

    // The window opens a second before the first sample at 19.7 N (the 20 N minimum less the
    // margin) and closes at the first sample below it.
    const double up = pull.timeForceExceeds(kThreshold);
    // Rise and fall last equally long, so the force drops below the threshold as long before the
    // end as it took to climb past it after the start.
    const double down = pull.end() - (up - pull.start);
    // The tolerance is one sample, about 1.04 ms, because a crossing can only be seen at a sample.
    EXPECT_NEAR(trial["start_time"].get<double>(), up - 1.0, 1.0 / kIsometricAnalysisFullRate);
    EXPECT_NEAR(trial["end_time"].get<double>(), down, 1.0 / kIsometricAnalysisFullRate);
    EXPECT_FALSE(trial["is_still_active"].get<bool>());
    EXPECT_EQ(trial["sample_rate"].get<double>(), kIsometricAnalysisFullRate);

    const Json& total = trial["total_metrics"];
    // Onset: the first of 50 ms above 350 N/s, found on the smoothed slice.
    const double onset = trial["start_time"].get<double>() + total["dt_onset"].get<double>();
    EXPECT_NEAR(onset, pull.timeRateExceeds(350), 3.0 / kIsometricAnalysisFullRate);
    EXPECT_NEAR(total["force_peak"].get<double>(), magnitude, 5e-4 * magnitude);
    EXPECT_NEAR(total["rfd_max"].get<double>(), std::abs(pull.maxRate()), 1e-3 * magnitude);
    // This offset counts from the onset, not from the window's start. The rate is steepest halfway
    // up the rise, at 2.0 + 0.4 / 2 = 2.2 s.
    const double rfdPeakTime = onset + total["dt_onset_to_peak_rfd"].get<double>();
    EXPECT_NEAR(rfdPeakTime, pull.start + pull.rise / 2, 3.0 / kIsometricAnalysisFullRate);

    // 100 ms after onset: 96 samples at 960 Hz; the impulse covers the 95 intervals before.
    const double at100 = onset + 96 / kIsometricAnalysisFullRate;
    EXPECT_NEAR(total["force_100ms"].get<double>(), std::abs(pull.force(at100)), 0.5);
    // The 100 ms rate is the mean slope from the onset, not the slope at that instant: the gain in
    // force divided by 0.1 s.
    EXPECT_NEAR(total["rfd_100ms"].get<double>(),
                (std::abs(pull.force(at100)) - std::abs(pull.force(onset))) / 0.1, 5.0);
    // The tolerance comes to 5e-5 of the magnitude, or 0.05 N·s for the 1000 N pull.
    EXPECT_NEAR(total["impulse_100ms"].get<double>(),
                std::abs(pull.impulse(onset, onset + 95 / kIsometricAnalysisFullRate)),
                0.005 * magnitude * 0.01);
    EXPECT_EQ(total["force_is_negative"].get<bool>(), pull.plateau < 0);
    EXPECT_EQ(total["baseline_offset_force"].get<double>(), 0.0);

    // With one channel there are no sides to compare, so the side values are null, the stance
    // falls back to DUAL and the remaining checks are skipped.
    if (GetParam().channels == 1) {
        EXPECT_TRUE(trial["cha2_metrics"].is_null());
        EXPECT_EQ(trial["stance"], "DUAL");
        EXPECT_EQ(trial["total_metrics"], trial["cha1_metrics"]);  // the sum is channel 1
        EXPECT_TRUE(total["force_peak_left"].is_null());
        return;
    }
    const double share = pull.leftShare;
    EXPECT_NEAR(total["force_peak_left"].get<double>(), share * magnitude, 5e-4 * magnitude);
    EXPECT_NEAR(total["force_peak_right"].get<double>(), (1 - share) * magnitude, 5e-4 * magnitude);
    // With left and right as shares of the total, (left - right) / (left + right) reduces to 2 ·
    // share - 1. A share of 0.7 gives 40 and 0.45 gives -10, so a positive index means the left is
    // stronger. Both channels follow one shape, which makes the index the same at every time
    // point.
    for (const char* key : {"force_peak_symmetry_index", "force_at_max_rfd_symmetry_index",
                            "force_50ms_symmetry_index", "force_250ms_symmetry_index"})
        EXPECT_NEAR(total[key].get<double>(), (2 * share - 1) * 100, 1e-9) << key;
    EXPECT_NEAR(trial["cha1_metrics"]["force_peak"].get<double>(), share * magnitude,
                5e-4 * magnitude);
    EXPECT_NEAR(trial["cha2_metrics"]["force_peak"].get<double>(), (1 - share) * magnitude,
                5e-4 * magnitude);
    EXPECT_EQ(trial["cha1_metrics"]["force_is_negative"].get<bool>(), pull.plateau < 0);
}

TEST_P(SyntheticPulls, BasicTrialMatchesTheShape) {
    const PullShape pull = shape();
    const double magnitude = std::abs(pull.plateau);
    const Json result = analyse(recording(), false);
    ASSERT_EQ(result["trials"].size(), 1u);
    const Json& trial = result["trials"][0];
    expectReadableTrial(trial);
    const Json& total = trial["total_metrics"];

    // The moving average (0.1 s either side) lifts the force above the minimum at most a
    // window's half-width before the raw force does.
    const double onset = trial["start_time"].get<double>() + total["dt_onset"].get<double>();
    // Onset in the basic analysis is judged against the full 20 N, not against the lower threshold
    // that delimits the trial.
    const double rawOnset = pull.timeForceExceeds(kMinFrc);
    EXPECT_LE(onset, rawOnset + 1.0 / kIsometricAnalysisFullRate);
    EXPECT_GE(onset, rawOnset - 0.1 - 1.0 / kIsometricAnalysisFullRate);
    EXPECT_GT(total["force_onset"].get<double>(), kMinFrc);
    // The averaging window spans 0.2 s and the plateau 2 s, so some windows hold nothing but
    // plateau samples. Their mean is the plateau itself, which allows a tolerance close to
    // rounding error.
    EXPECT_NEAR(total["force_peak"].get<double>(), magnitude, 1e-9 * magnitude);
    // The basic analysis computes no rates and no values at fixed times. Those keys stay present
    // as null, and the rate series is empty.
    EXPECT_TRUE(total["rfd_max"].is_null());
    EXPECT_TRUE(total["force_100ms"].is_null());
    EXPECT_TRUE(total["data"]["rfd_filtered"].empty());
    EXPECT_EQ(total["force_is_negative"].get<bool>(), pull.plateau < 0);
    if (GetParam().channels == 2) {
        EXPECT_NEAR(total["force_peak_left"].get<double>(), pull.leftShare * magnitude, 1e-6);
        // The peaks of both sides are filled in here, but the index derived from them is left to
        // the advanced analysis.
        EXPECT_TRUE(total["force_peak_symmetry_index"].is_null());
    } else {
        EXPECT_TRUE(trial["cha2_metrics"].is_null());
    }
}

INSTANTIATE_TEST_SUITE_P(Isometric, SyntheticPulls,
                         testing::Values(PullCase{"OneChannelPull", 1, 1000, 1.0},
                                         PullCase{"TwoChannelPull", 2, 1000, 0.7},
                                         PullCase{"GroinSqueeze", 2, -800, 0.45},
                                         PullCase{"OneChannelPush", 1, -600, 1.0}),
                         [](const testing::TestParamInfo<PullCase>& info) {
                             // The returned text becomes the last part of the test's name, so case
                             // names must be unique and free of spaces and punctuation.
                             return std::string(info.param.name);
                         });

// A side counts as loaded when its peak exceeds a fifth of the total peak, and the stance is LEFT
// or RIGHT only when exactly one side does. For 90 / 10 of 100 the limit is 20, so only the left
// passes. For 20 / 20 neither passes, which gives DUAL just as both passing does.
TEST(IsometricTrialStance, ChannelPeaksAgainstAFifthOfTheTotal) {
    struct Case {
        double left, right, total;
        Stance expected;
    };
    const Case cases[] = {
        {90, 10, 100, Stance::LEFT},  {10, 90, 100, Stance::RIGHT}, {50, 50, 100, Stance::DUAL},
        {20, 50, 100, Stance::RIGHT},  // exactly the limit does not exceed it
        {20, 20, 100, Stance::DUAL},  {0, 0, 0, Stance::DUAL},
    };
    for (const Case& c : cases) {
        IsometricTrialChannelResult left, right, total;
        left.forcePeak = c.left;
        right.forcePeak = c.right;
        total.forcePeak = c.total;
        EXPECT_EQ(IsometricTrialResult::stanceOf(&left, &right, &total), c.expected)
            << c.left << "/" << c.right;
        // Without a second channel or a total there is nothing to compare, so the stance is DUAL
        // whatever the left peak is.
        EXPECT_EQ(IsometricTrialResult::stanceOf(&left, nullptr, &total), Stance::DUAL);
        EXPECT_EQ(IsometricTrialResult::stanceOf(&left, &right, nullptr), Stance::DUAL);
    }
}

TEST(IsometricAnalysisFull, FivePullsOnTwoChannelsGiveFiveTrialsInOrder) {
    PullRecordingBuilder builder(kIsometricAnalysisFullRate, 60.0, 2);
    // Set against the limit of a fifth, 0.9 of 800 N leaves the right 80 N under a limit of 160 N,
    // hence LEFT. A share of 0.6 leaves the right 40 percent, hence DUAL.
    const double shares[] = {0.5, 0.9, 0.1, 0.6, 0.95};
    for (int i = 0; i < 5; ++i) {
        PullShape shape;
        shape.start = 4.0 + 11.0 * i;
        shape.plateau = 700 + 100 * i;
        shape.leftShare = shares[i];
        builder.pull(shape);
    }
    const PullRecording recording = builder.noise(1.5).build();
    // The capture has to exist before the analysis runs, as the timing lines are written during
    // that call.
    DebugLog::Capture log;
    const Json result = analyse(recording, true);
    ASSERT_EQ(result["trials"].size(), 5u);
    const char* stances[] = {"DUAL", "LEFT", "RIGHT", "DUAL", "LEFT"};
    for (std::size_t i = 0; i < 5; ++i) {
        const Json& trial = result["trials"][i];
        expectReadableTrial(trial);
        EXPECT_EQ(trial["stance"], stances[i]) << i;
        // Pulls start at 4 + 11i seconds and the window opens one second earlier. The 0.05 s
        // allows for the climb to the threshold and for noise.
        EXPECT_NEAR(trial["start_time"].get<double>(), 3.0 + 11.0 * i, 0.05) << i;
        EXPECT_NEAR(trial["total_metrics"]["force_peak"].get<double>(), 700 + 100 * i, 5) << i;
    }
    EXPECT_TRUE(log.contains("Finding trials took: "));
    EXPECT_TRUE(log.contains("Analysing trials took: "));
    // Only the ending is compared, because the measured time differs from run to run.
    EXPECT_TRUE(log.lines().back().ends_with(" ms"));
}

TEST(IsometricAnalysisFull, ARecordingThatEndsMidPullLeavesTheLastTrialActive) {
    PullShape shape;
    shape.start = 2.0;
    // A hold of 10 s outlasts the 5 s recording, so the force never comes back down before the
    // samples end.
    shape.hold = 10.0;
    const PullRecording recording =
        PullRecordingBuilder(kIsometricAnalysisFullRate, 5.0, 1).pull(shape).build();
    for (bool advanced : {true, false}) {
        const Json result = analyse(recording, advanced);
        ASSERT_EQ(result["trials"].size(), 1u);
        const Json& trial = result["trials"][0];
        EXPECT_TRUE(trial["is_still_active"].get<bool>());
        // With no closing sample to find, the trial ends where the recording does.
        EXPECT_DOUBLE_EQ(trial["end_time"].get<double>(), recording.duration());
        // No lead-in for a trial that is still going.
        EXPECT_NEAR(trial["start_time"].get<double>(), shape.timeForceExceeds(kThreshold),
                    1.0 / kIsometricAnalysisFullRate);
    }
}

TEST(IsometricAnalysisFull, NoTrialsStillCarriesTheMinimumForceAsGiven) {
    const PullRecording quiet =
        PullRecordingBuilder(kIsometricAnalysisFullRate, 5.0, 2).noise(2.0).build();
    for (bool advanced : {true, false}) {
        // Comparing the dumped text pins the key order and the number format too: the integer 5 is
        // passed as a double and printed as 5.0. The value is the caller's minimum, not the
        // threshold reduced by the margin.
        EXPECT_EQ(analyse(quiet, advanced, 5).dump(), R"({"trials":[],"min_frc":5.0})");
        // Without a trial a low sample rate is never checked.
        EXPECT_EQ(
            IsometricAnalysisFull::analyse(quiet.channel1, quiet.channel2, advanced, 12.5, 100)
                .dump(),
            R"({"trials":[],"min_frc":12.5})");
        // An empty recording is a valid input and gives the same result as a quiet one.
        EXPECT_EQ(IsometricAnalysisFull::analyse({}, std::nullopt, advanced, 30,
                                                 kIsometricAnalysisFullRate)
                      .dump(),
                  R"({"trials":[],"min_frc":30.0})");
    }
}

TEST(IsometricAnalysisFull, SampleRatesBelow480HertzEndTheAnalysisOfARecordingWithATrial) {
    PullShape shape;
    // 479 Hz, and 20 Hz, where trial slices are too short for the Savitzky-Golay window.
    for (double rate : {479.0, 20.0}) {
        const PullRecording recording = PullRecordingBuilder(rate, 8.0, 2).pull(shape).build();
        for (bool advanced : {true, false}) {
            // Caught by hand instead of with EXPECT_THROW so that the message can be compared as
            // well. The rate 479 lies just under the limit, and both analyses must refuse it.
            try {
                analyse(recording, advanced);
                FAIL() << rate << " Hz accepted";
            } catch (const ArgumentError& e) {
                EXPECT_STREQ(e.what(), "Sample rate must be at least 480.0 Hz");
            }
        }
    }
}

TEST(IsometricAnalysisFull, SecondChannelIsOptionalButMustMatchWhenGiven) {
    PullShape shape;
    const PullRecording one =
        PullRecordingBuilder(kIsometricAnalysisFullRate, 8.0, 1).pull(shape).build();
    const std::vector<double> none;
    // A channel that is given but empty must behave exactly like one that is not given.
    const Json withEmpty = IsometricAnalysisFull::analyse(one.channel1, none, true, kMinFrc,
                                                          kIsometricAnalysisFullRate);
    EXPECT_EQ(withEmpty, analyse(one, true));
    EXPECT_TRUE(withEmpty["trials"][0]["cha2_metrics"].is_null());

    // A single missing sample is enough for rejection, because the channels are added sample by
    // sample.
    const std::vector<double> shorter(one.size() - 1, 0.0);
    EXPECT_THROW(IsometricAnalysisFull::analyse(one.channel1, shorter, true, kMinFrc,
                                                kIsometricAnalysisFullRate),
                 ArgumentError);
}

TEST(IsometricAnalysisFull, NotANumberSamplesNeverBreakTheAnalysis) {
    PullShape shape;
    PullRecording recording =
        PullRecordingBuilder(kIsometricAnalysisFullRate, 8.0, 2).pull(shape).build();
    // Sample 2900 lies at about 3.02 s and sample 300 at about 0.31 s. The first must not split
    // the trial in two, and the second must not open a trial of its own.
    recording.channel1[2900] = std::nan("");  // on the plateau
    recording.channel2[300] = std::nan("");   // a lone bad sample at rest
    for (bool advanced : {true, false}) {
        const Json result = analyse(recording, advanced);
        ASSERT_EQ(result["trials"].size(), 1u);
        expectReadableTrial(result["trials"][0]);
        // The JSON library writes NaN as null, so NaN metrics can still be serialised.
        EXPECT_NO_THROW(static_cast<void>(result.dump()));
    }

    const std::vector<double> broken(3000, std::nan(""));
    for (bool advanced : {true, false}) {
        const Json result = IsometricAnalysisFull::analyse(broken, broken, advanced, kMinFrc,
                                                           kIsometricAnalysisFullRate);
        // NaN throughout yields one trial that stays open to the end, not an empty list.
        ASSERT_EQ(result["trials"].size(), 1u);
        EXPECT_TRUE(result["trials"][0]["is_still_active"].get<bool>());
    }
}

TEST(IsometricTrialFlow, RawTrialsAreSmoothedSlicesOfEveryChannel) {
    PullShape shape;
    shape.leftShare = 0.25;
    const PullRecording recording =
        PullRecordingBuilder(kIsometricAnalysisFullRate, 8.0, 2).pull(shape).build();
    const auto advanced =
        findRawTrials(recording.channel1, recording.channel2, kIsometricAnalysisFullRate, kMinFrc);
    const auto basic = findRawTrialsBasic(recording.channel1, recording.channel2,
                                          kIsometricAnalysisFullRate, kMinFrc);
    ASSERT_EQ(advanced.size(), 1u);
    ASSERT_EQ(basic.size(), 1u);
    for (const RawTrial* raw : {&advanced[0], &basic[0]}) {
        // Times are sample indices divided by the rate, so multiplying back can land just below a
        // whole number. Rounding recovers the index where truncation could lose one.
        const auto from =
            static_cast<std::size_t>(std::llround(raw->startTime * kIsometricAnalysisFullRate));
        const auto to =
            static_cast<std::size_t>(std::llround(raw->endTime * kIsometricAnalysisFullRate));
        // The end index is exclusive, so a slice holds exactly to - from samples, and every
        // channel is cut to the same range.
        ASSERT_EQ(raw->channel1.size(), to - from);
        // Stops the test before the optional is dereferenced.
        ASSERT_TRUE(raw->channel2);
        ASSERT_EQ(raw->channel2->size(), to - from);
        ASSERT_EQ(raw->total.size(), to - from);
        // Both filters are linear: the smoothed total is the sum of the smoothed channels.
        for (std::size_t i = 0; i < raw->total.size(); i += 97)
            EXPECT_NEAR(raw->total[i], raw->channel1[i] + (*raw->channel2)[i], 1e-9);
    }
    // The basic half-width is 0.1 s: the plateau's first smoothed sample at full force lies
    // 96 samples after the raw one.
    const IsometricDatasetResults results =
        analyseTrialsBasic(basic, kIsometricAnalysisFullRate, kMinFrc);
    ASSERT_EQ(results.trials.size(), 1u);
    // The analysing step leaves this unset even though it was handed a minimum force.
    EXPECT_FALSE(results.minFrc);
    // A share of 0.25 puts a quarter on the left and three quarters on the right, both above a
    // fifth.
    EXPECT_EQ(results.trials[0].stance, Stance::DUAL);
    // The slices came from a 960 Hz recording, so the refusal depends on the rate passed to this
    // step and not on the data.
    EXPECT_THROW(analyseTrials(advanced, 400, kMinFrc), ArgumentError);
}

}  // namespace
}  // namespace vg
