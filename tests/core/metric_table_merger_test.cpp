/*
 * Checks how an override document with translated texts is merged into a baseline document. For
 * groups and metrics the baseline decides which entries exist and in what order, and the override
 * only changes fields inside them; translation phrases may also be added. Several results are
 * compared as dumped text, which pins the key order as well as the values.
 */
#include "core/metric_table_merger.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

// "notes" is none of the known sections, so merging drops it.
const Json kBaseline = Json::parse(R"({
  "groups": {"time": {"name": "Time", "description": "Durations"},
             "force": {"name": "Force", "description": "Forces"}},
  "metrics": {"jump_height": {"name": "Jump height", "unit": "cm", "decimals": 1},
              "peak_force": {"name": "Peak force", "unit": "N", "valid_jump_types": ["cmj", "sj"]}},
  "notes": "dropped"
})");

TEST(MetricTableMerger, OverrideReplacesSingleFieldsInBaselineOrder) {
    // Lists its metrics in the reverse of the baseline's order, which the result must not follow.
    // only_here, extra and the whole translations section have no counterpart in the baseline and
    // disappear.
    const Json override = Json::parse(R"({
      "metrics": {"peak_force": {"valid_jump_types": ["dj"], "name": "Spitzenkraft"},
                  "jump_height": {"name": "Sprunghöhe", "hint": "neu"},
                  "only_here": {"name": "Nur hier"}},
      "groups": {"force": {"name": "Kraft"}, "extra": {"name": "Extra"}},
      "translations": {"x": "y"}
    })");
    const Json merged = MetricTableMerger::mergeTranslations(kBaseline, override);
    // The merge works field by field: unit survives, the new hint goes to the end, and an array is
    // replaced whole, so ["cmj", "sj"] becomes ["dj"] and not a union.
    EXPECT_EQ(merged.dump(), Json::parse(R"({
      "groups": {"time": {"name": "Time", "description": "Durations"},
                 "force": {"name": "Kraft", "description": "Forces"}},
      "metrics": {"jump_height": {"name": "Sprunghöhe", "unit": "cm", "decimals": 1, "hint": "neu"},
                  "peak_force": {"name": "Spitzenkraft", "unit": "N", "valid_jump_types": ["dj"]}}
    })")
                                 .dump());
}

TEST(MetricTableMerger, MissingOverrideSectionsKeepTheBaseline) {
    const Json merged = MetricTableMerger::mergeTranslations(kBaseline, Json::object());
    EXPECT_EQ(merged["metrics"], kBaseline["metrics"]);
    EXPECT_EQ(merged["groups"], kBaseline["groups"]);
    EXPECT_FALSE(merged.contains("notes"));
    EXPECT_FALSE(merged.contains("translations"));
}

TEST(MetricTableMerger, TranslationPhrasesAreReplacedAndAppended) {
    const Json baseline =
        Json::parse(R"({"translations": {"net": "Net", "relative": "Relative"}})");
    // Unlike metrics and groups, an unknown phrase is kept and appended, while net changes its
    // text in its old position.
    const Json override = Json::parse(R"({"translations": {"extra": "Extra", "net": "Netto"}})");
    EXPECT_EQ(MetricTableMerger::mergeTranslations(baseline, override).dump(),
              R"({"translations":{"net":"Netto","relative":"Relative","extra":"Extra"}})");
}

TEST(MetricTableMerger, DocumentsWithoutSectionsMergeEachTopLevelMap) {
    const Json baseline =
        Json::parse(R"({"takeoff_time": {"name": "Take-off", "phase": "flight"}, "version": 2})");
    // With no section in the baseline, each top-level map is treated as an entry. version is a
    // plain number, so it stays 2 although the override says 3, and new_key is dropped as an
    // unknown entry.
    const Json override = Json::parse(
        R"({"takeoff_time": {"name": "Absprung"}, "version": 3, "new_key": {"name": "x"}})");
    EXPECT_EQ(MetricTableMerger::mergeTranslations(baseline, override).dump(),
              R"({"takeoff_time":{"name":"Absprung","phase":"flight"},"version":2})");
}

TEST(MetricTableMerger, MalformedDocumentsAreTypeErrors) {
    // The baseline is checked even when the override is empty and would change nothing.
    const Json badEntry = Json::parse(R"({"metrics": {"a": 1}})");
    EXPECT_THROW(MetricTableMerger::mergeTranslations(badEntry, Json::object()), TypeError);
    const Json badOverride = Json::parse(R"({"metrics": []})");
    EXPECT_THROW(MetricTableMerger::mergeTranslations(kBaseline, badOverride), TypeError);
    const Json badPhrase = Json::parse(R"({"translations": {"a": 1}})");
    EXPECT_THROW(MetricTableMerger::mergeTranslations(badPhrase, Json::object()), TypeError);
    // The root itself must be an object too.
    EXPECT_THROW(MetricTableMerger::mergeTranslations(Json::array(), Json::object()), TypeError);
}

}  // namespace
}  // namespace vg
