/*
 * Checks the rows that a golf metric table offers for a workbook: fixed labels paired with getters
 * for its metrics. The rows follow the key order of the table, and a getter leads to the metric
 * inside that table, so values filled in later show up through rows built earlier.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/golf_metric_table.h"
#include "golf_test_support.h"

namespace vg {
namespace {

TEST(GolfWorkbookColumns, HoldThirtyLabelledRowsInTableOrder) {
    const GolfMetricTable table;
    const auto rows = table.getExcelMappings();
    ASSERT_EQ(rows.size(), 30u);
    std::set<std::string> keys;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Metric& metric = rows[i].metric();
        EXPECT_EQ(metric.key, kGolfMetricKeys[i]);
        EXPECT_FALSE(metric.rawValue);
        // insert reports false for a key already in the set, so a metric listed twice fails here.
        EXPECT_TRUE(keys.insert(metric.key).second);
    }
    EXPECT_EQ(rows[0].label(), "backswing weight left");
    EXPECT_EQ(rows[5].label(), "transition time");
    EXPECT_EQ(rows[16].label(), "torque rtd 100ms");
    EXPECT_EQ(rows[28].label(), "cop anteroposterior sway range");
    EXPECT_EQ(rows[29].label(), "cop shift magnitude");
}

TEST(GolfWorkbookColumns, GettersReturnTheTablesOwnMetricAtTheTimeOfTheCall) {
    test::loadEnglishGolfDefinitions();
    GolfMetricTable table;
    const auto rows = table.getExcelMappings();
    table.metricByKey("peak_torque")->rawValue = -130.5;  // filled after the rows were built

    // Comparing addresses, not values, proves that no copy was taken.
    EXPECT_EQ(&rows[13].metric(), table.metricByKey("peak_torque"));
    EXPECT_EQ(rows[13].metric().rawValue, -130.5);
    EXPECT_EQ(rows[13].metric().decimals, table.metricByKey("peak_torque")->decimals);
    // The first call returns the getter and the second runs it.
    EXPECT_EQ(&rows[0].metricGetter()(), table.metricByKey("backswing_weight_left"));

    // Two calls give two lists with the same rows.
    const auto again = table.getExcelMappings();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(again[i].label(), rows[i].label());
        EXPECT_EQ(&again[i].metric(), &rows[i].metric());
    }
}

}  // namespace
}  // namespace vg
