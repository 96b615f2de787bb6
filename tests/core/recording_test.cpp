/*
 * Checks how a recording is written as JSON, where its isometric trials live, what counts when an
 * athlete is compared, and how the ordered text map treats repeated and missing keys. The
 * recording tests and the athlete test start from plateRecording, which builds a new object on
 * each call, so a test can change its own freely. Analysis results are attached afterwards through
 * shared pointers, and toJson writes those present when it is called.
 */
#include "core/recording.h"

#include <gtest/gtest.h>

#include "core/athlete.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

// The default date ends in 123 ms, so a writer that cut it to whole seconds would fail the date
// check. Only the channel amount is named in the last argument; its other members keep their
// defaults.
Recording plateRecording(Date date = dateFromMillisecondsSinceEpoch(1765720000123)) {
    return Recording(date, "athlete-1", "after warm-up", "PL-2301-0042", DeviceType::plate, 988.4,
                     "1.4.2", "2.3.0", OperatingSystemOrvModel::windows, "org-1", std::nullopt,
                     std::nullopt, {.channelAmount = 2});
}

TEST(Recording, WritesAllTwentyThreeMembersInOrderWithNulls) {
    const Json json = plateRecording().toJson();
    // ordered_json iterates in insertion order, so this list shows the order in which toJson adds
    // the members. Comparing it whole also catches a missing, extra or renamed key.
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"athlete_id",
                                              "organisation_id",
                                              "comment",
                                              "channel_amount",
                                              "date",
                                              "exercise_name",
                                              "firmware_version",
                                              "vigrant_version",
                                              "name",
                                              "operating_system",
                                              "sample_rate",
                                              "team_name",
                                              "team_id",
                                              "pathToRawCsv",
                                              "pathToResultsJson",
                                              "jump_analysis",
                                              "pogo_jump_analysis",
                                              "isometric_analysis",
                                              "cop_analysis",
                                              "golf_analysis",
                                              "device_type",
                                              "device_serial_number",
                                              "imported_from_excel_file"}));
    EXPECT_EQ(json["date"], 1765720000123);
    EXPECT_EQ(json["channel_amount"], 2);
    EXPECT_EQ(json["sample_rate"], 988.4);
    EXPECT_EQ(json["operating_system"], "windows");
    EXPECT_EQ(json["device_type"], "PLATE_DEVICE");
    EXPECT_EQ(json["imported_from_excel_file"], false);
    // Absent values are written as null and not left out: these eleven keys are also in the list
    // above.
    for (const char* absent : {"team_name", "team_id", "exercise_name", "name", "pathToRawCsv",
                               "pathToResultsJson", "jump_analysis", "pogo_jump_analysis",
                               "isometric_analysis", "cop_analysis", "golf_analysis"}) {
        EXPECT_TRUE(json[absent].is_null()) << absent;
    }
}

// Half a millisecond before the epoch is -0.5 ms. Rounding down gives -1, while a plain
// duration_cast would cut toward zero and give 0.
TEST(Recording, DateJustBeforeTheEpochRoundsDown) {
    const Date justBefore = Date(-std::chrono::microseconds(500));
    EXPECT_EQ(plateRecording(justBefore).toJson()["date"], -1);
}

TEST(Recording, WritesTheAttachedResults) {
    Recording recording = plateRecording();
    recording.jumpAnalysis = std::make_shared<JumpAnalysisResults>();
    const Json json = recording.toJson();
    // Compared with the results' own JSON and not with fixed text, so this checks the attachment
    // and stays valid when the results gain members.
    EXPECT_EQ(json["jump_analysis"], recording.jumpAnalysis->toJson());
    EXPECT_TRUE(json["isometric_analysis"].is_null());
}

// GCC 12 reports the optional texts of a copied trial as maybe uninitialised (a known false
// positive of -Wmaybe-uninitialized with std::optional<std::string>).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Without isometric results the accessor still returns a list that can be written to, but what is
// added is gone at the next call. Code that wants to keep trials must attach isometricAnalysis
// first.
TEST(Recording, IsometricTrialsAreTheResultsOwnList) {
    Recording recording = plateRecording();
    const IsometricTrial trial = IsometricTrial::fromJson(
        recording.date, DeviceType::plate,
        Json::parse(R"({"sample_rate": 960, "start_time": 1, "end_time": 3, "stance": "DUAL",
                        "cha1_metrics": {"force_peak": 100, "dt_onset": 0.1,
                                         "dt_onset_to_peak_force": 0.2, "force_onset": 10}})"),
        0);
    recording.isometricTrials().push_back(trial);
    EXPECT_TRUE(recording.isometricTrials().empty());  // a scratch list: nothing was kept

    recording.isometricAnalysis = std::make_shared<IsometricAnalysisResults>(
        std::vector<IsometricTrial>{}, std::nullopt, 1, std::nullopt, std::nullopt);
    // Compares addresses, not contents: both lists are empty here, so a returned copy would pass a
    // comparison by value.
    EXPECT_EQ(&recording.isometricTrials(), &recording.isometricAnalysis->trials);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(Athlete, KeepsSessionsAndComparesAsItsCloudRecord) {
    Athlete athlete("a1", "Ann", "org", "team-1",
                    {.athleteAttributesExcel = OrderedTextMap{{"Sport", "Rugby"}}});
    // Added before the comparisons below, so they also show that a session changes neither
    // equality nor hash.
    athlete.sessions.push_back(plateRecording());
    EXPECT_EQ(athlete.toString(), "name: Ann  id: a1  teamId: team-1  sessions.length: 1");
    // Carries no team, attributes or sessions, yet must equal the athlete that has all three.
    const AthleteMetadata metadata{"a1", std::nullopt, "", "Ann", std::nullopt};
    // The cast selects the comparison of the metadata part alone.
    EXPECT_EQ(static_cast<const AthleteMetadata&>(athlete), metadata);
    // Equal records must hash alike, or lookups in hashed containers would miss them.
    EXPECT_EQ(athlete.hash(), metadata.hash());
}

// The info sheet's attributes and custom fields keep the order they were added in, which is
// the order the workbooks list them; a repeated key takes the new value in its old place.
TEST(OrderedTextMap, KeepsTheOrderOfAdditionAndReplacesInPlace) {
    // The second Sport adds no entry: it turns Rugby into Hockey in first place, leaving three
    // entries.
    OrderedTextMap map{
        {"Sport", "Rugby"}, {"Position", "Wing"}, {"Age", "24"}, {"Sport", "Hockey"}};
    map.insert_or_assign("Club", "North");
    map["Position"] = "Prop";
    // Like std::map, operator[] creates a missing key, so merely reading through it would grow the
    // map; find does not.
    map["Height"];  // added at the end, empty

    std::vector<OrderedTextMap::Entry> entries(map.begin(), map.end());
    EXPECT_EQ(entries, (std::vector<OrderedTextMap::Entry>{{"Sport", "Hockey"},
                                                           {"Position", "Prop"},
                                                           {"Age", "24"},
                                                           {"Club", "North"},
                                                           {"Height", ""}}));
    // Fatal on purpose, as the next line dereferences the pointer.
    ASSERT_NE(map.find("Age"), nullptr);
    EXPECT_EQ(*map.find("Age"), "24");
    EXPECT_EQ(map.find("age"), nullptr);  // keys are exact

    // The result tells whether an entry was removed, so the second call, finding nothing, returns
    // false.
    EXPECT_TRUE(map.erase("Position"));
    EXPECT_FALSE(map.erase("Position"));
    // Erasing closes the gap and keeps the order: Sport, Age, Club, Height, which moves Age from
    // index 2 to 1.
    EXPECT_EQ(map.begin()[1].first, "Age");
    EXPECT_NE(map, (OrderedTextMap{{"Age", "24"}, {"Sport", "Hockey"}}));  // order counts
}

}  // namespace
}  // namespace vg
