/*
 * Checks how IsometricTrial is read from JSON, written back, compared and queried for its figures.
 * Most tests start from one valid two-channel entry, pass it to fromJson with a date, device type
 * and index, then change a single member or field and look at the effect. The stance picks which
 * metric table supplies the peak force, while raw data is assembled from the filtered series of
 * the channel and total tables. Metric definitions and the force unit are set through static calls
 * rather than on a trial, so tests that depend on definitions load them before reading.
 */
#include "core/isometric_trial.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unordered_set>

#include "core/debug_log.h"
#include "core/errors.h"
#include "isometric_test_support.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;
using testing::HasSubstr;
using Date = ResultTrial::Date;

// A fixed instant keeps the equality and hash tests repeatable, since trials with index 0 are
// compared by date.
const Date kIsometricTrialDate = Date(std::chrono::milliseconds(1'700'000'000'000));

// Builds the metric table of one channel. The 100 ms force is half the peak, so a peak of 900
// gives 450, and a call without a series leaves force_filtered as an empty array.
Json channelMap(double peak, std::vector<double> filtered = {}) {
    return Json{{"dt_onset", 0.25},
                {"force_peak", peak},
                {"force_100ms", peak / 2},
                {"rfd_max", 5000},
                {"force_is_negative", false},
                {"baseline_offset_force", 1.5},
                {"data", {{"rfd_filtered", Json::array()}, {"force_filtered", filtered}}}};
}

// A trial entry as the analysis writes it: two channels, stance in capitals.
Json analysisEntry() {
    // The total agrees with the two channels below: the peaks 900 and 600 add up to 1500, and the
    // series {1, 2, 3} and {2, 3, 4} add up sample by sample to {3, 5, 7}. Keep them in step when
    // changing a number, because the symmetry and raw data tests rely on these values.
    Json total = channelMap(1500, {3, 5, 7});
    total["force_peak_left"] = 900;
    total["force_peak_right"] = 600;
    total["force_peak_symmetry_index"] = 20;
    return Json{{"sample_rate", 1000},
                {"cha1_metrics", channelMap(900, {1, 2, 3})},
                {"cha2_metrics", channelMap(600, {2, 3, 4})},
                {"total_metrics", total},
                {"end_time", 12},
                {"start_time", 10.5},
                {"is_still_active", false},
                {"stance", "DUAL"}};
}

TEST(IsometricTrialFromJson, ReadsAnAnalysisEntry) {
    const auto trial =
        IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::groin, analysisEntry(), 3);
    // A trial read from an analysis has no organisation, athlete or recording id, so those path
    // segments are empty and only the index 3 fills the last one.
    EXPECT_EQ(trial.storedFirebasePath(),
              "organisations//athletes//recordings//isometric_analysis/trials/3");
    EXPECT_EQ(trial.firebasePath(), trial.storedFirebasePath());  // accepted by the check
    EXPECT_EQ(trial.trialIndex, 3);
    EXPECT_EQ(trial.date, kIsometricTrialDate);
    EXPECT_EQ(trial.deviceType, DeviceType::groin);
    EXPECT_EQ(trial.endTime, 12.0);
    EXPECT_EQ(trial.startTime, 10.5);
    EXPECT_EQ(trial.sampleRate, 1000.0);
    EXPECT_EQ(trial.stance, Stance::DUAL);
    // The entry holds none of the members checked from here on. Their absence must give empty or
    // default values, not an error.
    EXPECT_FALSE(trial.comment);
    EXPECT_FALSE(trial.pathToRawCsv);
    EXPECT_FALSE(trial.isArchived);
    EXPECT_TRUE(trial.tags.empty());
    EXPECT_FALSE(trial.migratedFromProtocolVersion);
    EXPECT_FALSE(trial.appVersion);
    EXPECT_EQ(trial.deviceSerial, "");

    // The channel tables get their sides from their position, left for channel 1 and right for
    // channel 2, although the entry itself says DUAL.
    EXPECT_EQ(trial.cha1Metrics.stance(), Stance::LEFT);
    EXPECT_TRUE(trial.cha1Metrics.isSingleChannel());
    ASSERT_TRUE(trial.cha2Metrics);
    EXPECT_EQ(trial.cha2Metrics->stance(), Stance::RIGHT);
    EXPECT_TRUE(trial.cha2Metrics->isSingleChannel());
    EXPECT_EQ(trial.totalMetrics.stance(), Stance::DUAL);
    EXPECT_FALSE(trial.totalMetrics.isSingleChannel());
    EXPECT_EQ(trial.totalMetrics.metric("force_peak").rawValue, 1500.0);
    EXPECT_EQ(trial.cha2Metrics->metric("force_peak").rawValue, 600.0);
}

TEST(IsometricTrialFromJson, OneChannelEntryHasNoSecondTableAndASingleChannelTotal) {
    test::loadEnglishIsometricDefinitions();
    Json entry = analysisEntry();
    entry["cha2_metrics"] = nullptr;
    const auto trial = IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::plate, entry, 0);
    EXPECT_FALSE(trial.cha2Metrics);
    EXPECT_TRUE(trial.totalMetrics.isSingleChannel());
    // The entry's total still carries force_peak_left, but a single-channel total does not offer
    // the left and right split.
    EXPECT_EQ(trial.totalMetrics.getMetric("force_peak_left"), nullptr);
    EXPECT_EQ(trial.toJson()["cha2_metrics"], nullptr);

    // A member that is absent altogether must read the same as one that is null.
    entry.erase("cha2_metrics");
    EXPECT_FALSE(
        IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::plate, entry, 0).cha2Metrics);
}

TEST(IsometricTrialFromJson, MissingTotalKeepsAnEmptyTable) {
    Json entry = analysisEntry();
    entry["total_metrics"] = nullptr;  // the analysis writes null when it has no total
    const auto trial = IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::plate, entry, 1);
    EXPECT_EQ(trial.totalMetrics.stance(), Stance::DUAL);
    // Without a total the peak falls back to 0.0, whereas the maximum RFD and the symmetry share
    // stay empty, so callers have to check those two before using them.
    EXPECT_EQ(trial.peakForce(), 0.0);
    EXPECT_FALSE(trial.maxRfd());
    EXPECT_TRUE(trial.isBasic());
    EXPECT_FALSE(trial.symmetryPercentageLeft());
}

TEST(IsometricTrialFromJson, ReadsStancesLeniently) {
    // Capital names, the stored "_leg" names and the numbers 1 and 2 are accepted. Unknown text
    // such as "sideways" becomes DUAL instead of raising an error.
    const std::vector<std::pair<Json, Stance>> cases = {
        {"RIGHT", Stance::RIGHT},   {"left_leg", Stance::LEFT}, {"dual_leg", Stance::DUAL},
        {"sideways", Stance::DUAL}, {1, Stance::LEFT},          {2, Stance::RIGHT}};
    for (const auto& [text, stance] : cases) {
        Json entry = analysisEntry();
        entry["stance"] = text;
        EXPECT_EQ(IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::plate, entry, 0).stance,
                  stance)
            << text.dump();
    }
}

TEST(IsometricTrialFromJson, RejectsMissingAndMistypedMembers) {
    // Both lambdas change a fresh copy of the valid entry, so a case differs from accepted input
    // in one member only and the error can be traced to it.
    const auto with = [](const char* key, Json value) {
        Json entry = analysisEntry();
        entry[key] = std::move(value);
        return entry;
    };
    const auto without = [](const char* key) {
        Json entry = analysisEntry();
        entry.erase(key);
        return entry;
    };
    // Messages are matched as substrings and must name the offending member. A fault inside a
    // nested table also names the outer member, as in the total_metrics case, and 2.5 is refused
    // as a protocol version because it is not whole.
    const std::vector<std::pair<Json, const char*>> cases = {
        {without("end_time"), "\"end_time\" is missing"},
        {without("start_time"), "\"start_time\" is missing"},
        {without("sample_rate"), "\"sample_rate\" is missing"},
        {without("stance"), "\"stance\" is missing"},
        {with("end_time", "12"), "\"end_time\" must be a number"},
        {with("comment", 5), "\"comment\" must be a string"},
        {with("is_archived", "yes"), "\"is_archived\" must be a boolean"},
        {with("tags", Json::array({"a", 1})), "\"tags\" must be an array of strings"},
        {with("tags", "a"), "\"tags\" must be an array of strings"},
        {with("migrated_from_protocol_version", 2.5), "must be an integer"},
        {with("cha1_metrics", Json::array()), "\"cha1_metrics\" must be an object"},
        {with("total_metrics", Json{{"force_peak", "high"}}),
         "\"total_metrics\": isometric metric table: \"force_peak\" must be a number"},
        {Json::array(), "must be an object"},
    };
    for (const auto& [entry, message] : cases) {
        try {
            IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::plate, entry, 0);
            // Reached only if fromJson accepts the bad entry. An exception other than TypeError is
            // not caught here and fails the test as well.
            ADD_FAILURE() << "accepted " << entry.dump();
        } catch (const TypeError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message));
        }
    }
}

TEST(IsometricTrialToJson, WritesTheStoredFormAndReadsItBack) {
    test::loadEnglishIsometricDefinitions();
    auto trial =
        IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::nordic, analysisEntry(), 2);
    trial.comment = "felt strong";
    trial.tags = {"pre-season"};
    trial.pathToRawCsv = "raw/trial2.csv";
    trial.isArchived = true;
    trial.migratedFromProtocolVersion = 2;
    // The stance is DUAL, so the weight lands in the total table. That is why it is expected under
    // total_metrics below, and why the net peak after reading back is 1500 - 800 = 700.
    trial.chosenMetrics().setSystemWeight(800);

    const Json json = trial.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    // The ordered JSON type keeps insertion order, so this comparison fixes the order of the keys
    // as well as their presence. Date, device type and index are not among them, so a reader has
    // to supply these again.
    EXPECT_EQ(keys,
              (std::vector<std::string>{
                  "protocol_version", "migrated_from_protocol_version", "end_time", "start_time",
                  "sample_rate", "cha1_metrics", "cha2_metrics", "total_metrics", "path_to_raw_csv",
                  "stance", "is_archived", "imported_from_excel_file", "comment", "tags"}));
    // The written protocol version is 3 even though the trial was migrated from version 2; the
    // older number has its own member.
    EXPECT_EQ(json.at("protocol_version"), 3);
    // The entry said "DUAL", but writing uses the lower-case form, which the lenient reader also
    // accepts.
    EXPECT_EQ(json.at("stance"), "dual_leg");
    EXPECT_EQ(json.at("total_metrics").at("system_weight"), 800.0);
    EXPECT_EQ(json.at("total_metrics").at("force_peak_left"), 900.0);
    EXPECT_FALSE(json.at("cha1_metrics").contains("force_peak_left"));

    const auto back = IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::nordic, json, 2);
    // Comparing the JSON of both trials covers the written members in one step; trial equality
    // would not, as it goes by index, path or date.
    EXPECT_EQ(back.toJson(), json);
    EXPECT_EQ(back.comment, "felt strong");
    EXPECT_EQ(back.tags, trial.tags);
    EXPECT_EQ(back.pathToRawCsv, "raw/trial2.csv");
    EXPECT_TRUE(back.isArchived);
    EXPECT_EQ(back.migratedFromProtocolVersion, 2);
    EXPECT_EQ(back.totalMetrics.fPeakNet().rawValue, 700.0);
}

TEST(IsometricTrialToJson, LeavesOutEmptyCommentTagsAndAbsentVersion) {
    auto trial =
        IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::plate, analysisEntry(), 0);
    // An empty comment is treated like an absent one and its key is dropped, while a missing raw
    // CSV path is still written as null.
    trial.comment = "";
    const Json json = trial.toJson();
    EXPECT_FALSE(json.contains("comment"));
    EXPECT_FALSE(json.contains("tags"));
    EXPECT_FALSE(json.contains("migrated_from_protocol_version"));
    EXPECT_EQ(json.at("path_to_raw_csv"), nullptr);
    // The entry held the integer 12. The trial keeps a double, so the number is written with a
    // decimal point.
    EXPECT_EQ(json.at("end_time").dump(), "12.0");
}

TEST(IsometricTrial, DefaultTrial) {
    const IsometricTrial trial;
    EXPECT_EQ(trial.trialIndex, 0);
    EXPECT_EQ(trial.deviceType, DeviceType::plate);
    EXPECT_EQ(trial.stance, Stance::DUAL);
    EXPECT_EQ(trial.sampleRate, 960.0);
    EXPECT_EQ(trial.cha1Metrics.stance(), Stance::LEFT);
    EXPECT_TRUE(trial.cha1Metrics.isSingleChannel());
    EXPECT_FALSE(trial.cha2Metrics);
    // With no second channel the total counts as single-channel too, although the default stance
    // is DUAL.
    EXPECT_TRUE(trial.totalMetrics.isSingleChannel());
    EXPECT_EQ(trial.storedFirebasePath(), "");
    EXPECT_EQ(trial.rawData(), nullptr);
}

TEST(IsometricTrial, ChoosesTheTableByStance) {
    auto trial =
        IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::plate, analysisEntry(), 0);
    // Addresses are compared to prove that chosenMetrics returns the trial's own table and not a
    // copy. Edits made through it, such as setSystemWeight, therefore reach the trial.
    EXPECT_EQ(&trial.chosenMetrics(), &trial.totalMetrics);
    trial.stance = Stance::LEFT;
    EXPECT_EQ(&trial.chosenMetrics(), &trial.cha1Metrics);
    EXPECT_EQ(trial.peakForce(), 900.0);
    trial.stance = Stance::RIGHT;
    EXPECT_EQ(&trial.chosenMetrics(), &*trial.cha2Metrics);
    EXPECT_EQ(trial.peakForce(), 600.0);
    trial.cha2Metrics.reset();  // a one-channel trial falls back to channel 1
    EXPECT_EQ(&trial.chosenMetrics(), &trial.cha1Metrics);
}

TEST(IsometricTrial, FiguresComeFromTheChosenTableInTheDisplayUnit) {
    auto trial =
        IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::plate, analysisEntry(), 0);
    EXPECT_EQ(trial.peakForce(), 1500.0);
    EXPECT_EQ(trial.maxRfd(), 5000.0);
    EXPECT_FALSE(trial.isBasic());
    // The left share is 900 / (900 + 600) = 60 percent, and the right side gets the remaining 40.
    EXPECT_DOUBLE_EQ(*trial.symmetryPercentageLeft(), 60.0);
    EXPECT_DOUBLE_EQ(*trial.symmetryPercentageRight(), 40.0);

    // Removing the 100 ms force alone turns the trial into a basic one, even though the peak and
    // the maximum RFD are still there.
    trial.totalMetrics.metric("force_100ms").rawValue.reset();
    EXPECT_TRUE(trial.isBasic());

    // Units follow the definitions; with newton-based units the figures follow the display
    // unit, and the share does not change.
    test::loadEnglishIsometricDefinitions();
    // The entry is read again after loading, so that the new trial's metrics take their units from
    // the definitions.
    auto defined =
        IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::plate, analysisEntry(), 0);
    Metric::setForceUnit(ForceUnit::kilogram);
    // The stored 1500 N is converted on the way out, giving about 152.96 kg. Both sides scale by
    // the same factor, so the 60 percent share below stays put.
    EXPECT_NEAR(defined.peakForce(), 1500 * 0.1019716213, 1e-9);
    EXPECT_DOUBLE_EQ(*defined.symmetryPercentageLeft(), 60.0);
}

TEST(IsometricTrial, SymmetryPercentagesNeedBothSidesAndANonZeroSum) {
    // An empty expectedLeft means that neither side may report a share.
    struct Case {
        std::optional<double> left, right, expectedLeft;
    };
    // The share is left / (left + right) * 100. For -300 and -100 that is -300 / -400, or 75
    // percent, so the signs cancel, while a sum of zero gives no result.
    const std::vector<Case> cases = {
        {0, 50, 0},
        {50, 0, 100},
        {0, 0, std::nullopt},
        {50, -50, std::nullopt},  // opposite sides cancel: no share instead of infinity
        {std::nullopt, 50, std::nullopt},
        {50, std::nullopt, std::nullopt},
        {-300, -100, 75},  // squeezes measure below zero
    };
    // One trial serves the whole loop, which works because both sides are overwritten in each
    // case, including with empty values.
    IsometricTrial trial;
    for (const Case& c : cases) {
        trial.totalMetrics.metric("force_peak_left").rawValue = c.left;
        trial.totalMetrics.metric("force_peak_right").rawValue = c.right;
        EXPECT_EQ(trial.symmetryPercentageLeft(), c.expectedLeft);
        // The right share is expected to complete the left one to 100, so 75 leaves 25, and it is
        // empty whenever the left one is.
        EXPECT_EQ(trial.symmetryPercentageRight(),
                  c.expectedLeft ? std::optional<double>(100 - *c.expectedLeft) : std::nullopt);
    }
}

TEST(IsometricTrial, ExerciseDependsOnDeviceAndForceSign) {
    IsometricTrial trial;
    trial.deviceType = DeviceType::groin;
    EXPECT_EQ(trial.exercise(), "Adduction");
    // The sign matters for the groin device only. It stays negative for the remaining checks,
    // which shows that the nordic name and "Unknown" do not depend on it.
    trial.totalMetrics.forceIsNegative = true;
    EXPECT_TRUE(trial.isForceNegative());
    EXPECT_EQ(trial.exercise(), "Abduction");
    trial.deviceType = DeviceType::nordic;
    EXPECT_EQ(trial.exercise(), "Nordic hamstring");
    for (DeviceType other :
         {DeviceType::cable, DeviceType::plate, DeviceType::bleHub, DeviceType::notOurDevice}) {
        trial.deviceType = other;
        EXPECT_EQ(trial.exercise(), "Unknown");
    }
}

TEST(IsometricTrialRawData, IsBuiltFromTheFilteredSeriesUnlessStored) {
    auto trial =
        IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::plate, analysisEntry(), 0);
    const auto built = trial.rawData();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->sampleRate(), 1000.0);
    EXPECT_EQ(built->fp1(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(built->fp2(), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(built->totalForce(), (std::vector<double>{3, 5, 7}));
    // The first result is still held in built, so its address cannot be reused and different
    // pointers prove that a second object was made.
    EXPECT_NE(trial.rawData(), built);  // built anew on every call

    // The stored object is returned as it is, even though it is empty and the filtered series
    // could supply samples.
    const auto stored = std::make_shared<const RawData>(RawData::empty());
    trial.setRawData(stored);
    EXPECT_EQ(trial.rawData(), stored);
}

TEST(IsometricTrialRawData, IsAbsentWithoutChannelOneOrTotalSeries) {
    auto trial =
        IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::plate, analysisEntry(), 0);
    trial.cha1Metrics.forceFiltered.clear();  // the total still has its series
    EXPECT_EQ(trial.rawData(), nullptr);

    // Reading the entry again restores the channel 1 series, so the next check fails for the
    // missing total alone.
    trial = IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::plate, analysisEntry(), 0);
    trial.totalMetrics.forceFiltered.clear();
    EXPECT_EQ(trial.rawData(), nullptr);
}

TEST(IsometricTrialRawData, SeriesThatDoNotFitGiveNoRawDataInsteadOfFailing) {
    auto trial =
        IsometricTrial::fromJson(kIsometricTrialDate, DeviceType::plate, analysisEntry(), 0);
    // One sample against three in channel 1 cannot be combined. rawData must then log a message
    // and return null instead of letting an error reach the caller.
    trial.cha2Metrics->forceFiltered = {1};  // shorter than channel 1
    // The capture has to exist before rawData is called, or the message would be missed.
    DebugLog::Capture log;
    EXPECT_EQ(trial.rawData(), nullptr);
    EXPECT_TRUE(log.contains("IsometricTrial.rawData: the filtered series do not fit together"));

    // An empty second series is not a mismatch: the result is built as one-channel data with fp2
    // absent.
    trial.cha2Metrics->forceFiltered.clear();  // a second channel without a series
    const auto oneChannel = trial.rawData();
    ASSERT_NE(oneChannel, nullptr);
    EXPECT_FALSE(oneChannel->fp2());
}

TEST(IsometricTrialIdentity, EqualityAndHashAgree) {
    const Date later = kIsometricTrialDate + std::chrono::seconds(5);
    // Only the date and index vary between the trials made here, so a difference in equality comes
    // from one of those two.
    const auto read = [](Date date, std::int64_t index) {
        return IsometricTrial::fromJson(date, DeviceType::plate, analysisEntry(), index);
    };
    // Same non-zero index from two analyses: the same placeholder path.
    EXPECT_EQ(read(kIsometricTrialDate, 2), read(later, 2));
    // Here the dates match, but the placeholder paths end in 2 and 3, which is enough to tell the
    // trials apart.
    EXPECT_NE(read(kIsometricTrialDate, 2), read(kIsometricTrialDate, 3));
    // Index 0: the dates decide.
    EXPECT_EQ(read(kIsometricTrialDate, 0), read(kIsometricTrialDate, 0));
    EXPECT_NE(read(kIsometricTrialDate, 0), read(later, 0));

    // Saved trials with index 0 are told by date even when their paths differ; equal trials
    // must land in the same hash bucket.
    auto a = read(kIsometricTrialDate, 0);
    auto b = read(kIsometricTrialDate, 0);
    // The two paths differ only in the recording, r1 and r2. Since the trials must remain equal,
    // the hash may not depend on the path when the index is 0.
    a.setFirebasePath("organisations/o/athletes/a/recordings/r1/isometric_analysis/trials/0");
    b.setFirebasePath("organisations/o/athletes/a/recordings/r2/isometric_analysis/trials/0");
    ASSERT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    // The set lookup needs both a matching hash and equality, so it would miss b if the two rules
    // drifted apart.
    std::unordered_set<IsometricTrial> set{a};
    EXPECT_TRUE(set.contains(b));

    // A default trial has index 0 and an empty path, and comparing or hashing it must still work.
    const IsometricTrial unsaved;
    EXPECT_EQ(unsaved, unsaved);
    EXPECT_NO_THROW((void)unsaved.hash());
}

}  // namespace
}  // namespace vg
