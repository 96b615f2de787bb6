/*
 * Checks the basic analysis of a force channel, which takes its onset from the samples above a
 * minimum force, and the JSON written from a channel result. Most expectations rest on the trace
 * from pull(), whose onset, peak and side shares can be worked out by hand. The JSON test compares
 * the written keys with kChannelKeys, uses kBasicValues to decide which must hold a value, then
 * runs the advanced analysis on the same trace. Each call builds its own analyser, so no test
 * relies on another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/isometric/isometric_trial_analyser.h"
#include "analysis/isometric/isometric_trial_channel_result.h"
#include "core/errors.h"
#include "support/keys.h"

namespace vg {
namespace {

using test::keysOf;

// One sample per millisecond, so sample 104 reads as 0.104 s. The analyser throws below 480 Hz.
constexpr double kIsometricBasicAnalysisRate = 1000;

// The keys of a channel map, in the order they are written.
const std::vector<std::string> kChannelKeys = {"dt_onset",
                                               "dt_onset_to_peak_force",
                                               "dt_onset_to_force_end_of_rise",
                                               "dt_onset_to_peak_rfd",
                                               "force_onset",
                                               "force_end_of_rise",
                                               "force_peak",
                                               "force_peak_left",
                                               "force_peak_right",
                                               "force_50ms",
                                               "force_100ms",
                                               "force_150ms",
                                               "force_200ms",
                                               "force_250ms",
                                               "force_50ms_left",
                                               "force_50ms_right",
                                               "force_100ms_left",
                                               "force_100ms_right",
                                               "force_150ms_left",
                                               "force_150ms_right",
                                               "force_200ms_left",
                                               "force_200ms_right",
                                               "force_250ms_left",
                                               "force_250ms_right",
                                               "force_at_max_rfd",
                                               "force_at_max_rfd_left",
                                               "force_at_max_rfd_right",
                                               "force_peak_symmetry_index",
                                               "force_at_max_rfd_symmetry_index",
                                               "force_50ms_symmetry_index",
                                               "force_100ms_symmetry_index",
                                               "force_150ms_symmetry_index",
                                               "force_200ms_symmetry_index",
                                               "force_250ms_symmetry_index",
                                               "force_is_negative",
                                               "rfd_max",
                                               "rfd_50ms",
                                               "rfd_100ms",
                                               "rfd_150ms",
                                               "rfd_200ms",
                                               "rfd_250ms",
                                               "impulse_50ms",
                                               "impulse_100ms",
                                               "impulse_150ms",
                                               "impulse_200ms",
                                               "impulse_250ms",
                                               "impulse_rfd_max",
                                               "impulse_rfd",
                                               "steadiness_rsme_force",
                                               "steadiness_rsme_rfd",
                                               "baseline_offset_force",
                                               "data"};

// The keys that carry values in a basic result of a two-channel total.
const std::vector<std::string> kBasicValues = {
    "dt_onset",          "dt_onset_to_peak_force", "force_onset",
    "force_peak",        "force_peak_left",        "force_peak_right",
    "force_is_negative", "baseline_offset_force",  "data"};

std::vector<double> pull() {
    // Rest at 2 N, up to a 600 N peak at sample 200, back down.
    std::vector<double> force(400, 2.0);
    // The slope is 6 N per sample on both sides: sample 101 gives 6 N, 200 gives 600 N and 299
    // gives 6 N again. Sample 100 comes out as 0 N and is replaced after the loop.
    for (int i = 100; i < 300; ++i)
        force[i] = 600.0 - 6.0 * std::abs(i - 200);
    // With a 20 N minimum, an at-or-above comparison would put the onset here, at 0.1 s, so this
    // sample pins the comparison as strict.
    force[100] = 20.0;  // exactly the minimum force: not an onset
    return force;
}

TEST(IsometricBasicAnalysis, OnsetIsTheFirstSampleAboveTheMinimumForce) {
    const auto result =
        IsometricTrialAnalyser().analyzeSingleChannelBasic(pull(), 20, kIsometricBasicAnalysisRate);
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->dtOnset, 0.104);  // 6, 12, 18, then 24 N
    EXPECT_DOUBLE_EQ(result->forceOnset, 24);
    EXPECT_DOUBLE_EQ(result->forcePeak, 600);
    // Counted from the onset, not from the start of the trace: sample 200 less sample 104.
    EXPECT_DOUBLE_EQ(result->dtOnsetToPeakForce, 0.096);
    EXPECT_FALSE(result->forceIsNegative);
    // The trace comes back sample for sample, with the 2 N rest level still in it.
    EXPECT_EQ(result->forceFiltered, pull());
    EXPECT_TRUE(result->rfdFiltered.empty());
    // These fields are tested for presence, not value, so even a stored 0 would fail: basic mode
    // has to leave them unset.
    EXPECT_FALSE(result->rfdMax || result->timePoints[1].force || result->steadinessRsmeForce);
    EXPECT_FALSE(result->peakSides.left);
}

TEST(IsometricBasicAnalysis, NoSampleAboveTheMinimumForceGivesZeros) {
    // The magnitudes are 15 and 14 N, both under the 20 N minimum, so there is no onset even once
    // the sign is dropped.
    std::vector<double> quiet;
    for (int i = 0; i < 300; ++i)
        quiet.push_back(i % 2 == 0 ? -15.0 : -14.0);
    // Comparisons with NaN are false, so a bad sample must not pass as an onset. It must not be
    // dropped either: the size check still expects 300.
    quiet[11] = std::nan("");
    const auto result =
        IsometricTrialAnalyser().analyzeSingleChannelBasic(quiet, 20, kIsometricBasicAnalysisRate);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->dtOnset, 0);
    EXPECT_EQ(result->forceOnset, 0);
    EXPECT_EQ(result->forcePeak, 0);
    EXPECT_EQ(result->dtOnsetToPeakForce, 0);
    EXPECT_TRUE(result->forceIsNegative);
    EXPECT_EQ(result->forceFiltered.size(), 300u);
    // Sample 0 went in as -15 N: a negative slice is stored as its magnitude, and forceIsNegative
    // keeps the direction.
    EXPECT_EQ(result->forceFiltered[0], 15.0);
}

TEST(IsometricBasicAnalysis, SplitsThePeakOfTheSummedChannel) {
    const std::vector<double> total = pull();
    std::vector<double> left, right;
    for (double f : total) {
        left.push_back(0.75 * f);
        right.push_back(0.25 * f);
    }
    const auto split = IsometricTrialAnalyser().analyzeSingleChannelBasic(
        total, 20, kIsometricBasicAnalysisRate, left, right);
    ASSERT_TRUE(split);
    EXPECT_DOUBLE_EQ(*split->peakSides.left, 450);
    EXPECT_DOUBLE_EQ(*split->peakSides.right, 150);
    EXPECT_FALSE(split->peakSides.symmetryIndex);  // the basic mode computes none

    // The total still peaks at 600 N, but two zero channels give no ratio to divide it by, so the
    // sides stay unset instead of becoming 0.
    const std::vector<double> silent(total.size(), 0.0);
    const auto none = IsometricTrialAnalyser().analyzeSingleChannelBasic(
        total, 20, kIsometricBasicAnalysisRate, silent, silent);
    EXPECT_FALSE(none->peakSides.left || none->peakSides.right);

    EXPECT_THROW(IsometricTrialAnalyser().analyzeSingleChannelBasic(
                     total, 20, kIsometricBasicAnalysisRate, left, std::vector<double>{1}),
                 ArgumentError);
    // Just under the 480 Hz limit, which basic mode shares with the advanced analysis.
    EXPECT_THROW(IsometricTrialAnalyser().analyzeSingleChannelBasic(total, 20, 479.9),
                 ArgumentError);
}

TEST(IsometricChannelResultJson, WritesEveryKeyInOrderWithNullForWhatWasNotMeasured) {
    const std::vector<double> total = pull();
    std::vector<double> half;
    for (double f : total)
        half.push_back(f / 2);
    const auto basic = IsometricTrialAnalyser().analyzeSingleChannelBasic(
        total, 20, kIsometricBasicAnalysisRate, half, half);
    // ordered_json keeps insertion order, where the default nlohmann::json sorts its keys, so the
    // comparison below can check order as well as names.
    const nlohmann::ordered_json json = basic->toJson();
    EXPECT_EQ(keysOf(json), kChannelKeys);
    for (const std::string& key : kChannelKeys) {
        // Works both ways: a listed key that is null fails, and so does an unlisted key with a
        // value. The left and right peaks have values only because both half channels were passed
        // in.
        const bool expected =
            std::find(kBasicValues.begin(), kBasicValues.end(), key) != kBasicValues.end();
        EXPECT_EQ(!json[key].is_null(), expected) << key;
    }
    // A series that was not measured is written as an empty array, not as null.
    EXPECT_EQ(json["data"]["rfd_filtered"], nlohmann::ordered_json::array());
    EXPECT_EQ(json["data"]["force_filtered"].size(), total.size());
    EXPECT_EQ(keysOf(json["data"]), (std::vector<std::string>{"rfd_filtered", "force_filtered"}));
    // The offset is 0 although the trace rests at 2 N: basic mode takes no baseline off, so the
    // peak stays 600 N and each half 300 N.
    EXPECT_EQ(json["baseline_offset_force"], 0.0);
    EXPECT_EQ(json["force_peak_left"], 300.0);

    // An advanced channel result: every side and symmetry key present, and null.
    const auto advanced =
        IsometricTrialAnalyser().analyzeSingleChannel(total, kIsometricBasicAnalysisRate);
    const nlohmann::ordered_json full = advanced->toJson();
    EXPECT_EQ(keysOf(full), kChannelKeys);
    for (const std::string& key : kChannelKeys) {
        // Only the total was passed, so there is nothing to split. The ending decides:
        // force_50ms_left must be null, while force_50ms must not. A new key with one of these
        // endings is expected to be null here.
        const bool sided =
            key.ends_with("_left") || key.ends_with("_right") || key.ends_with("_symmetry_index");
        EXPECT_EQ(full[key].is_null(), sided) << key;
    }
    EXPECT_EQ(full["data"]["rfd_filtered"].size(), total.size());
}

}  // namespace
}  // namespace vg
