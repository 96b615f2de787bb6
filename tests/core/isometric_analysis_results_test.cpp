/*
 * Checks the object that holds the trials of one isometric analysis together with its settings,
 * exercise, channel count and stance. It covers the JSON form and the filter that leaves out
 * archived trials. The trials are bare records with only an index and an archive flag, which is
 * enough to tell them apart.
 */
#include "core/isometric_analysis_results.h"

#include <gtest/gtest.h>

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

IsometricTrial trialWithIndex(std::int64_t index, bool archived) {
    IsometricTrial trial;
    trial.trialIndex = index;
    trial.isArchived = archived;
    return trial;
}

TEST(IsometricAnalysisResults, WritesEveryKeyWithNullsForAbsentValues) {
    const IsometricAnalysisResults results({trialWithIndex(0, false)}, std::nullopt, 1,
                                           std::nullopt, std::nullopt);
    const Json json = results.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    // The list fixes both the order and the rule that an absent value keeps its key and is written
    // as null.
    EXPECT_EQ(keys, (std::vector<std::string>{"trials", "usedSettings", "exercise",
                                              "channel_amount", "stance"}));
    EXPECT_EQ(json.at("trials").size(), 1u);
    EXPECT_EQ(json.at("trials").at(0), results.trials[0].toJson());
    EXPECT_EQ(json.at("usedSettings"), nullptr);
    EXPECT_EQ(json.at("exercise"), nullptr);
    EXPECT_EQ(json.at("channel_amount"), 1);
    EXPECT_EQ(json.at("stance"), nullptr);
}

TEST(IsometricAnalysisResults, WritesSettingsExerciseAndStance) {
    const auto settings = IsometricAnalysisSettings::forDevice(DeviceType::groin);
    const IsometricAnalysisResults results({}, settings, 2, "Adduction", Stance::RIGHT);
    const Json json = results.toJson();
    // Without trials the member is an empty array, not null.
    EXPECT_EQ(json.at("trials"), Json::array());
    EXPECT_EQ(json.at("usedSettings"), settings.toJson());
    EXPECT_EQ(json.at("exercise"), "Adduction");
    EXPECT_EQ(json.at("channel_amount"), 2);
    EXPECT_EQ(json.at("stance"), "right_leg");
}

TEST(IsometricAnalysisResults, DiscardedTrialsAreTheArchivedOnes) {
    IsometricAnalysisResults results(
        {trialWithIndex(0, false), trialWithIndex(1, true), trialWithIndex(2, false)}, std::nullopt,
        1, std::nullopt, std::nullopt);
    // The filter keeps the original order and returns the trials that are left, 0 and 2.
    const auto kept = results.trialsExcludingDiscardedOnes();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].trialIndex, 0);
    EXPECT_EQ(kept[1].trialIndex, 2);

    for (IsometricTrial& trial : results.trials)
        trial.isArchived = true;
    EXPECT_TRUE(results.trialsExcludingDiscardedOnes().empty());
    // Filtering everything out must not remove anything from the results themselves.
    EXPECT_EQ(results.trials.size(), 3u);
}

}  // namespace
}  // namespace vg
