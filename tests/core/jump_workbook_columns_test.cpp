/*
 * Checks that the jump metric table's workbook columns cover its keys one to one and carry the
 * expected labels. getExcelMappings() gives rows in sheet order, and each row's metricGetter leads
 * back to the metric inside the table it came from. The rows therefore depend on that table: it
 * has to outlive them, and a value written to it later shows up through rows taken earlier.
 */
#include "core/jump_workbook_columns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "core/jump_metric_table.h"
#include "jump_fixtures.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

TEST(JumpWorkbookColumns, NameEveryTableKeyExactlyOnce) {
    const JumpMetricTable table(JumpType::cmj, Stance::DUAL);
    const auto rows = table.getExcelMappings();
    ASSERT_EQ(rows.size(), kJumpMetricCount);

    // Sets drop duplicates, so as many distinct labels as there are rows means that no two columns
    // share a label.
    std::set<std::string> keys;
    std::set<std::string> labels;
    for (const JumpExcelMetricMapping& row : rows) {
        const Metric& metric = row.metricGetter();
        // The getter hands out the table's own metric, not a copy.
        EXPECT_EQ(&metric, table.metricByKey(metric.key)) << row.label;
        keys.insert(metric.key);
        labels.insert(row.label);
    }
    EXPECT_EQ(keys, std::set<std::string>(kJumpMetricKeys.begin(), kJumpMetricKeys.end()));
    EXPECT_EQ(labels.size(), kJumpMetricCount);
}

TEST(JumpWorkbookColumns, LabelsNameTheirKeys) {
    const JumpMetricTable table(JumpType::cmj, Stance::DUAL);
    const auto rows = table.getExcelMappings();
    // Positions counted from 1, as on the sheet.
    const std::vector<std::tuple<std::size_t, std::string, std::string>> expected = {
        {1, "avg. braking force", "avg_braking_force"},
        {8, "avg. rfd sym. index", "avg_rfd_symmetry_index"},
        {20, "left braking rfd", "fp1_braking_rfd"},
        {24, "left time to peak force", "fp1_ttpf"},
        {30, "right time to peak force", "fp2_ttpf"},
        {35, "rel. min unweight force", "relative_min_unweight_force"},
        {56, "time to peak SI", "ttpf_symmetry_index"},
        {57, "unweighted duration", "unweight_duration"},
        {115, "landing rfd 0-20ms sym. index", "landing_rfd_0_20ms_symmetry_index"},
        {219, "propulsive start time", "propulsive_start_time"},
    };
    for (const auto& [position, label, key] : expected) {
        // Positions count from 1 and the vector from 0, so position 20 reads rows[19].
        const JumpExcelMetricMapping& row = rows[position - 1];
        EXPECT_EQ(row.label, label) << position;
        EXPECT_EQ(row.metricGetter().key, key) << position;
    }
}

TEST(JumpWorkbookColumns, LabelsShowSidesAndSymmetry) {
    const JumpMetricTable table(JumpType::cmj, Stance::DUAL);
    for (const JumpExcelMetricMapping& row : table.getExcelMappings()) {
        const std::string& key = row.metricGetter().key;
        // Comparing the two booleans checks both directions: a left-plate key needs a "left "
        // label, and a "left " label needs a left-plate key.
        EXPECT_EQ(key.starts_with("fp1_"), row.label.starts_with("left ")) << row.label;
        EXPECT_EQ(key.starts_with("fp2_"), row.label.starts_with("right ")) << row.label;
        // ttpf_symmetry_index is left out because its label is "time to peak SI", which lacks the
        // usual ending.
        if (key.ends_with("_symmetry_index") && key != "ttpf_symmetry_index") {
            EXPECT_TRUE(row.label.ends_with("sym. index")) << row.label;
        }
    }
}

TEST(JumpWorkbookColumns, AreTheSameForEveryJumpTypeAndReadTheTableWhenCalled) {
    test::loadJumpFixtureDefinitions();
    JumpMetricTable table(JumpType::sj, Stance::LEFT);
    const auto rows = table.getExcelMappings();
    ASSERT_EQ(rows.size(), kJumpMetricCount);
    EXPECT_EQ(rows[19].label, "left braking rfd");   // listed though a one-leg squat jump
    EXPECT_FALSE(rows[39].metricGetter().rawValue);  // "peak force", no value yet

    // The rows were taken before this write. The new value has to appear through the old getter,
    // which would fail if the mappings held copies.
    table.field("peak_force").rawValue = 2100;
    EXPECT_EQ(rows[39].label, "peak force");
    EXPECT_EQ(rows[39].metricGetter().rawValue, 2100);
    EXPECT_EQ(rows[39].metricGetter().name, "Peak Force");
}

}  // namespace
}  // namespace vg
