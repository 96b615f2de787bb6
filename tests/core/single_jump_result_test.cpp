/*
 * Checks how one jump is read from a JSON map, either fresh from the analysis or already stored,
 * and written in the stored form. SingleJumpResult::fromJson takes the map plus facts the caller
 * knows, such as index, plate count, sample rate and a date, and refuses malformed input with an
 * exception. Most tests start from a fixture map, change a member or two and compare the written
 * text, so member order counts as well as values. The closing tests cover equality, hashing and
 * the list of jumps that an analysis returns.
 */
#include "core/single_jump_result.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "core/errors.h"
#include "jump_fixtures.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;
using Date = ResultTrial::Date;
using testing::ElementsAre;

// Counts milliseconds from the clock's epoch. Date itself is finer than that, since a test below
// adds microseconds to it.
Date dateAt(std::int64_t milliseconds) {
    return Date(std::chrono::milliseconds(milliseconds));
}

// The date handed to fromJson by default. A "date" member in the map takes precedence over it.
const Date kNow = dateAt(1700000000123);

// Fixes the device serial and app version, and gives the remaining arguments defaults, so that a
// test names only what it varies. The defaults are index 0, two plates, 1000 samples per second
// and kNow.
SingleJumpResult read(const Json& map, std::int64_t jumpIndex = 0, bool singlePlate = false,
                      double sampleRate = 1000, Date date = kNow) {
    return SingleJumpResult::fromJson(map, jumpIndex, singlePlate, "PL-0042", "1.4.0", sampleRate,
                                      date);
}

// The map with one member renamed, in its place.
Json renamed(const Json& map, const char* from, const char* to) {
    // The map is rebuilt because ordered_json appends new keys: erasing and inserting would move
    // the member to the end and change the order of the text.
    Json copy = Json::object();
    for (const auto& [key, value] : map.items())
        copy[key == from ? to : key] = value;
    return copy;
}

class SingleJumpResultTest : public testing::Test {
  protected:
    // Runs before each test of this fixture, so any of them can also be run alone.
    void SetUp() override { test::loadJumpFixtureDefinitions(); }
};

// A result map as the jump analysis returns it reads into a record, which writes the stored
// form; reading that stored form gives the same stored form again.
TEST_F(SingleJumpResultTest, AnalysisMapAndStoredJumpGiveTheSameStoredForm) {
    const Json map = test::jumpFixture("analysis_result_map.json");
    const Json before = map;
    const SingleJumpResult result = read(map, 2, true);
    EXPECT_EQ(map, before);  // the caller's map is left as it is

    const Json stored = test::jumpFixture("analysis_result_stored.json");
    // Comparing dumped text pins member order and number formatting too, and the indentation makes
    // a failure readable.
    EXPECT_EQ(result.toJson().dump(2), stored.dump(2));
    // The index and plate count must be passed again, because the reader takes them from its
    // arguments.
    EXPECT_EQ(read(stored, 2, true).toJson().dump(2), stored.dump(2));

    EXPECT_EQ(result.jumpIndex, 2);
    EXPECT_TRUE(result.singlePlate);
    EXPECT_EQ(result.deviceSerial, "PL-0042");
    EXPECT_EQ(result.appVersion, "1.4.0");
    EXPECT_EQ(result.recordingComment, "");
    EXPECT_EQ(result.date, kNow);
    EXPECT_EQ(result.stance(), Stance::DUAL);
    EXPECT_EQ(result.metricTable.jumpType, JumpType::cmj);
    EXPECT_DOUBLE_EQ(*result.metricTable.field("jump_height_ft").rawValue, 35.2468);
    EXPECT_EQ(result.plotAnnotations.plotStartTime, 2.5);
    EXPECT_EQ(result.plotAnnotations.plotEndTime, 2.504);
}

// The analysis's own index of the jump, by which type overrides are keyed, is kept with the
// record but never stored.
TEST_F(SingleJumpResultTest, KeepsTheDetectedJumpIndexOutsideTheStoredForm) {
    Json map = test::jumpFixture("analysis_result_map.json");
    EXPECT_EQ(read(map).detectedJumpIndex, std::nullopt);
    // The two indexes are given different values, 3 and 1, so that mixing them up would show.
    map["detected_jump_index"] = 3;
    const SingleJumpResult result = read(map, 1);
    EXPECT_EQ(result.detectedJumpIndex, 3);
    EXPECT_EQ(result.jumpIndex, 1);
    EXPECT_FALSE(result.toJson().contains("detected_jump_index"));
}

TEST_F(SingleJumpResultTest, ReadsThePlottedForceSeries) {
    const SingleJumpResult result = read(test::jumpFixture("analysis_result_map.json"));
    const auto raw = result.rawData();
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->sampleRate(), 1000);
    EXPECT_THAT(raw->fp1(), ElementsAre(700, 710, 720, 730, 740));
    // The second plate's series is unset although read() passes singlePlate as false here.
    EXPECT_FALSE(raw->fp2());
    EXPECT_EQ(raw->time().front(), 0);  // the plot's axis starts at 0
    // Five samples at 1000 per second span four intervals, so the last one lies at 4 / 1000 =
    // 0.004 s.
    EXPECT_NEAR(raw->time().back(), 0.004, 1e-12);

    // A jump read from its stored form has no force series, so callers of rawData() must expect a
    // null pointer.
    const SingleJumpResult stored = read(test::jumpFixture("analysis_result_stored.json"));
    EXPECT_EQ(stored.rawData(), nullptr);
}

// Each older spelling of a stored jump reads into the record its current spelling gives.
TEST_F(SingleJumpResultTest, ReadsEveryOlderSpelling) {
    const Json stored = test::jumpFixture("analysis_result_stored.json");
    // The old spellings below must all produce this text, which also shows that writing uses only
    // the current names.
    const std::string expected = read(stored).toJson().dump();

    Json oldAnnotations = renamed(stored, "plot_annotations", "plot_anotations");
    Json oldTakeoff = stored;
    oldTakeoff["plot_annotations"] =
        renamed(stored["plot_annotations"], "takeoff_time", "takeof_time");
    Json oldLastIndex = renamed(stored, "plot_last_index", "plot_end_index");
    // Older jumps kept two event times in the metric table; they win over the annotations'.
    Json oldTimes = stored;
    // 9.0 is a decoy: if the annotation won over the metric table's 3.05, it would appear in the
    // output and break the comparison.
    oldTimes["plot_annotations"]["braking_end_time"] = 9.0;
    // With the annotation gone, the metric table is the only source left for this time.
    oldTimes["plot_annotations"].erase("unweight_end_time");
    oldTimes["metric_table"]["braking_end_time"] = 3.05;
    oldTimes["metric_table"]["unweight_end_time"] = 2.98;

    for (const auto& [name, map] :
         {std::pair{"plot_anotations", oldAnnotations}, std::pair{"takeof_time", oldTakeoff},
          std::pair{"plot_end_index", oldLastIndex},
          std::pair{"times in metric_table", oldTimes}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read(map).toJson().dump(), expected);
    }

    Json withCsv = stored;
    // The path is added under its current name first, so that the renamed copy differs from it in
    // nothing but the key.
    withCsv["path_to_raw_csv"] = "organisations/o/raw.csv";
    Json oldCsv = renamed(withCsv, "path_to_raw_csv", "path_to_this_jump_raw_csv");
    EXPECT_EQ(read(oldCsv).toJson(), read(withCsv).toJson());
    EXPECT_EQ(read(oldCsv).pathToRawCsv, "organisations/o/raw.csv");
    // The plotted stretch ends at the last index under either spelling.
    EXPECT_EQ(read(oldLastIndex).plotAnnotations.plotEndTime, 2.504);
}

TEST_F(SingleJumpResultTest, PlotStartIndexGivesTheAnnotationsTimeAxis) {
    const SingleJumpResult result =
        read(Json{{"plot_start_index", 960},
                  {"plot_last_index", 2879},
                  {"plot_annotations", {{"takeoff_time", 2.25}, {"jump_start_time", 1.5}}},
                  {"metric_table", Json::object()}},
             0, false, 960);
    // Times become relative to the start of the plot. The start is 960 / 960 = 1.0 s, so takeoff
    // at 2.25 becomes 1.25 and the jump start at 1.5 becomes 0.5. The plot's own start and end
    // stay on the recording's axis: 2879 / 960 is about 2.999 s.
    EXPECT_EQ(result.plotAnnotations.plotStartTime, 1.0);
    EXPECT_EQ(result.plotAnnotations.plotEndTime, 2879.0 / 960);
    EXPECT_EQ(result.plotAnnotations.takeoffTime(), 1.25);
    EXPECT_EQ(result.plotAnnotations.jumpStartTime(), 0.5);
    EXPECT_EQ(result.plotStartIndex, 960);
    EXPECT_EQ(result.plotLastIndex, 2879);
}

TEST_F(SingleJumpResultTest, KeepsTheCallersPlateCountAndSampleRate) {
    Json stored = test::jumpFixture("analysis_result_stored.json");
    // Both members contradict the arguments passed below. The arguments win, and they are also
    // what gets written back.
    stored["single_plate"] = true;
    stored["sample_rate"] = 500.0;
    const SingleJumpResult result = read(stored, 0, false, 960);
    EXPECT_FALSE(result.singlePlate);
    EXPECT_EQ(result.sampleRate, 960);
    EXPECT_EQ(result.toJson()["sample_rate"], 960.0);
    EXPECT_EQ(result.toJson()["single_plate"], false);
}

TEST_F(SingleJumpResultTest, WritesTheArmSwingFlagForCountermovementJumpsOnly) {
    // Null and the unknown "hop" count as cmj through the jump type's fallback, so they keep the
    // flag, while "DJ" is recognised despite its capitals. For the other types the key stays in
    // the output with a null value.
    for (const auto& [jumpType, expected] :
         {std::pair{Json("sj"), Json(nullptr)}, std::pair{Json("DJ"), Json(nullptr)},
          std::pair{Json("cmrj"), Json(nullptr)}, std::pair{Json("cmj"), Json(true)},
          std::pair{Json(nullptr), Json(true)}, std::pair{Json("hop"), Json(true)}}) {
        SCOPED_TRACE(jumpType.dump());
        const Json map = {{"plot_annotations", {{"jump_type", jumpType}}},
                          {"metric_table", Json::object()},
                          {"with_armswing", true}};
        const Json written = read(map).toJson();
        ASSERT_TRUE(written.contains("with_armswing"));
        EXPECT_EQ(written["with_armswing"], expected);
    }
}

TEST_F(SingleJumpResultTest, ReadsTheTrialFieldsAndLeavesOutAnEmptyCommentAndTags) {
    Json stored = test::jumpFixture("analysis_result_stored.json");
    stored["comment"] = "felt strong";
    stored["tags"] = {"pre-season", "U19"};
    stored["is_archived"] = true;
    stored["imported_from_excel_file"] = true;
    stored["with_armswing"] = true;
    stored["date"] = 1600000000999;
    // The plate count is passed as true because it is written from this argument, and the output
    // must match the stored text in full.
    const SingleJumpResult result = read(stored, 0, true);
    EXPECT_EQ(result.comment, "felt strong");
    EXPECT_THAT(result.tags, ElementsAre("pre-season", "U19"));
    EXPECT_TRUE(result.isArchived);
    EXPECT_TRUE(result.importedFromExcelFile);
    EXPECT_TRUE(result.withArmswing);
    EXPECT_EQ(result.date, dateAt(1600000000999));
    // New keys go to the end of an ordered_json, so the order of the assignments above matters: it
    // has to leave the members in the order toJson() writes them.
    EXPECT_EQ(result.toJson().dump(), stored.dump());

    // Both fields are filled at first, so this shows that clearing them removes their keys and
    // does not store an empty text or list.
    SingleJumpResult edited = read(stored);
    edited.comment = "";
    edited.tags.clear();
    const Json written = edited.toJson();
    EXPECT_FALSE(written.contains("comment"));
    EXPECT_FALSE(written.contains("tags"));
}

TEST_F(SingleJumpResultTest, WritesTheDateRoundedDownToTheMillisecond) {
    SingleJumpResult result = read(test::jumpFixture("analysis_result_stored.json"));
    result.date = dateAt(1700000000123) + std::chrono::microseconds(999);
    EXPECT_EQ(result.toJson()["date"], 1700000000123);
    // This is -999 microseconds. Rounding down gives -1 ms, whereas a plain duration_cast
    // truncates towards zero and would give 0.
    result.date = dateAt(-1) + std::chrono::microseconds(1);  // before the epoch
    EXPECT_EQ(result.toJson()["date"], -1);
}

TEST_F(SingleJumpResultTest, RefusesMalformedInputWhole) {
    const Json stored = test::jumpFixture("analysis_result_stored.json");
    // Each helper works on a fresh copy of the stored jump, so a case has one fault only and an
    // exception can be put down to it.
    auto with = [&](const char* key, Json value) {
        Json map = stored;
        map[key] = std::move(value);
        return map;
    };
    auto without = [&](const char* key) {
        Json map = stored;
        map.erase(key);
        return map;
    };
    Json badLegacyTime = stored;
    badLegacyTime["metric_table"]["braking_end_time"] = "3.05";
    Json badMetric = stored;
    badMetric["metric_table"]["peak_force"] = "high";
    Json badEvent = stored;
    badEvent["plot_annotations"]["takeoff_time"] = "3.2";

    // Indexes and dates must be JSON integers: 2500.0 is refused although it has no fraction. The
    // largest 64-bit count of milliseconds is an integer, but it does not fit Date's finer ticks
    // and must be refused rather than overflow. Older spellings are checked as strictly as current
    // ones.
    const std::vector<std::pair<std::string, Json>> faults = {
        {"no annotations", without("plot_annotations")},
        {"annotations not a map", with("plot_annotations", Json::array())},
        {"no metric table", without("metric_table")},
        {"metric table null", with("metric_table", nullptr)},
        {"start index real", with("plot_start_index", 2500.0)},
        {"last index text", with("plot_last_index", "2504")},
        {"end index real",
         renamed(with("plot_last_index", 1.5), "plot_last_index", "plot_end_index")},
        {"date real", with("date", 1.7e12)},
        {"date beyond the clock", with("date", std::numeric_limits<std::int64_t>::max())},
        {"armswing text", with("with_armswing", "yes")},
        {"archived number", with("is_archived", 1)},
        {"imported text", with("imported_from_excel_file", "false")},
        {"comment number", with("comment", 5)},
        {"csv path list", with("path_to_raw_csv", Json::array())},
        {"old csv path number", with("path_to_this_jump_raw_csv", 1)},
        {"tags not texts", with("tags", Json::array({"a", 1}))},
        {"tags text", with("tags", "a")},
        {"plot data of numbers", with("plot_data", Json{{"fp1", Json::array({"x"})}})},
        {"legacy time text", badLegacyTime},
        {"metric text", badMetric},
        {"event text", badEvent},
    };
    for (const auto& [name, map] : faults) {
        SCOPED_TRACE(name);
        EXPECT_THROW(read(map), TypeError);
    }
    EXPECT_THROW(read(Json::array()), TypeError);
    // The rate comes from the caller and not from the map, hence ArgumentError in place of
    // TypeError. NaN needs its own case because it compares false with everything, so a check for
    // rate <= 0 alone would let it through.
    for (const double rate : {0.0, -960.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()})
        EXPECT_THROW(read(stored, 0, false, rate), ArgumentError) << rate;
}

TEST_F(SingleJumpResultTest, EqualityAndHashAgree) {
    const Json stored = test::jumpFixture("analysis_result_stored.json");
    const SingleJumpResult a = read(stored, 1);
    const SingleJumpResult sameJump = read(stored, 1);
    const SingleJumpResult otherIndex = read(stored, 2);
    Json later = stored;
    // One millisecond after kNow, which is enough to make a different jump when no path decides.
    later["date"] = 1700000000124;
    const SingleJumpResult otherDate = read(later, 1);

    EXPECT_EQ(a, sameJump);
    EXPECT_NE(a, otherIndex);
    EXPECT_NE(a, otherDate);

    // With a path on both sides, only the paths count.
    SingleJumpResult pathA = read(stored, 1);
    SingleJumpResult pathB = read(later, 1);
    // The dates of the two still differ; the shared path alone makes them equal.
    pathA.setFirebasePath("organisations/o/athletes/a/recordings/r/jumps/1");
    pathB.setFirebasePath("organisations/o/athletes/a/recordings/r/jumps/1");
    EXPECT_EQ(pathA, pathB);
    pathB.setFirebasePath("organisations/o/athletes/a/recordings/r/jumps/2");
    EXPECT_NE(pathA, pathB);

    // A saved jump (with a path) equals its unsaved twin (same date and index), so both must
    // hash alike.
    EXPECT_EQ(pathA, sameJump);
    const std::hash<SingleJumpResult> hash;
    // One side has a path and the other has none, so the hash cannot simply mix the path in.
    EXPECT_EQ(hash(pathA), hash(sameJump));

    // Pairs are compared in both directions and with themselves. Equal objects with unequal hashes
    // would get lost in unordered containers.
    std::vector<const SingleJumpResult*> all = {&a, &sameJump, &otherIndex, &otherDate, &pathA};
    for (const SingleJumpResult* x : all) {
        for (const SingleJumpResult* y : all) {
            if (*x == *y) {
                EXPECT_EQ(hash(*x), hash(*y));
            }
        }
    }
}

TEST_F(SingleJumpResultTest, AnalysisResultsWriteEveryJumpInOrder) {
    const Json stored = test::jumpFixture("analysis_result_stored.json");
    JumpAnalysisResults results;
    // No jumps must give an empty array; a default-constructed JSON value would be written as
    // null.
    EXPECT_EQ(results.toJson().dump(), "[]");
    for (std::int64_t index : {0, 1}) {
        auto jump = std::make_shared<SingleJumpResult>(read(stored, index));
        // The comment marks each jump, so that the order can be read from the output.
        jump->comment = "jump " + std::to_string(index);
        results.jumps.push_back(jump);
    }
    const Json written = results.toJson();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0]["comment"], "jump 0");
    EXPECT_EQ(written[1]["comment"], "jump 1");
}

}  // namespace
}  // namespace vg
