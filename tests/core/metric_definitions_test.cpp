/*
 * Checks how JSON definition documents become metrics, plot annotations and groups, and how
 * records take those definitions over. MetricDefinitions keeps one set per kind for the whole
 * process: load or loadText replaces a set, loaded, groups and isometricPhrase read it, and reset
 * clears it. applyMetrics and applyAnnotations then copy definitions into fields that the caller
 * finds by key. A record has to be built after the load to receive anything, because later loads
 * don't reach back into it.
 */
#include "core/metric_definitions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/debug_log.h"
#include "core/errors.h"
#include "support/files.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;
using testing::ElementsAre;
using testing::HasSubstr;

std::string fixtureText(const std::string& name) {
    const std::string text =
        test::readFile(std::filesystem::path(VG_CORE_FIXTURE_DIR) / "metric_definitions" / name);
    // This check doesn't stop the test. A missing file still returns an empty text, which
    // Json::parse then rejects with an exception, so the message here is what names the file.
    EXPECT_FALSE(text.empty()) << "missing fixture " << name;
    return text;
}

Json fixture(const std::string& name) {
    return Json::parse(fixtureText(name));
}

// A complete metric entry with the four required members.
Json metricEntry() {
    // Each test changes one member of this entry, so whatever then fails or changes comes from
    // that member alone. The optional members are left out on purpose, to show their defaults.
    return Json{
        {"name", "Peak Force"}, {"explanation", "Highest force."}, {"unit", "N"}, {"decimals", 0}};
}

std::vector<std::string> groupKeys(const std::vector<MetricGroup>& groups) {
    std::vector<std::string> keys;
    for (const MetricGroup& group : groups)
        keys.push_back(group.key);
    return keys;
}

// Keeps the map's own iteration order, so that tests can check that metrics stay in document
// order.
std::vector<std::string> metricKeys(const DefinitionMap<Metric>& metrics) {
    std::vector<std::string> keys;
    for (const auto& [key, metric] : metrics)
        keys.push_back(key);
    return keys;
}

// A record with fields for some keys, built the way tables apply their definitions.
struct FixtureRecord {
    // applyMetrics gets pointers into this vector, so no field may be added while it runs.
    std::vector<Metric> fields;

    FixtureRecord(MetricDefinitionKind kind, std::initializer_list<const char*> keys,
                  std::optional<std::string_view> unknownKeyLog = std::nullopt) {
        for (const char* key : keys)
            fields.emplace_back(key);
        // The fields have to exist before this call, since the lookup searches them by key and a
        // definition without a matching field is skipped. The third argument is the prefix of the
        // debug line for each skipped key; without it nothing is logged.
        MetricDefinitions::applyMetrics(
            kind, [this](std::string_view key) { return field(key); }, unknownKeyLog);
    }

    Metric* field(std::string_view key) {
        for (Metric& metric : fields) {
            if (metric.key == key)
                return &metric;
        }
        // A null pointer tells applyMetrics that this record has no such field. That is an
        // ordinary case, not an error.
        return nullptr;
    }
};

TEST(MetricFromJson, MapsEveryMemberAndIgnoresOthers) {
    const Json entry = fixture("structured.json")["metrics"]["fp1_peak_force"];
    const Metric metric = Metric::fromJson("fp1_peak_force", entry);
    EXPECT_EQ(metric.key, "fp1_peak_force");
    EXPECT_EQ(metric.name, "Peak Force (Left)");
    EXPECT_EQ(metric.explanation, "Highest force of the left plate.");
    EXPECT_EQ(metric.rawUnit, "N");
    EXPECT_EQ(metric.decimals, 0);
    EXPECT_EQ(metric.groupKey, "force");
    EXPECT_EQ(metric.laterality, Laterality::left);
    EXPECT_THAT(metric.validJumpTypes, ElementsAre("cmj"));
    EXPECT_TRUE(metric.hasNetMetric);
    EXPECT_TRUE(metric.hasRelativeMetric);
    // A definition describes a metric but brings no measured value, so both value members start
    // out empty.
    EXPECT_FALSE(metric.rawValue);
    EXPECT_FALSE(metric.valueString);
    EXPECT_TRUE(metric.highlightable);
    EXPECT_FALSE(metric.isCalculatedMetric);
}

TEST(MetricFromJson, OptionalMembersDefaultWhenMissingOrNull) {
    // The first entry leaves the optional members out and the second sets them to null; both have
    // to give the same defaults. Null counts as missing only for optional members: a null "name"
    // or "decimals" is an error.
    for (const Json& entry :
         {metricEntry(), Json::parse(R"({"name": "Peak Force", "explanation": "Highest force.",
              "unit": "N", "decimals": 0, "group": null, "laterality": null,
              "valid_jump_types": null, "has_net_metric": null, "has_relative_metric": null})")}) {
        const Metric metric = Metric::fromJson("peak_force", entry);
        EXPECT_FALSE(metric.groupKey);
        EXPECT_FALSE(metric.laterality);
        EXPECT_TRUE(metric.validJumpTypes.empty());
        EXPECT_FALSE(metric.hasNetMetric);
        EXPECT_FALSE(metric.hasRelativeMetric);
        EXPECT_EQ(metric.decimals, 0);
    }
}

TEST(MetricFromJson, LateralityIgnoresCaseAndOtherTextsGiveNoSide) {
    const std::vector<std::pair<Json, std::optional<Laterality>>> cases = {
        {"left", Laterality::left},   {"LEFT", Laterality::left}, {"Right", Laterality::right},
        {"rIGHT", Laterality::right}, {"l", std::nullopt},        {"", std::nullopt},
        {"both", std::nullopt},       {nullptr, std::nullopt},
    };
    // Only the whole words count, in any mix of case. Another text such as "l" or "both" gives no
    // side instead of an error, while a value that is neither text nor null, such as an object,
    // raises a TypeError.
    for (const auto& [text, side] : cases) {
        Json entry = metricEntry();
        entry["laterality"] = text;
        EXPECT_EQ(Metric::fromJson("k", entry).laterality, side) << text.dump();
    }
}

TEST(MetricFromJson, DecimalsAcceptsAnyIntegerAndNothingElse) {
    for (const char* integer : {"0", "3", "-1", "9223372036854775807"}) {
        Json entry = metricEntry();
        entry["decimals"] = Json::parse(integer);
        // Comparing the printed number shows that nothing is narrowed or clamped on reading: -1
        // stays -1, and the largest signed 64-bit integer comes back digit for digit.
        EXPECT_EQ(std::to_string(Metric::fromJson("k", entry).decimals), integer);
    }
}

TEST(MetricFromJson, WrongOrMissingMembersAreTypeErrorsNamingTheMember) {
    struct Case {
        const char* member;
        // A null pointer and the text "null" are different cases: the first erases the member, the
        // second keeps it with a JSON null as its value.
        const char* value;  // JSON text; nullptr removes the member
    };
    // The decimals cases turn on the JSON number type, not on the value: 1.0 and 1e2 are whole
    // numbers but parse as floating point, so they are refused. 18446744073709551615 parses as an
    // unsigned integer but exceeds the signed 64-bit range, so it is refused too.
    const std::vector<Case> cases = {
        {"name", nullptr},
        {"explanation", nullptr},
        {"unit", nullptr},
        {"decimals", nullptr},
        {"decimals", "1.0"},
        {"decimals", "2.5"},
        {"decimals", "1e2"},
        {"decimals", "\"1\""},
        {"decimals", "null"},
        {"decimals", "true"},
        {"decimals", "18446744073709551615"},
        {"name", "null"},
        {"name", "42"},
        {"unit", "[\"N\"]"},
        {"group", "7"},
        {"laterality", "{\"side\": \"left\"}"},
        {"valid_jump_types", "\"cmj\""},
        {"valid_jump_types", "[\"cmj\", 1]"},
        {"has_net_metric", "\"true\""},
        {"has_relative_metric", "1"},
    };
    for (const Case& c : cases) {
        Json entry = metricEntry();
        if (c.value == nullptr)
            entry.erase(c.member);
        else
            entry[c.member] = Json::parse(c.value);
        SCOPED_TRACE(std::string(c.member) + " = " + (c.value ? c.value : "(missing)"));
        // EXPECT_THROW can't look at the message, hence the explicit try. Another exception type
        // would leave the test body and be reported by the test framework as a failure.
        try {
            Metric::fromJson("peak_force", entry);
            ADD_FAILURE() << "no error";
        } catch (const TypeError& error) {
            // The message has to name both the metric and the member, so that a bad entry can be
            // found in a long document.
            EXPECT_THAT(error.what(), HasSubstr("metric \"peak_force\""));
            EXPECT_THAT(error.what(), HasSubstr(std::string("\"") + c.member + "\""));
        }
    }
    // An entry that isn't an object at all fails with the same error type, before any member could
    // be read.
    EXPECT_THROW(Metric::fromJson("k", Json::array()), TypeError);
    EXPECT_THROW(Metric::fromJson("k", "Peak Force"), TypeError);
}

TEST(PlotAnnotationFromJson, MapsMembersWithDefaultsAndNoTime) {
    const Json document = fixture("jump_plot_annotations.json");
    const PlotAnnotation takeoff =
        PlotAnnotation::fromJson("takeoff_time", document["takeoff_time"]);
    EXPECT_EQ(takeoff.key, "takeoff_time");
    EXPECT_EQ(takeoff.name, "Take-off");
    EXPECT_EQ(takeoff.explanation, "The instant the athlete leaves the plate.");
    EXPECT_EQ(takeoff.group, "events");
    EXPECT_EQ(takeoff.phase, "flight");
    EXPECT_EQ(takeoff.linkedMetric, "flight_time");
    EXPECT_TRUE(takeoff.redundantWithPhaseBands);
    // The time belongs to one recorded jump, so a definition leaves it empty.
    EXPECT_FALSE(takeoff.time);

    // Unlike a metric, an annotation has no required members: an empty object is valid and only
    // the key is filled in. Missing texts become empty strings, while phase and linkedMetric stay
    // absent.
    const PlotAnnotation bare = PlotAnnotation::fromJson("jump_start_time", Json::object());
    EXPECT_EQ(bare.key, "jump_start_time");
    EXPECT_EQ(bare.name, "");
    EXPECT_EQ(bare.explanation, "");
    EXPECT_EQ(bare.group, "");
    EXPECT_FALSE(bare.phase);
    EXPECT_FALSE(bare.linkedMetric);
    EXPECT_FALSE(bare.redundantWithPhaseBands);

    for (const char* wrong :
         {R"({"name": 1})", R"({"group": []})", R"({"phase": false})", R"({"linked_metric": 3})",
          R"({"redundant_with_phase_bands": "yes"})", "[]"}) {
        EXPECT_THROW(PlotAnnotation::fromJson("takeoff_time", Json::parse(wrong)), TypeError)
            << wrong;
    }
}

// The definitions are shared by the whole process, so these checks hold only while no set from an
// earlier test is still loaded.
TEST(MetricDefinitions, NothingIsLoadedAtStartAndRecordsStayBare) {
    for (MetricDefinitionKind kind : kMetricDefinitionLoadOrder) {
        EXPECT_FALSE(MetricDefinitions::isLoaded(kind));
        EXPECT_TRUE(MetricDefinitions::groups(kind).empty());
    }
    // Building a record without loaded definitions is allowed: its metrics keep only the key and
    // the built-in defaults, such as one decimal.
    FixtureRecord record(MetricDefinitionKind::jumpMetricTable, {"fp1_peak_force"});
    EXPECT_EQ(record.fields[0].name, "");
    EXPECT_EQ(record.fields[0].decimals, 1);
    // Phrases work without a document too, because the lookup falls back to the built-in English
    // text.
    EXPECT_EQ(MetricDefinitions::isometricPhrase("net_prefix"), "Net");
}

TEST(MetricDefinitions, StructuredDocumentGivesGroupsAndMetricsInDocumentOrder) {
    MetricDefinitions::load(MetricDefinitionKind::jumpMetricTable, fixture("structured.json"));
    const auto loaded = MetricDefinitions::loaded(MetricDefinitionKind::jumpMetricTable);
    ASSERT_TRUE(loaded);

    // The third group has neither name nor description in the document. It is still listed, with
    // empty texts, instead of being dropped or refused.
    EXPECT_THAT(groupKeys(loaded->groups), ElementsAre("performance", "force", "unnamed"));
    EXPECT_EQ(loaded->groups[0].name, "Jump Performance");
    EXPECT_EQ(loaded->groups[1].description, "Peak forces of each plate.");
    EXPECT_EQ(loaded->groups[2].name, "");
    EXPECT_EQ(loaded->groups[2].description, "");
    EXPECT_TRUE(loaded->groups[0].metrics.empty());

    EXPECT_THAT(metricKeys(loaded->metrics), ElementsAre("jump_height_ft", "fp1_peak_force",
                                                         "fp2_peak_force", "leg_stance", "rsi"));
    EXPECT_EQ(loaded->metrics.find("fp2_peak_force")->laterality, Laterality::right);
    EXPECT_FALSE(loaded->metrics.find("rsi")->laterality);
    EXPECT_TRUE(loaded->annotations.empty());
    EXPECT_TRUE(loaded->translations.empty());

    // Only the kind that was loaded changes.
    EXPECT_FALSE(MetricDefinitions::isLoaded(MetricDefinitionKind::golfMetricTable));
}

// Only the force and rfd groups get derived groups; timing gets none. The derived ones follow all
// base groups: first net, then relative, then relative net, each time force before rfd. A name is
// the prefixes and the base name joined by spaces, as in "Relativ Net Kraft". A description is the
// base text followed by one note for each adjustment, the net note first.
TEST(MetricDefinitions, IsometricDerivedGroupsUseTranslationsWithEnglishFallbacks) {
    MetricDefinitions::load(MetricDefinitionKind::isometricMetricTable,
                            fixture("isometric_translated.json"));
    const auto groups = MetricDefinitions::groups(MetricDefinitionKind::isometricMetricTable);
    ASSERT_THAT(groupKeys(groups),
                ElementsAre("timing", "force", "rfd", "force_net", "rfd_net", "force_relative",
                            "rfd_relative", "force_relative_net", "rfd_relative_net"));
    // "net_prefix" and "bodyweight_adjusted" are missing from this document's translations;
    // "rfd" has no "explanation", so its derived descriptions start with its description.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Net Kraft", "Kraftwerte ab dem Beginn des Anstiegs. (Körpergewicht abgezogen)"},
        {"Net Kraftanstieg", "Rate der Kraftentwicklung. (bodyweight adjusted)"},
        {"Relativ Kraft", "Kraftwerte ab dem Beginn des Anstiegs. (auf Körpergewicht normiert)"},
        {"Relativ Kraftanstieg", "Rate der Kraftentwicklung. (auf Körpergewicht normiert)"},
        {"Relativ Net Kraft",
         "Kraftwerte ab dem Beginn des Anstiegs. (Körpergewicht abgezogen) (auf Körpergewicht "
         "normiert)"},
        {"Relativ Net Kraftanstieg",
         "Rate der Kraftentwicklung. (bodyweight adjusted) (auf Körpergewicht normiert)"},
    };
    // Three base groups come first, so the derived ones start at index 3. For example, i = 4
    // checks groups[7], force_relative_net, whose description carries both notes.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(groups[3 + i].name, expected[i].first);
        EXPECT_EQ(groups[3 + i].description, expected[i].second);
    }
    // The base groups themselves are read with "name" and "description" as usual.
    EXPECT_EQ(groups[1].description, "Kraftwerte des Versuchs.");

    // The document's table replaces the defaults as a whole; lookups fall back per key.
    const auto loaded = MetricDefinitions::loaded(MetricDefinitionKind::isometricMetricTable);
    // Five entries, not the eight defaults with some replaced: the stored table is exactly what
    // the document holds. The English text for "net_prefix" is supplied at lookup, which is why
    // the key is absent here and yet has a phrase below.
    EXPECT_EQ(loaded->translations.size(), 5u);
    EXPECT_FALSE(loaded->translations.contains("net_prefix"));
    EXPECT_EQ(MetricDefinitions::isometricPhrase("relative_suffix"),
              "in Prozent des Körpergewichts");
    EXPECT_EQ(MetricDefinitions::isometricPhrase("net_prefix"), "Net");
}

// Derived groups are made only for base groups that exist: with no rfd group, force alone gives
// three more. A document without translations leaves the eight default English phrases in place.
TEST(MetricDefinitions, IsometricDocumentWithoutTranslationsOrRfdGroup) {
    MetricDefinitions::load(MetricDefinitionKind::isometricMetricTable,
                            fixture("isometric_plain.json"));
    const auto groups = MetricDefinitions::groups(MetricDefinitionKind::isometricMetricTable);
    ASSERT_THAT(groupKeys(groups),
                ElementsAre("force", "force_net", "force_relative", "force_relative_net"));
    EXPECT_EQ(groups[1].name, "Net Force");
    EXPECT_EQ(groups[1].description,
              "Force values from the onset of the rise. (bodyweight subtracted)");
    EXPECT_EQ(groups[2].name, "Relative Force");
    EXPECT_EQ(groups[2].description,
              "Force values from the onset of the rise. (normalized to bodyweight)");
    EXPECT_EQ(groups[3].name, "Relative Net Force");

    // "net_suffix" and "relative_prefix" are further phrases of the default table, read directly
    // here because the group texts above don't show them.
    const auto loaded = MetricDefinitions::loaded(MetricDefinitionKind::isometricMetricTable);
    EXPECT_EQ(loaded->translations.size(), 8u);
    EXPECT_EQ(*loaded->translations.find("net_suffix"), "(Net)");
    EXPECT_EQ(*loaded->translations.find("relative_prefix"), "Rel.");
}

// With no name to join, the prefix keeps its separating space, giving "Net ". The description adds
// no space in front of the note when the base text is empty. One base group and its three derived
// groups make four.
TEST(MetricDefinitions, DerivedGroupWithoutAnyBaseTextStartsWithTheNote) {
    MetricDefinitions::load(MetricDefinitionKind::isometricMetricTable,
                            Json::parse(R"({"groups": {"force": {}}, "metrics": {}})"));
    const auto groups = MetricDefinitions::groups(MetricDefinitionKind::isometricMetricTable);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[1].name, "Net ");
    EXPECT_EQ(groups[1].description, "(bodyweight subtracted)");
}

// This document is flat, without "groups" and "metrics" members. The key decides how an entry is
// read: body_mass and body_weight are metadata and have to be complete metric entries, while the
// other entries here become annotations, which need no member at all.
TEST(MetricDefinitions, JumpPlotAnnotationsSplitEventsFromMetadataMetrics) {
    MetricDefinitions::load(MetricDefinitionKind::jumpPlotAnnotations,
                            fixture("jump_plot_annotations.json"));
    const auto loaded = MetricDefinitions::loaded(MetricDefinitionKind::jumpPlotAnnotations);
    std::vector<std::string> annotationKeys;
    for (const auto& [key, annotation] : loaded->annotations)
        annotationKeys.push_back(key);
    // The metadata entry is taken out of the annotations, and the remaining events keep their
    // document order.
    EXPECT_THAT(annotationKeys, ElementsAre("takeoff_time", "jump_start_time", "peak_force_time"));
    EXPECT_THAT(metricKeys(loaded->metrics), ElementsAre("body_mass"));
    EXPECT_EQ(loaded->metrics.find("body_mass")->rawUnit, "kg");
    EXPECT_TRUE(loaded->groups.empty());

    // A metadata entry lacking a metric member fails, though it would be a valid annotation.
    EXPECT_THROW(
        MetricDefinitions::load(MetricDefinitionKind::jumpPlotAnnotations,
                                Json::parse(R"({"body_weight": {"name": "Body Weight"}})")),
        TypeError);
}

// The entries sit at the top level of this document as well, but here all of them are read as
// metrics, so no groups arise.
TEST(MetricDefinitions, GolfSwingAnnotationsAreFlatMetricEntries) {
    MetricDefinitions::load(MetricDefinitionKind::golfSwingAnnotations,
                            fixture("golf_swing_annotations.json"));
    const auto loaded = MetricDefinitions::loaded(MetricDefinitionKind::golfSwingAnnotations);
    EXPECT_THAT(metricKeys(loaded->metrics), ElementsAre("swing_start_time", "impact_time"));
    EXPECT_EQ(loaded->metrics.find("impact_time")->decimals, 3);
    EXPECT_TRUE(loaded->groups.empty());
}

// Both pogo kinds read from the same document folder but are stored apart, so each has to be
// loaded for itself.
TEST(MetricDefinitions, PogoTablesHoldDefinitionsOfTheirOwn) {
    const Json document = fixture("structured.json");
    MetricDefinitions::load(MetricDefinitionKind::pogoMetricTable, document);
    EXPECT_FALSE(MetricDefinitions::isLoaded(MetricDefinitionKind::pogoSingleJumpMetricTable));
    MetricDefinitions::load(MetricDefinitionKind::pogoSingleJumpMetricTable, document);
    // The two sets come from the same document and would match in content, so this inequality is
    // about identity: neither kind borrows the other's set.
    EXPECT_NE(MetricDefinitions::loaded(MetricDefinitionKind::pogoMetricTable),
              MetricDefinitions::loaded(MetricDefinitionKind::pogoSingleJumpMetricTable));
    EXPECT_EQ(documentFolder(MetricDefinitionKind::pogoSingleJumpMetricTable), "pogo_metric_table");
}

TEST(MetricDefinitions, DocumentLevelErrorsNameTheDocumentAndKeepWhatWasLoaded) {
    const auto kind = MetricDefinitionKind::copMetricTable;
    MetricDefinitions::load(kind, fixture("structured.json"));
    // Taken before the failing loads, so that the loop can tell whether any of them touched the
    // stored set.
    const auto before = MetricDefinitions::loaded(kind);

    // The cases go from the outside in: the document itself, its two required members, a group, a
    // group's texts and finally a metric's member. Each message fragment shows at which level the
    // reader stopped.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"[]", "must be an object"},
        {R"({"metrics": {}})", "\"groups\" is missing"},
        {R"({"groups": {}})", "\"metrics\" is missing"},
        {R"({"groups": [], "metrics": {}})", "\"groups\" must be an object"},
        {R"({"groups": {}, "metrics": null})", "\"metrics\" must be an object"},
        {R"({"groups": {"force": "Force"}, "metrics": {}})", "group \"force\""},
        {R"({"groups": {"force": {"name": 3}}, "metrics": {}})", "\"name\""},
        {R"({"groups": {"force": {"description": false}}, "metrics": {}})", "\"description\""},
        {R"({"groups": {}, "metrics": {"rsi": {"name": "RSI", "explanation": "", "unit": "",
             "decimals": 1.0}}})",
         "\"decimals\" must be an integer, not a real number"},
    };
    for (const auto& [document, message] : cases) {
        SCOPED_TRACE(document);
        try {
            MetricDefinitions::load(kind, Json::parse(document));
            ADD_FAILURE() << "no error";
        } catch (const TypeError& error) {
            // The prefix names the document, since the same member error could come from any of
            // the kinds.
            EXPECT_THAT(error.what(), HasSubstr("cop_metric_table: "));
            EXPECT_THAT(error.what(), HasSubstr(message));
        }
        // A load has to read the whole document before it replaces anything. If it stored groups
        // before checking the metrics, the last case would leave a half-read set behind.
        EXPECT_EQ(MetricDefinitions::loaded(kind), before);
    }
}

TEST(MetricDefinitions, IsometricTranslationsMustBeAnObjectOfTexts) {
    // A null phrase inside the table is an error, although a null "translations" member as a whole
    // counts as missing. The last case shows that a group's "explanation" has to be a text as
    // well.
    for (const char* document :
         {R"({"translations": [], "groups": {}, "metrics": {}})",
          R"({"translations": {"net_prefix": 1}, "groups": {}, "metrics": {}})",
          R"({"translations": {"net_prefix": null}, "groups": {}, "metrics": {}})",
          R"({"groups": {"force": {"explanation": 2}}, "metrics": {}})"}) {
        EXPECT_THROW(MetricDefinitions::load(MetricDefinitionKind::isometricMetricTable,
                                             Json::parse(document)),
                     TypeError)
            << document;
    }
    // A null "translations" member is a missing one.
    MetricDefinitions::load(MetricDefinitionKind::isometricMetricTable,
                            Json::parse(R"({"translations": null, "groups": {}, "metrics": {}})"));
    // Eight entries again, the default English table.
    EXPECT_EQ(
        MetricDefinitions::loaded(MetricDefinitionKind::isometricMetricTable)->translations.size(),
        8u);
}

TEST(MetricDefinitions, LoadTextParsesOrFailsWithAFormatError) {
    MetricDefinitions::loadText(MetricDefinitionKind::golfMetricTable,
                                fixtureText("structured.json"));
    EXPECT_EQ(MetricDefinitions::loaded(MetricDefinitionKind::golfMetricTable)->metrics.size(), 5u);
    // Text that isn't exactly one JSON document gives a FormatError, whereas readable JSON of the
    // wrong shape gives a TypeError. The third text holds a valid document, but what follows it
    // makes the whole text invalid; the last one isn't valid UTF-8.
    for (const char* text : {"", "{", R"({"groups": {}, "metrics": {}} trailing)", "\xff\xfe"}) {
        EXPECT_THROW(MetricDefinitions::loadText(MetricDefinitionKind::golfMetricTable, text),
                     FormatError)
            << text;
    }
}

TEST(MetricDefinitions, EachLoadReplacesTheKindAsAWhole) {
    const auto kind = MetricDefinitionKind::jumpMetricTable;
    MetricDefinitions::load(kind, fixture("structured.json"));
    // Holding this set across the next load shows that a load puts a new set in place instead of
    // editing the old one, so a reader may keep using what it took.
    const auto english = MetricDefinitions::loaded(kind);
    MetricDefinitions::load(kind, Json::parse(R"({"groups": {"landing": {"name": "Landung"}},
        "metrics": {"rsi": {"name": "RSI", "explanation": "", "unit": "", "decimals": 2}}})"));

    // Nothing is merged: the earlier groups and the other four metrics are gone, though the second
    // document doesn't mention them.
    EXPECT_THAT(groupKeys(MetricDefinitions::groups(kind)), ElementsAre("landing"));
    EXPECT_THAT(metricKeys(MetricDefinitions::loaded(kind)->metrics), ElementsAre("rsi"));
    // A set taken before the reload is unchanged and still valid.
    EXPECT_EQ(english->metrics.size(), 5u);

    MetricDefinitions::reset();
    EXPECT_FALSE(MetricDefinitions::isLoaded(kind));
}

TEST(MetricDefinitions, ApplyingCopiesDefinitionsIntoTheRecordsFields) {
    const auto kind = MetricDefinitionKind::jumpMetricTable;
    // Built while this kind has no definitions; the last check of the test returns to it.
    FixtureRecord builtBeforeLoad(kind, {"rsi"});
    MetricDefinitions::load(kind, fixture("structured.json"));

    // The capture has to start before the record is built, because the lines are written inside
    // the record's constructor.
    DebugLog::Capture log;
    // The lines run one way only. The document's five keys are looked up in the record: two are
    // found and the other three are logged in document order. The field "not_defined", which the
    // document lacks, causes no line.
    FixtureRecord record(kind, {"rsi", "fp1_peak_force", "not_defined"}, "MetricTable.fromJson: ");
    EXPECT_EQ(record.fields[0].name, "RSI");
    EXPECT_EQ(record.fields[0].decimals, 2);
    EXPECT_EQ(record.fields[1].laterality, Laterality::left);
    EXPECT_TRUE(record.fields[1].hasNetMetric);
    EXPECT_EQ(record.fields[2].name, "");  // no definition: stays bare
    EXPECT_EQ(record.fields[2].decimals, 1);
    EXPECT_THAT(log.lines(), ElementsAre("MetricTable.fromJson: jump_height_ft not found in fields",
                                         "MetricTable.fromJson: fp2_peak_force not found in fields",
                                         "MetricTable.fromJson: leg_stance not found in fields"));

    // Values stored into a record never reach the definitions or other records.
    record.fields[0].rawValue = 2.5;
    FixtureRecord another(kind, {"rsi"});
    // The value stored in the first record would show up here if records shared their metrics with
    // the definitions instead of copying them.
    EXPECT_FALSE(another.fields[0].rawValue);
    EXPECT_FALSE(MetricDefinitions::loaded(kind)->metrics.find("rsi")->rawValue);

    // A record built before the first load keeps its bare metrics.
    EXPECT_EQ(builtBeforeLoad.fields[0].name, "");
}

TEST(MetricDefinitions, KindsWithoutDebugLinesSkipUnknownKeysSilently) {
    MetricDefinitions::load(MetricDefinitionKind::golfMetricTable, fixture("structured.json"));
    DebugLog::Capture log;
    // The document defines four more metrics than this record has fields for. They are skipped as
    // before, but no prefix was passed, so no line is written.
    FixtureRecord record(MetricDefinitionKind::golfMetricTable, {"rsi"});
    EXPECT_EQ(record.fields[0].name, "RSI");
    EXPECT_TRUE(log.lines().empty());
}

TEST(MetricDefinitions, AnnotationsAreAppliedLikeMetrics) {
    MetricDefinitions::load(MetricDefinitionKind::jumpPlotAnnotations,
                            fixture("jump_plot_annotations.json"));
    // Created at full size, so the pointers handed out by the lookup below stay valid while the
    // annotations are applied.
    std::vector<PlotAnnotation> events(2);
    events[0].key = "takeoff_time";
    events[1].key = "landing_time";
    // Set before the definitions are applied, to show that an event unknown to the document keeps
    // its time.
    events[1].time = 1.25;

    DebugLog::Capture log;
    MetricDefinitions::applyAnnotations(
        MetricDefinitionKind::jumpPlotAnnotations,
        [&events](std::string_view key) -> PlotAnnotation* {
            for (PlotAnnotation& event : events) {
                if (event.key == key)
                    return &event;
            }
            return nullptr;
        },
        "JumpPlotAnnotations.fromJson: annotation ");
    // takeoff_time is the only key that both sides know. The document's other two events are
    // logged, while landing_time, known only to the caller, stays bare without a line.
    EXPECT_EQ(events[0].name, "Take-off");
    EXPECT_TRUE(events[0].redundantWithPhaseBands);
    EXPECT_FALSE(events[0].time);
    EXPECT_EQ(events[1].name, "");  // no definition
    EXPECT_EQ(events[1].time, 1.25);
    EXPECT_THAT(
        log.lines(),
        ElementsAre(
            "JumpPlotAnnotations.fromJson: annotation jump_start_time not found in fields",
            "JumpPlotAnnotations.fromJson: annotation peak_force_time not found in fields"));
}

// The folder name appears twice in a path, as the directory and as the start of the file name,
// followed by the language code. The pogo single jump kind therefore resolves to the
// pogo_metric_table document.
TEST(MetricDefinitions, AssetPathsFollowTheFolderAndLanguage) {
    EXPECT_EQ(documentAssetPath(MetricDefinitionKind::jumpMetricTable, "de"),
              "packages/vigrant_cloud_models/assets/jump_metric_table/jump_metric_table_de.json");
    EXPECT_EQ(documentAssetPath(MetricDefinitionKind::pogoSingleJumpMetricTable, "en"),
              "packages/vigrant_cloud_models/assets/pogo_metric_table/pogo_metric_table_en.json");
    // Pins the fifth place of the load order to its kind, so that a reordering is noticed.
    EXPECT_EQ(documentFolder(kMetricDefinitionLoadOrder[4]), "golf_swing_annotations");
}

}  // namespace
}  // namespace vg
