/*
 * Checks how metric keys split into side, symmetry role and base key, how metrics with one base
 * key are gathered into a row, and how a symmetry index converts between formulas. The key and
 * formula tests run tables of cases through free functions. The row tests create metrics in a
 * fixture and hand consolidateMetrics a list of pointers to them, so row members are compared by
 * identity, not content.
 */
#include "core/metric_laterality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace vg {
namespace {

TEST(MetricLaterality, KeyRoles) {
    struct Case {
        const char* key;
        bool left, right, symmetry;
        const char* base;
    };
    // A marker counts only as a whole lower-case segment between underscores, so "leftover" and
    // "LEFT" have no side. The roles are independent: fp2_peak_symmetry_index is both right and
    // symmetry, and its base key loses only the side. The short form ttpf is spelled out in the
    // base key, with or without a marker around it.
    const Case cases[] = {
        {"fp1_avg_braking_force", true, false, false, "avg_braking_force"},
        {"left_mean_velocity", true, false, false, "mean_velocity"},
        {"force_peak_left", true, false, false, "force_peak"},
        {"force_peak_left_torque", true, false, false, "force_peak_torque"},
        {"force_peak_leftover", false, false, false, "force_peak_leftover"},
        {"fp2_avg_braking_force", false, true, false, "avg_braking_force"},
        {"right_mean_velocity", false, true, false, "mean_velocity"},
        {"force_peak_right", false, true, false, "force_peak"},
        {"fp2_peak_symmetry_index", false, true, true, "peak_symmetry_index"},
        {"peak_force_symmetry_index", false, false, true, "peak_force"},
        {"ttpf", false, false, false, "time_to_peak_force"},
        {"fp1_ttpf", true, false, false, "time_to_peak_force"},
        {"ttpf_symmetry_index", false, false, true, "time_to_peak_force"},
        {"peak_force", false, false, false, "peak_force"},
        {"Force_peak_LEFT", false, false, false, "Force_peak_LEFT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isLeftKey(c.key), c.left) << c.key;
        EXPECT_EQ(isRightKey(c.key), c.right) << c.key;
        EXPECT_EQ(isSymmetryIndexKey(c.key), c.symmetry) << c.key;
        EXPECT_EQ(deriveBaseKey(c.key), c.base) << c.key;
    }
    // Both markers go in one call, from the middle as well as the end, and no doubled or trailing
    // underscore stays behind.
    EXPECT_EQ(stripLaterality("a_left_b_right"), "a_b");
    EXPECT_EQ(stripLaterality("a_right_left"), "a");
}

class Consolidation : public testing::Test {
  protected:
    const Metric* add(const char* key, std::optional<double> value = 1.0, const char* name = "") {
        Metric& m = storage.emplace_back(key);
        m.rawValue = value;
        m.name = name;
        listed.push_back(&m);
        return &m;
    }
    // A deque keeps its elements in place when it grows at the end, so the pointers in listed and
    // those returned by add stay valid. A vector could move the metrics and leave them dangling.
    std::deque<Metric> storage;
    std::vector<const Metric*> listed;
};

TEST_F(Consolidation, GroupsSidesAndSymmetryInFirstSeenOrder) {
    auto* left = add("fp1_avg_braking_force");
    auto* right = add("fp2_avg_braking_force");
    auto* base = add("avg_braking_force");
    auto* si = add("avg_braking_force_symmetry_index");
    auto* velocity = add("mean_velocity");
    auto* leftVelocity = add("left_mean_velocity");
    // Repeats the key of the first metric: the later one takes over the left slot, while the row
    // keeps its place in the order.
    auto* laterLeft = add("fp1_avg_braking_force");
    auto* torque = add("force_peak_left_torque");

    const auto rows = consolidateMetrics(listed);
    // Eight metrics give three rows: five share avg_braking_force, two share mean_velocity and one
    // stands alone. ASSERT stops here on a wrong count, before the indexing below could leave the
    // vector.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].base, base);
    EXPECT_NE(rows[0].left, left);
    EXPECT_EQ(rows[0].left, laterLeft);
    EXPECT_EQ(rows[0].right, right);
    EXPECT_EQ(rows[0].symmetryIndex, si);
    EXPECT_EQ(rows[1].base, velocity);
    EXPECT_EQ(rows[1].left, leftVelocity);
    EXPECT_EQ(rows[2].left, torque);
    EXPECT_EQ(rows[2].baseKey(), "force_peak_torque");
}

TEST_F(Consolidation, RowNamesKeysAndMissingValues) {
    // With only a symmetry index in the row, name and key come from that metric, without "SI" and
    // the key's suffix.
    add("force_peak_symmetry_index", std::nullopt, "Peak force SI (%)");
    auto rows = consolidateMetrics(listed);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].symmetryIndex, listed[0]);
    EXPECT_EQ(rows[0].displayName(), "Peak force (%)");
    EXPECT_EQ(rows[0].baseKey(), "force_peak");
    EXPECT_TRUE(rows[0].hasNullValues());
    EXPECT_EQ(rows[0].toString(),
              "ConsolidatedMetric{displayName: Peak force (%), baseKey: force_peak, hasBase: "
              "false, hasLeft: false, hasRight: false, hasSI: true}");

    ConsolidatedMetric onlyLeft;
    onlyLeft.left = add("fp1_peak_force", 5, "Peak force - Left");
    EXPECT_EQ(onlyLeft.displayName(), "Peak force");
    EXPECT_EQ(onlyLeft.baseKey(), "peak_force");
    EXPECT_FALSE(onlyLeft.hasNullValues());

    ConsolidatedMetric valuedBase;
    valuedBase.base = add("peak_force", 5, "Peak force");
    valuedBase.symmetryIndex = add("peak_force_symmetry_index", std::nullopt);
    // A missing symmetry index does not count while the base has a value, but a missing side does.
    // In the first row above, the symmetry index was all there was, so its missing value counted.
    EXPECT_FALSE(valuedBase.hasNullValues());
    valuedBase.right = add("fp2_peak_force", std::nullopt);
    EXPECT_TRUE(valuedBase.hasNullValues());

    ConsolidatedMetric onlySymmetry;
    onlySymmetry.symmetryIndex = add("x_symmetry_index", 3.0);
    EXPECT_FALSE(onlySymmetry.hasNullValues());
    EXPECT_EQ(ConsolidatedMetric{}.displayName(), "Unknown Metric");
    EXPECT_EQ(ConsolidatedMetric{}.baseKey(), "");
}

TEST(SymmetryIndex, ConvertsToTheChosenFormula) {
    const double third = 100.0 / 3;
    struct Case {
        double s, signedSi, limb, asymmetry;
    };
    // The figures fit two sides of 40 and 60: their difference is 20 % of the sum, the smaller is
    // 66.7 % of the larger, and the difference is 33.3 % of the larger. The limb form loses the
    // direction; the asymmetry form has the opposite sign to s.
    const Case cases[] = {
        {20, 20, 2 * third, -third}, {-20, -20, 2 * third, third}, {0, 0, 100, 0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(*convertSymmetryIndex(c.s, AsymmetryFormula::signedSymmetryIndex),
                         c.signedSi);
        EXPECT_DOUBLE_EQ(*convertSymmetryIndex(c.s, AsymmetryFormula::limbSymmetryIndex), c.limb);
        EXPECT_DOUBLE_EQ(*convertSymmetryIndex(c.s, AsymmetryFormula::asymmetryIndex), c.asymmetry);
    }
    EXPECT_FALSE(convertSymmetryIndex(std::nullopt, AsymmetryFormula::limbSymmetryIndex));
    // Two equal sides have no asymmetry of either sign: +0, which no view or file can show
    // as "-0.0".
    EXPECT_FALSE(std::signbit(*convertSymmetryIndex(0.0, AsymmetryFormula::asymmetryIndex)));
    // Equality treats -0.0 and 0.0 as the same, so only the sign bit can show the difference.
    EXPECT_FALSE(std::signbit(*convertSymmetryIndex(-0.0, AsymmetryFormula::asymmetryIndex)));
}

}  // namespace
}  // namespace vg
