// The shipped English metric-definition documents against the tables that read them: every key
// of every table has a definition with a name, an explanation, a unit of the right kind and its
// side, so a missing or mistyped key fails here rather than on a results screen.
#include <gtest/gtest.h>

#include <set>
#include <span>

#include "core/cop_metric_table.h"
#include "core/golf_annotations.h"
#include "core/golf_metric_table.h"
#include "core/isometric_metric_table.h"
#include "core/jump_metric_table.h"
#include "core/metric_definition_set.h"
#include "core/metric_definitions.h"
#include "core/metric_laterality.h"
#include "core/pogo_metrics.h"
#include "support/asset_files.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

// Reads the document afresh on each call and returns the set by value, so a test must keep the
// result alive while it uses pointers found in it.
MetricDefinitionSet englishDefinitions(MetricDefinitionKind kind) {
    return MetricDefinitionSet::read(kind, test::definitionDocument(kind));
}

bool isForceLikeUnit(const std::string& unit) {
    return unit == "N" || unit == "N/s" || unit == "N\u00B7s";
}

// The unit a key's name promises, where the key says it plainly; empty when it does not
// (torque twins carry N·m units, and "force at …" keys are forces whatever follows).
std::string expectedUnitFamily(std::string_view key) {
    // The order of these rules matters. A symmetry key without a side is a percentage even if it
    // also contains "impulse" or "rfd", so this test comes first; a symmetry key with a side falls
    // through to the rules below.
    if (isSymmetryIndexKey(key) && !isLeftKey(key) && !isRightKey(key))
        return "%";
    // Tested before the searches further down, so a time_to_ key that contains "rfd" is expected
    // in seconds and not in N/s.
    if (key.starts_with("time_to_") || key.starts_with("dt_"))
        return "s";
    // Returning early keeps a torque key that contains "impulse" or "rfd" from being held to a
    // force unit.
    if (key.ends_with("_torque") || key.starts_with("force_at"))
        return "";
    if (key.find("impulse") != std::string_view::npos)
        return "N\u00B7s";
    if (key.find("rfd") != std::string_view::npos)
        return "N/s";
    return "";
}

// Looks up every key of a table in the document of that kind and checks its texts, unit and side.
// The key list drives the loop, so a definition in the document that no key names goes unnoticed
// here.
void checkMetrics(MetricDefinitionKind kind, std::span<const std::string_view> keys) {
    const auto definitions = englishDefinitions(kind);
    const std::string document(documentFolder(kind));
    for (const std::string_view key : keys) {
        const Metric* metric = definitions.metrics.find(key);
        // ASSERT leaves this function at the first missing key, before the pointer is used; the
        // EXPECT checks below carry on and report further faults.
        ASSERT_NE(metric, nullptr) << document << ": no definition for " << key;
        EXPECT_FALSE(metric->name.empty()) << key;
        EXPECT_FALSE(metric->explanation.empty()) << key;
        EXPECT_GE(metric->decimals, 0) << key;

        // Units containing "m", such as N·m, are left out, since they are torques and not forces.
        if (metric->rawUnit.starts_with("N") && metric->rawUnit.find("m") == std::string::npos) {
            EXPECT_TRUE(isForceLikeUnit(metric->rawUnit))
                << key << " has the force unit " << metric->rawUnit;
        }
        // An empty result means the key promises no unit, and then nothing is compared.
        if (const std::string unit = expectedUnitFamily(key); !unit.empty()) {
            EXPECT_EQ(metric->rawUnit, unit) << document << ": " << key;
        }

        const bool left = isLeftKey(key);
        const bool right = isRightKey(key);
        // The side in the key, the laterality field and the end of the display name must all
        // agree.
        if (left || right) {
            const Laterality side = left ? Laterality::left : Laterality::right;
            EXPECT_EQ(metric->laterality, side) << key;
            EXPECT_TRUE(metric->name.ends_with(left ? " - Left" : " - Right")) << metric->name;
        } else {
            // A key without a side must leave the laterality unset, not set to some neutral value.
            EXPECT_FALSE(metric->laterality) << key;
        }
        if (isSymmetryIndexKey(key) && !left && !right) {
            EXPECT_NE(metric->name.find(" SI"), std::string::npos) << metric->name;
        }
    }
}

TEST(EnglishDefinitions, JumpTableKeysHaveDefinitionsUnitsSidesAndJumpTypes) {
    checkMetrics(MetricDefinitionKind::jumpMetricTable, kJumpMetricKeys);
    const auto definitions = englishDefinitions(MetricDefinitionKind::jumpMetricTable);
    const std::set<std::string> jumpTypes{"cmj", "sj", "dj", "cmrj"};
    for (const std::string_view key : kJumpMetricKeys) {
        const Metric* metric = definitions.metrics.find(key);
        // A metric needs at least one jump type, and each must be one of the four codes above, so
        // a mistyped code fails on the next check.
        EXPECT_FALSE(metric->validJumpTypes.empty()) << key << " is listed for no jump type";
        for (const std::string& type : metric->validJumpTypes) {
            EXPECT_TRUE(jumpTypes.contains(type)) << key << ": " << type;
        }
        // expectedUnitFamily has no rule for heights, so their unit is checked here.
        if (key.starts_with("jump_height")) {
            EXPECT_EQ(metric->rawUnit, "cm") << key;
        }
    }
}

TEST(EnglishDefinitions, IsometricTableKeysAndPhrases) {
    checkMetrics(MetricDefinitionKind::isometricMetricTable, kIsometricMetricKeys);
    const auto definitions = englishDefinitions(MetricDefinitionKind::isometricMetricTable);
    // The document must hold each phrase that has a built-in default. Only the presence of the
    // phrase is checked, so its wording may differ from the default.
    for (const auto& [phrase, english] : MetricDefinitionSet::defaultTranslations()) {
        EXPECT_TRUE(definitions.translations.contains(phrase)) << phrase;
    }
    for (const std::string_view base : kIsometricDerivedBaseKeys) {
        // These base metrics must allow both a net and a relative variant and belong to the
        // "force" group.
        const Metric* metric = definitions.metrics.find(base);
        EXPECT_TRUE(metric->hasNetMetric && metric->hasRelativeMetric) << base;
        EXPECT_EQ(metric->groupKey, "force") << base;
    }
    std::set<std::string> groups;
    for (const auto& group : definitions.groups)
        groups.insert(group.key);
    // Further groups are allowed; only these two are required.
    EXPECT_TRUE(groups.contains("force") && groups.contains("rfd"));
}

TEST(EnglishDefinitions, PogoBalanceAndGolfTables) {
    checkMetrics(MetricDefinitionKind::pogoMetricTable, kPogoMetricKeys);
    // One key list is checked against two documents, so a key added to kPogoMetricKeys needs a
    // definition in both.
    checkMetrics(MetricDefinitionKind::pogoSingleJumpMetricTable, kPogoMetricKeys);
    checkMetrics(MetricDefinitionKind::copMetricTable, kCopMetricKeys);
    checkMetrics(MetricDefinitionKind::golfMetricTable, kGolfMetricKeys);
}

TEST(EnglishDefinitions, AnnotationsNameTheirEventsAndLinkRealMetrics) {
    const auto jump = englishDefinitions(MetricDefinitionKind::jumpPlotAnnotations);
    const std::set<std::string_view> jumpKeys(kJumpMetricKeys.begin(), kJumpMetricKeys.end());
    for (const std::string_view key : kJumpPlotAnnotationKeys) {
        const PlotAnnotation* annotation = jump.annotations.find(key);
        ASSERT_NE(annotation, nullptr) << "no jump annotation for " << key;
        EXPECT_FALSE(annotation->name.empty()) << key;
        EXPECT_FALSE(annotation->explanation.empty()) << key;
        // The link is optional, but when present it must name a key of the jump table.
        if (annotation->linkedMetric) {
            EXPECT_TRUE(jumpKeys.contains(*annotation->linkedMetric))
                << key << " links the unknown metric " << *annotation->linkedMetric;
        }
    }
    const auto golf = englishDefinitions(MetricDefinitionKind::golfSwingAnnotations);
    for (const std::string_view key : kGolfSwingEventKeys) {
        // A golf event may be defined as an annotation or as a metric; either one is enough.
        const bool defined = golf.annotations.contains(key) || golf.metrics.contains(key);
        EXPECT_TRUE(defined) << "no golf event definition for " << key;
    }
}

}  // namespace
}  // namespace vg
