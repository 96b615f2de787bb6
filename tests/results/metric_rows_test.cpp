/*
 * Pins the text and the order of metric rows: how stored values become cell text, how rows are
 * dragged, searched and sorted, and how open groups are kept in preferences. Most cases build
 * plain values in memory; the row structs hold pointers to metrics declared beside them, so those
 * metrics have to outlive the rows. The final test alone goes to storage, in a preferences folder
 * of its own, and there each step builds on the entry left by the step before, so its order cannot
 * be changed freely.
 */
#include <gtest/gtest.h>

#include <memory>

#include "account/safe_shared_preferences.h"
#include "core/metric.h"
#include "jump_graph_fixtures.h"
#include "l10n/localization_scope.h"
#include "platform/preferences_store.h"
#include "results/filter_metrics_dialog.h"
#include "results/metric_rows.h"
#include "support/preferences_folder.h"

namespace vg {
namespace {

// The unit is "%" whatever the key, yet the texts expected below are bare numbers: the formatters
// under test add no unit.
Metric rowMetric(std::string key, std::optional<double> value, std::int64_t decimals = 2,
                 std::string name = "") {
    Metric m(std::move(key));
    m.rawValue = value;
    m.decimals = decimals;
    m.rawUnit = "%";
    m.name = std::move(name);
    return m;
}

TEST(MetricRows, AsymmetryFormulasConvertTheStoredSignedIndex) {
    // Display units are static state of Metric, shared by the whole test process, so a setting
    // left by an earlier test could otherwise reach the texts compared here.
    Metric::resetDisplayUnits();
    struct Case {
        double stored;
        AsymmetryFormula formula;
        const char* shown;
    };
    // The numbers fit a stored index of 100 * (a - b) / (a + b). A stored 20 then means shares of
    // 60 and 40: the smaller over the larger is 66.67, and the gap over the larger is 33.33 with
    // the sign turned round. Near zero the asymmetry index is about twice the stored value, so
    // 0.006 becomes -0.012 and shows as -0.01, while 0.002 becomes -0.004 and shows as zero.
    const Case cases[] = {
        {20, AsymmetryFormula::limbSymmetryIndex, "66.67"},
        {-20, AsymmetryFormula::limbSymmetryIndex, "66.67"},
        {20, AsymmetryFormula::asymmetryIndex, "-33.33"},
        {-20, AsymmetryFormula::asymmetryIndex, "33.33"},
        {20, AsymmetryFormula::signedSymmetryIndex, "20.00"},
        // A perfectly symmetric jump, and sides too close to show a difference: no sign.
        {0, AsymmetryFormula::asymmetryIndex, "0.00"},
        {0.001, AsymmetryFormula::asymmetryIndex, "0.00"},
        {-0.004, AsymmetryFormula::signedSymmetryIndex, "0.00"},
        {0.002, AsymmetryFormula::asymmetryIndex, "0.00"},
        {0.006, AsymmetryFormula::asymmetryIndex, "-0.01"},
    };
    for (const Case& c : cases) {
        const Metric si = rowMetric("peak_force_symmetry_index", c.stored);
        EXPECT_EQ(formatSymmetryValue(&si, c.formula), std::optional<std::string>(c.shown))
            << c.stored << " " << name(c.formula);
        // The metric filter dialog shows the same.
        EXPECT_EQ(ConsolidatedMetricRow::cellText(&si, true, c.formula), c.shown)
            << c.stored << " " << name(c.formula);
    }
    // A metric without a value and a null pointer are both accepted and both give nullopt, so a
    // caller can tell "no value" from a real zero.
    const Metric empty = rowMetric("peak_force_symmetry_index", std::nullopt);
    EXPECT_EQ(formatSymmetryValue(&empty, AsymmetryFormula::limbSymmetryIndex), std::nullopt);
    EXPECT_EQ(formatSymmetryValue(nullptr, AsymmetryFormula::limbSymmetryIndex), std::nullopt);
    EXPECT_EQ(formatMetricValue(&empty), std::nullopt);
    const Metric nearZero = rowMetric("net_impulse", -0.004);
    EXPECT_EQ(formatMetricValue(&nearZero), std::optional<std::string>("0.00"));
    // With the flag false the formula is not applied: as an asymmetry index -0.004 would be about
    // 0.008 and show as 0.01.
    EXPECT_EQ(ConsolidatedMetricRow::cellText(&nearZero, false, AsymmetryFormula::asymmetryIndex),
              "0.00");
    // The sign follows the rounded number: -0.004 rounds to zero and loses its minus, -0.006
    // rounds to -0.01 and keeps it.
    const Metric belowZero = rowMetric("net_impulse", -0.006);
    EXPECT_EQ(formatMetricValue(&belowZero), std::optional<std::string>("-0.01"));
}

TEST(MetricRows, ADropExchangesTwoRows) {
    const std::vector<std::string> rows = {"A", "B", "C", "D"};
    using Keys = std::vector<std::string>;
    // The target counts the gaps between rows before the move, so a downward drop lands one index
    // lower: from 0 to gap 3 means index 2, and A and C change places. An upward drop needs no
    // such step. The rows between stay where they are; an insert would have given B, C, A, D.
    EXPECT_EQ(exchangeDroppedRow(rows, 0, 3), (Keys{"C", "B", "A", "D"}));
    EXPECT_EQ(exchangeDroppedRow(rows, 3, 0), (Keys{"D", "B", "C", "A"}));
    EXPECT_EQ(exchangeDroppedRow(rows, 1, 3), (Keys{"A", "C", "B", "D"}));
    // Gap 4 lies behind the last row and is still valid: it becomes index 3.
    EXPECT_EQ(exchangeDroppedRow(rows, 0, 4), (Keys{"D", "B", "C", "A"}));
    // Out of range: nothing changes.
    EXPECT_EQ(exchangeDroppedRow(rows, 5, 0), rows);
    EXPECT_EQ(exchangeDroppedRow(rows, 0, 9), rows);
}

TEST(MetricRows, AReorderKeepsTheFavouritesThatHaveNoRowWhereTheyStand) {
    // X has no row in this result (an other side's favourite): it stays second.
    const MetricKeyList stored = {"A", "X", "B", "C", "D"};
    const std::vector<std::string> shown = {"A", "B", "C", "D"};
    // The indexes refer to the shown rows, not to the stored list. Gap 3 means shown row 2, which
    // is C, and C stands at index 3 in the stored list. A and C then trade their stored places.
    EXPECT_EQ(reorderFavouriteKeys(stored, shown, 0, 3), (MetricKeyList{"C", "X", "B", "A", "D"}));
    EXPECT_EQ(reorderFavouriteKeys(stored, shown, 3, 0), (MetricKeyList{"D", "X", "B", "C", "A"}));
    EXPECT_EQ(reorderFavouriteKeys(stored, shown, 1, 3), (MetricKeyList{"A", "X", "C", "B", "D"}));
}

TEST(MetricRows, SearchPiecesMustAllOccurInTheName) {
    struct Case {
        const char* search;
        bool peakForce;
        bool relativePeakForce;
        bool peakPower;
    };
    // The search is split at white space and compared without regard to case or to the order of
    // the pieces. A search that leaves no pieces rules nothing out and matches each name.
    const Case cases[] = {
        {"peak force", true, true, false},
        {"force peak", true, true, false},
        {"PEAK  Force", true, true, false},
        {"   ", true, true, true},
        {"", true, true, true},
        {"power", false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(metricNameMatchesSearch("Peak Force", c.search), c.peakForce) << c.search;
        EXPECT_EQ(metricNameMatchesSearch("Relative Peak Force", c.search), c.relativePeakForce)
            << c.search;
        EXPECT_EQ(metricNameMatchesSearch("Peak Power", c.search), c.peakPower) << c.search;
    }
}

TEST(MetricRows, FilterRowsSortCompleteFirstThenByCodeUnits) {
    const Metric height = rowMetric("jump_height_ni", 40, 1, "Jump Height");
    const Metric power = rowMetric("avg_power", std::nullopt, 1, "Average Power");
    const Metric lower = rowMetric("lower", 1, 1, "abc");
    const Metric braking = rowMetric("braking", 3, 1, "Braking");
    std::vector<ConsolidatedMetric> rows = {
        {&power, nullptr, nullptr, nullptr},
        {&lower, nullptr, nullptr, nullptr},
        {&height, nullptr, nullptr, nullptr},
        {&braking, nullptr, nullptr, nullptr},
    };
    sortFilterRows(rows);
    std::vector<std::string> names;
    for (const ConsolidatedMetric& row : rows)
        names.push_back(row.displayName());
    // "Average Power" would come first by name but has no value, so it goes last. "abc" follows
    // "Jump Height" because lower-case letters have higher code units than upper-case ones.
    EXPECT_EQ(names, (std::vector<std::string>{"Braking", "Jump Height", "abc", "Average Power"}));
}

TEST(MetricRows, ContextKeysOfTheOpenGroups) {
    EXPECT_EQ(metricGroupsContextKey(AnalysisType::jump, JumpType::sj, Stance::LEFT),
              "jump_sj_Left");
    EXPECT_EQ(metricGroupsContextKey(AnalysisType::jump, JumpType::cmj, Stance::DUAL),
              "jump_cmj_Dual");
    // Outside the jump analysis the jump type does not enter the key, so the cmj passed here
    // leaves no trace in it.
    EXPECT_EQ(metricGroupsContextKey(AnalysisType::isometric, JumpType::cmj, Stance::RIGHT),
              "isometric_Right");
    EXPECT_EQ(metricGroupsContextKey(AnalysisType::pogo, JumpType::cmj, Stance::DUAL), "pogo_Dual");
}

TEST(MetricRows, OpenGroupsAreReadModifiedAndWrittenPerContext) {
    test::PreferencesFolder folder;
    PreferencesStore& store = folder.preferences().getInstance();
    EXPECT_EQ(loadMetricGroupExpansion(store, "jump_sj_Left", "Performance"), std::nullopt);
    saveMetricGroupExpansion(store, "jump_sj_Left", "Performance", true);
    saveMetricGroupExpansion(store, "jump_sj_Left", "Force", true);
    saveMetricGroupExpansion(store, "jump_sj_Dual", "Force", true);
    saveMetricGroupExpansion(store, "jump_sj_Dual", "Force", false);
    EXPECT_EQ(loadMetricGroupExpansion(store, "jump_sj_Left", "Performance"), true);
    EXPECT_EQ(loadMetricGroupExpansion(store, "jump_sj_Left", "Force"), true);
    // Closing the only open group leaves its context in the entry with an empty list, so the
    // answer is false and not the nullopt given before anything was saved.
    EXPECT_EQ(loadMetricGroupExpansion(store, "jump_sj_Dual", "Force"), false);
    // The contexts come out sorted, although the Left one was written first, while the groups
    // inside a list keep the order in which they were opened.
    EXPECT_EQ(store.getString(expandedMetricGroupsKey).value_or(""),
              R"({"jump_sj_Dual":[],"jump_sj_Left":["Performance","Force"]})");
    // An unreadable entry closes the group; a write over it is given up.
    store.setString(expandedMetricGroupsKey, "{not json");
    EXPECT_EQ(loadMetricGroupExpansion(store, "jump_sj_Left", "Force"), false);
    saveMetricGroupExpansion(store, "jump_sj_Left", "Force", true);
    EXPECT_EQ(store.getString(expandedMetricGroupsKey).value_or(""), "{not json");
}

}  // namespace
}  // namespace vg
