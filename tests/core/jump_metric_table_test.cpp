/*
 * Checks the jump metric table: its fixed keys, the filtering by jump type and stance, and reading
 * from and writing to JSON. Definitions are state shared by the whole process; initializeFromJson
 * replaces them, and a table takes its names, units and valid jump types from them when it is
 * built. The tests therefore load definitions first and build tables second, except where a bare
 * table is wanted. Lists, groups and JSON output then follow from those copied definitions and
 * from the values set on the table's own metrics.
 */
#include "core/jump_metric_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "core/debug_log.h"
#include "core/errors.h"
#include "core/metric_definitions.h"
#include "jump_fixtures.h"
#include "support/asset_files.h"
#include "support/keys.h"

namespace vg {
namespace {

using test::keysOf;
using Json = nlohmann::ordered_json;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Gives the keys of the listed metrics, that is, after the filter by jump type and stance, in the
// order the table lists them.
std::vector<std::string> listedKeys(const JumpMetricTable& table) {
    return keysOf(table.getAllMetrics());
}

TEST(JumpMetricKeys, HoldTheFortyTwoStemsWithTheirSidesAndSymmetry) {
    std::set<std::string_view> keys(kJumpMetricKeys.begin(), kJumpMetricKeys.end());
    // A set drops duplicates, so a repeated key would make it smaller than the count.
    ASSERT_EQ(keys.size(), kJumpMetricCount);  // no key twice

    int left = 0;
    int right = 0;
    int symmetry = 0;
    for (const std::string_view key : kJumpMetricKeys) {
        if (key.starts_with("fp1_")) {
            ++left;
            // Dropping the four characters of "fp1_" leaves the stem. From "fp1_peak_force" comes
            // "peak_force", which must also exist as "fp2_peak_force", as
            // "peak_force_symmetry_index" and on its own.
            const std::string stem(key.substr(4));
            EXPECT_TRUE(keys.contains("fp2_" + stem)) << key;
            EXPECT_TRUE(keys.contains(stem + "_symmetry_index")) << key;
            // This one stem has sides and a symmetry index but is not required to have a key of
            // its own.
            if (stem != "ttpf") {
                EXPECT_TRUE(keys.contains(stem)) << key;
            }
        } else if (key.starts_with("fp2_")) {
            ++right;
        } else if (key.ends_with("_symmetry_index")) {
            ++symmetry;
        }
    }
    // The 42 left keys were each found to have a right and a symmetry partner. With those totals
    // also at 42, no right or symmetry key can be without its left one.
    EXPECT_EQ(left, 42);
    EXPECT_EQ(right, 42);
    EXPECT_EQ(symmetry, 42);
    EXPECT_EQ(kJumpMetricKeys.front(), "fp1_net_impulse");
    // Together with the first and last key, this pins the table order at a point in the middle, so
    // an inserted or removed key is noticed.
    EXPECT_EQ(kJumpMetricKeys[76], "jump_height_ft");
    EXPECT_EQ(kJumpMetricKeys.back(), "p1_p2_power_ratio");
}

// One parameter set for the filter test. The keys are compared in sequence, so they must be
// written in table order.
struct FilterCase {
    JumpType jumpType;
    Stance stance;
    std::vector<std::string> keys;
};

class JumpMetricTableFilter : public testing::TestWithParam<FilterCase> {};

// With the fixture definitions, the listed metrics are exactly those valid for the jump type,
// without sided and symmetry metrics on one leg, in table order.
TEST_P(JumpMetricTableFilter, ListsTheMetricsOfTheJumpTypeAndStance) {
    // The table copies its definitions while it is being built, so they have to be loaded before
    // the constructor runs below.
    test::loadJumpFixtureDefinitions();
    const FilterCase& c = GetParam();
    EXPECT_THAT(listedKeys(JumpMetricTable(c.jumpType, c.stance)), ElementsAreArray(c.keys));
}

// The cases differ in one thing at a time where they can: sj lacks the braking_rfd of cmj, and sj
// on one leg also loses the three sided and symmetry keys. For cmrj, one leg and both legs give
// the same list, because its list has no sided metrics to drop.
INSTANTIATE_TEST_SUITE_P(
    Cases, JumpMetricTableFilter,
    testing::Values(
        FilterCase{JumpType::cmj,
                   Stance::DUAL,
                   {"fp1_peak_force", "fp2_peak_force", "peak_force_symmetry_index", "braking_rfd",
                    "jump_height_ft", "jump_height_ni", "peak_force"}},
        FilterCase{JumpType::sj,
                   Stance::DUAL,
                   {"fp1_peak_force", "fp2_peak_force", "peak_force_symmetry_index",
                    "jump_height_ft", "jump_height_ni", "peak_force"}},
        FilterCase{JumpType::sj, Stance::LEFT, {"jump_height_ft", "jump_height_ni", "peak_force"}},
        FilterCase{JumpType::dj,
                   Stance::DUAL,
                   {"fp1_peak_force", "fp2_peak_force", "peak_force_symmetry_index",
                    "jump_height_ft", "peak_force", "contact_time", "rsi"}},
        FilterCase{JumpType::cmrj, Stance::RIGHT, {"peak_force", "contact_time", "rsi"}},
        FilterCase{JumpType::cmrj, Stance::DUAL, {"peak_force", "contact_time", "rsi"}}));

TEST(JumpMetricTable, CopiesDefinitionsAndFindsEveryMetricByKey) {
    test::loadJumpFixtureDefinitions();
    JumpMetricTable table(JumpType::cmj, Stance::DUAL);

    const Metric& peakForce = table.field("peak_force");
    EXPECT_EQ(peakForce.name, "Peak Force");
    EXPECT_EQ(peakForce.rawUnit, "N");
    EXPECT_EQ(peakForce.decimals, 0);
    EXPECT_EQ(table.field("fp1_peak_force").laterality, Laterality::left);

    // A metric valid for no jump type, and one the definitions lack, are never listed but are
    // still found by key.
    EXPECT_EQ(table.getMetric("flight_time"), nullptr);
    // Stops the test on null, since the next line dereferences the pointer. Unlike getMetric, this
    // lookup also reaches metrics that are not listed.
    ASSERT_NE(table.metricByKey("flight_time"), nullptr);
    EXPECT_EQ(table.metricByKey("flight_time")->name, "Flight Time");
    // Compares addresses: both ways of access lead to the same metric, not to copies.
    EXPECT_EQ(table.metricByKey("net_impulse"), &table.field("net_impulse"));
    EXPECT_EQ(table.metricByKey("net_impulse")->name, "");

    // Keys are matched by exact case, and an unknown key gives null instead of an error.
    EXPECT_EQ(table.metricByKey("PEAK_FORCE"), nullptr);
    EXPECT_EQ(table.metricByKey("jump_power_index"), nullptr);
    // This list ignores the filter and holds the whole table.
    EXPECT_EQ(table.allMetricsAsList().size(), kJumpMetricCount);

    // Each table owns its metrics: a value set in one touches neither the definitions nor
    // another table.
    table.field("peak_force").rawValue = 2000;
    table.field("peak_force").name = "changed";
    const JumpMetricTable other(JumpType::cmj, Stance::DUAL);
    EXPECT_FALSE(other.field("peak_force").rawValue);
    EXPECT_EQ(other.field("peak_force").name, "Peak Force");
}

TEST(JumpMetricTable, ReportsDefinitionKeysItDoesNotHave) {
    Json document = test::jumpFixture("jump_metric_definitions.json");
    // Adds a definition for which the table has no metric, which is what gets reported below.
    document["metrics"]["jump_power_index"] = {
        {"name", "Jump Power Index"}, {"explanation", ""}, {"unit", ""}, {"decimals", 1}};
    JumpMetricTable::initializeFromJson(document);
    // Has to start before the table is built, because the mismatch is reported during
    // construction.
    DebugLog::Capture log;
    const JumpMetricTable table(JumpType::cmj, Stance::DUAL);
    EXPECT_THAT(log.lines(),
                ElementsAre("MetricTable.fromJson: jump_power_index not found in fields"));
    EXPECT_EQ(listedKeys(table).size(), 7u);  // every other definition still applied
}

TEST(JumpMetricTable, BuiltBeforeDefinitionsKeepsBareMetricsForItsWholeLife) {
    // Needs a process in which no definitions have been loaded yet; otherwise the table would pick
    // those up and not be bare.
    JumpMetricTable table = JumpMetricTable::fromJson(
        Json{{"peak_force", 2100.0}, {"jump_height_ft", 0.3}, {"jump_height_ni", 0.29}},
        Stance::DUAL, JumpType::cmj);
    // Loading now must not reach back into the table that already exists.
    test::loadJumpFixtureDefinitions();

    const Metric& peakForce = table.field("peak_force");
    EXPECT_EQ(peakForce.name, "");
    EXPECT_EQ(peakForce.decimals, 1);
    EXPECT_THAT(peakForce.validJumpTypes, IsEmpty());
    EXPECT_THAT(table.getAllMetrics(), IsEmpty());
    // The peak force has a value but is left out: with no valid jump types the list is empty, and
    // other metrics are written from that list. The two heights do not depend on it.
    EXPECT_EQ(table.toJson().dump(), R"({"jump_height_ft":0.3,"jump_height_ni":0.29})");

    // Tables built afterwards take the definitions.
    EXPECT_EQ(JumpMetricTable(JumpType::cmj, Stance::DUAL).field("peak_force").name, "Peak Force");
}

// After a language switch a shown table takes the new names on request; its values stay, and
// a table built in the loaded definitions, or bare, is left as it is.
TEST(JumpMetricTable, AdoptsTheLoadedDefinitionsOnRequestKeepingItsValues) {
    // Built before the load below, so that it has no definitions to start from.
    JumpMetricTable bare =
        JumpMetricTable::fromJson(Json{{"peak_force", 2100.0}}, Stance::DUAL, JumpType::cmj);
    test::loadJumpFixtureDefinitions();
    JumpMetricTable table =
        JumpMetricTable::fromJson(Json{{"peak_force", 2100.0}}, Stance::DUAL, JumpType::cmj);
    // A copy, so it can be checked at the end that adopting new definitions leaves groups handed
    // out earlier alone.
    const std::vector<MetricGroup> englishGroups = table.metricGroups();
    Json german = test::jumpFixture("jump_metric_definitions.json");
    german["metrics"]["peak_force"]["name"] = "Spitzenkraft";
    german["metrics"]["peak_force"]["explanation"] = "Höchste Kraft.";
    // The ordered JSON type keeps document order, so its first group is the one that
    // metricGroups() gives first further down.
    german["groups"][german["groups"].begin().key()]["name"] = "Gruppe";
    JumpMetricTable::initializeFromJson(german);
    EXPECT_EQ(table.field("peak_force").name, "Peak Force");  // until asked

    table.adoptLoadedDefinitions();
    EXPECT_EQ(table.field("peak_force").name, "Spitzenkraft");
    EXPECT_EQ(table.field("peak_force").explanation, "Höchste Kraft.");
    EXPECT_EQ(table.field("peak_force").rawValue, std::optional<double>(2100.0));
    EXPECT_EQ(table.field("peak_force").rawUnit, "N");
    ASSERT_FALSE(table.metricGroups().empty());
    EXPECT_EQ(table.metricGroups().front().name, "Gruppe");
    // The table now refers to the very set that is loaded.
    EXPECT_EQ(table.definitions(),
              MetricDefinitions::loaded(MetricDefinitionKind::jumpMetricTable));
    // Asked again, nothing changes; a bare table stays bare.
    table.field("peak_force").name = "kept";
    table.adoptLoadedDefinitions();
    EXPECT_EQ(table.field("peak_force").name, "kept");
    bare.adoptLoadedDefinitions();
    EXPECT_EQ(bare.field("peak_force").name, "");
    EXPECT_EQ(bare.definitions(), nullptr);
    EXPECT_NE(englishGroups.front().name, "Gruppe");
}

TEST(JumpMetricTableFromJson, ReadsNumbersWithoutChangingTheCallersMap) {
    test::loadJumpFixtureDefinitions();
    // Covers the accepted inputs: an integer, a fraction, null for no value, a key the table
    // lacks, whose text value is ignored, and the largest unsigned 64-bit integer.
    const Json map = {{"rsi", 1},
                      {"contact_time", 0.25},
                      {"peak_force", nullptr},
                      {"unknown_key", "any value"},
                      {"fp1_peak_force", 18446744073709551615u}};
    const Json before = map;
    const JumpMetricTable table = JumpMetricTable::fromJson(map, Stance::DUAL, JumpType::dj);

    EXPECT_EQ(table.field("rsi").rawValue, 1.0);
    EXPECT_EQ(table.field("contact_time").rawValue, 0.25);
    EXPECT_FALSE(table.field("peak_force").rawValue);
    // A double cannot hold this integer exactly. The literal rounds to the same double as the
    // converted value, so the exact comparison holds.
    EXPECT_EQ(table.field("fp1_peak_force").rawValue, 18446744073709551615.0);
    EXPECT_EQ(table.stance, Stance::DUAL);
    EXPECT_EQ(table.jumpType, JumpType::dj);
    // Reading leaves the map as it was: the integer stays an integer.
    EXPECT_EQ(map, before);
    // The comparison above treats 1 and 1.0 as equal, so it would miss a change of number type;
    // this line catches it.
    EXPECT_TRUE(map["rsi"].is_number_integer());
}

TEST(JumpMetricTableFromJson, RefusesATableKeyHoldingSomethingOtherThanANumber) {
    // Neither a boolean nor an array around a number passes as a number. The type matters for keys
    // the table has; the test above passes text under an unknown key.
    for (const Json& value : {Json("high"), Json(true), Json::array({1.0}), Json::object()}) {
        SCOPED_TRACE(value.dump());
        EXPECT_THROW(
            JumpMetricTable::fromJson(Json{{"peak_force", value}}, Stance::DUAL, JumpType::cmj),
            TypeError);
    }
    // The document itself has to be an object.
    EXPECT_THROW(JumpMetricTable::fromJson(Json::array(), Stance::DUAL, JumpType::cmj), TypeError);
}

TEST(JumpMetricTableFromJson, EmptyMapGivesATableWithoutValues) {
    test::loadJumpFixtureDefinitions();
    const JumpMetricTable table =
        JumpMetricTable::fromJson(Json::object(), Stance::DUAL, JumpType::cmj);
    // Goes through the whole table and not just the listed metrics, so a value set on an unlisted
    // one would be found.
    for (const Metric* metric : table.allMetricsAsList())
        EXPECT_FALSE(metric->rawValue) << metric->key;
    EXPECT_EQ(table.toJson().dump(), "{}");
}

TEST(JumpMetricTableJumpHeights, AreCentimetresInsideAndMetresOutside) {
    test::loadJumpFixtureDefinitions();
    JumpMetricTable table = JumpMetricTable::fromJson(
        Json{{"jump_height_ni", 0.25}, {"jump_height_ft", 0.35247}}, Stance::DUAL, JumpType::cmj);
    // Reading multiplies by 100: 0.25 m becomes 25 cm. Writing divides again, so the JSON keeps
    // metres.
    EXPECT_DOUBLE_EQ(*table.field("jump_height_ni").rawValue, 25.0);
    EXPECT_DOUBLE_EQ(*table.field("jump_height_ft").rawValue, 35.247);
    EXPECT_EQ(table.toJson()["jump_height_ni"].get<double>(), 0.25);

    // 35.24681 cm is 0.3524681 m, which is written as 0.35247.
    table.field("jump_height_ft").rawValue = 35.24681;
    EXPECT_EQ(table.toJson()["jump_height_ft"].get<double>(), 0.35247);
}

TEST(JumpMetricTableJumpHeights, AreWrittenWhenFiniteEvenWhereTheListLeavesThemOut) {
    test::loadJumpFixtureDefinitions();
    // The fixture lists neither height for cmrj.
    JumpMetricTable table(JumpType::cmrj, Stance::DUAL);
    // 30 cm is written as 0.3 although the height is not listed, and the NaN height is dropped. An
    // unlisted height goes after the listed metrics, hence behind peak_force, which it precedes in
    // table order.
    table.field("jump_height_ft").rawValue = 30.0;
    table.field("jump_height_ni").rawValue = std::numeric_limits<double>::quiet_NaN();
    table.field("peak_force").rawValue = 2000.0;
    EXPECT_EQ(table.toJson().dump(), R"({"peak_force":2000.0,"jump_height_ft":0.3})");

    // Listed heights keep their place in table order.
    JumpMetricTable cmj(JumpType::cmj, Stance::DUAL);
    // The values are set out of order on purpose: the output follows the table, not the order of
    // assignment. The infinite height is left out even though it is listed.
    cmj.field("peak_force").rawValue = 2000.0;
    cmj.field("jump_height_ft").rawValue = std::numeric_limits<double>::infinity();
    cmj.field("jump_height_ni").rawValue = 31.0;
    cmj.field("fp1_peak_force").rawValue = 1000.0;
    EXPECT_EQ(cmj.toJson().dump(),
              R"({"fp1_peak_force":1000.0,"jump_height_ni":0.31,"peak_force":2000.0})");
}

TEST(JumpMetricTable, GroupsListTheTablesMetricsByName) {
    test::loadJumpFixtureDefinitions();
    const JumpMetricTable table(JumpType::dj, Stance::DUAL);
    // The definitions hold three groups, while getMetricGroups() gives those that have a metric
    // for this table.
    ASSERT_EQ(table.metricGroups().size(), 3u);
    const auto groups = table.getMetricGroups();
    ASSERT_EQ(groups.size(), 2u);  // "landing" has no metric
    EXPECT_EQ(groups[0].key, "performance");
    // The names come out alphabetically. In table order the jump height would stand before the
    // contact time.
    std::vector<std::string> names;
    for (const Metric& metric : groups[0].metrics)
        names.push_back(metric.name);
    EXPECT_THAT(names, ElementsAre("Contact Time", "Jump Height (Flight Time)", "RSI"));
}

// The shipped English document defines every one of the table's keys and nothing else.
TEST(JumpMetricTable, EnglishDefinitionsCoverEveryKey) {
    JumpMetricTable::initializeFromJson(
        test::definitionDocument(MetricDefinitionKind::jumpMetricTable));

    // A definition without a metric would be logged while the table is built, so an empty log
    // rules out surplus keys. The loop below covers the other direction, keys without a
    // definition.
    DebugLog::Capture log;
    const JumpMetricTable table(JumpType::cmj, Stance::DUAL);
    EXPECT_THAT(log.lines(), IsEmpty());
    const auto definitions = MetricDefinitions::loaded(MetricDefinitionKind::jumpMetricTable);
    for (const std::string_view key : kJumpMetricKeys) {
        EXPECT_TRUE(definitions->metrics.contains(key)) << key;
        EXPECT_FALSE(table.metricByKey(key)->name.empty()) << key;
    }
}

}  // namespace
}  // namespace vg
