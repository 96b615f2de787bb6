/*
 * Checks the rows a metric table exports to a workbook: which metrics they hold, their order and
 * labels, and where a blank row goes before one. Rows are read as plain labels for the order and
 * through metric() for keys and values. They are read again after the table has changed, so a
 * table must outlive the rows taken from it. Definitions are loaded before the table is built
 * wherever names are compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/isometric_metric_table.h"
#include "isometric_test_support.h"

namespace vg {
namespace {

using test::loadEnglishIsometricDefinitions;

std::vector<std::string> labelsOf(const std::vector<ExcelMetricMapping>& rows) {
    std::vector<std::string> labels;
    for (const auto& row : rows)
        labels.push_back(row.label());
    return labels;
}

TEST(IsometricWorkbookColumns, HoldsEveryMetricAndVariantOnceWithSevenGroupBreaks) {
    const IsometricMetricTable table(Stance::LEFT, true);  // no values, single channel
    const auto rows = table.getExcelMappings();
    ASSERT_EQ(rows.size(), 142u);

    std::vector<std::size_t> breaks;  // positions counted from 1
    std::set<std::string> keys;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].blankRowBefore())
            breaks.push_back(i + 1);
        const Metric metric = rows[i].metric();
        // The value is an optional, so a stored 0 would fail here too.
        EXPECT_FALSE(metric.rawValue) << metric.key;
        EXPECT_TRUE(keys.insert(metric.key).second) << "twice: " << metric.key;
    }
    EXPECT_EQ(breaks, (std::vector<std::size_t>{5, 47, 72, 127, 133, 140, 142}));
    for (std::string_view key : kIsometricMetricKeys)
        EXPECT_TRUE(keys.contains(std::string(key))) << key;
    for (std::string_view base : kIsometricDerivedBaseKeys) {
        for (IsometricDerivedKind kind : kIsometricDerivedKinds)
            EXPECT_TRUE(keys.contains(std::string(base) + std::string(keySuffix(kind)))) << base;
    }

    // With the sheet's first row at 8, the seven breaks make the list end on row 156.
    int sheetRow = 8;
    // A row with a break takes two sheet rows, its blank one and its own. 8 + 142 + 7 gives 157,
    // the next free row, hence the minus one below.
    for (const auto& row : rows)
        sheetRow += row.blankRowBefore() ? 2 : 1;
    EXPECT_EQ(sheetRow - 1, 156);
}

TEST(IsometricWorkbookColumns, LabelsVariantsAfterTheirBase) {
    const IsometricMetricTable table(Stance::DUAL, false);
    const auto labels = labelsOf(table.getExcelMappings());
    // Counted from 0, base labels stand at 4, 9 and 14: a force is followed by its net, relative
    // and relative net variants and then its torque.
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 10),
              (std::vector<std::string>{
                  "onset time", "time to peak force", "time to force end of rise",
                  "time to peak RFD", "onset force", "onset force net", "onset force relative",
                  "onset force relative net", "onset torque", "end of rise force"}));
    EXPECT_EQ(labels[14], "peak force");
    EXPECT_EQ(labels[15], "peak force net");
    EXPECT_EQ(labels[16], "peak force relative");
    EXPECT_EQ(labels[17], "peak force relative net");
    EXPECT_EQ(labels[18], "peak torque");
    EXPECT_EQ(labels[29], "peak force SI");
    EXPECT_EQ(labels[126], "max RFD");
    EXPECT_EQ(labels[139], "steadiness RSME force");
    EXPECT_EQ(labels[141], "system weight");
}

TEST(IsometricWorkbookColumns, RowsReadTheTableWhenCalled) {
    loadEnglishIsometricDefinitions();
    IsometricMetricTable table(Stance::DUAL, false);
    const auto rows = table.getExcelMappings();
    // Finds a row by its label and hands back a copy. The label must be among the rows, because
    // the search result is dereferenced directly.
    const auto rowOf = [&](const std::string& label) {
        return *std::ranges::find(rows, label, &ExcelMetricMapping::label);
    };

    table.metric("force_peak").rawValue = 2000;
    table.metric("force_peak_left").rawValue = 1000;
    table.metric("force_peak_torque").rawValue = 50;  // listed nowhere else, but exported
    table.setSystemWeight(800);
    EXPECT_EQ(rowOf("peak force").metric().rawValue, 2000.0);
    EXPECT_EQ(rowOf("peak force").metric().name, "Peak Force");
    EXPECT_EQ(rowOf("peak torque").metric().rawValue, 50.0);
    EXPECT_EQ(rowOf("peak force net").metric().rawValue, 1200.0);
    // The 75 is a percentage, (1000 - 400) / 800: half the system weight comes off one leg's
    // force, but the whole weight is the divisor.
    EXPECT_EQ(rowOf("peak force left relative net").metric().rawValue, 75.0);
    EXPECT_EQ(rowOf("system weight").metric().rawValue, 800.0);

    table.setSystemWeight(1000);
    EXPECT_EQ(rowOf("peak force net").metric().rawValue, 1000.0);
    table.setSystemWeight(std::nullopt);
    // A relative value needs the weight as divisor, so without one the row has no value but still
    // names its metric.
    EXPECT_FALSE(rowOf("peak force relative").metric().rawValue);
    EXPECT_EQ(rowOf("peak force relative").metric().key, "force_peak_relative");
}

TEST(IsometricWorkbookColumns, VariantRowsGiveWhatTheGettersGive) {
    loadEnglishIsometricDefinitions();
    IsometricMetricTable table(Stance::DUAL, false);
    double value = 900;
    // The bases get different values, 937 first and then 974, so a row that reads the wrong base
    // shows up.
    for (std::string_view base : kIsometricDerivedBaseKeys)
        table.metric(base).rawValue = value += 37;
    table.setSystemWeight(750);

    std::vector<Metric> fromGetters;
// Gives three getter calls per base, in the order net, relative, relative net. The results are
// compared with the rows by index, so this order has to match theirs.
#define VG_COLLECT(stem, baseKey)                  \
    fromGetters.push_back(table.stem##Net());      \
    fromGetters.push_back(table.stem##Relative()); \
    fromGetters.push_back(table.stem##RelativeNet());
    VG_ISOMETRIC_DERIVED_BASES(VG_COLLECT)
#undef VG_COLLECT

    std::vector<Metric> fromRows;
    for (const auto& row : table.getExcelMappings()) {
        const Metric metric = row.metric();
        if (metric.isCalculatedMetric)
            fromRows.push_back(metric);
    }
    ASSERT_EQ(fromRows.size(), fromGetters.size());
    for (std::size_t i = 0; i < fromRows.size(); ++i) {
        EXPECT_EQ(fromRows[i].key, fromGetters[i].key);
        EXPECT_EQ(fromRows[i].name, fromGetters[i].name);
        EXPECT_EQ(fromRows[i].rawValue, fromGetters[i].rawValue) << fromRows[i].key;
        // Two empty values would compare equal above, so a value is asked for as well.
        EXPECT_TRUE(fromRows[i].rawValue) << fromRows[i].key;
    }
}

}  // namespace
}  // namespace vg
