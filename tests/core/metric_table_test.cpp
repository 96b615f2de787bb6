#include "core/metric_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/metric_comparison.h"

namespace vg {
namespace {

// A minimal table: it lists the metrics it holds, optionally hiding some (like a jump-type
// filter), with a fixed set of group records.
class FixtureTable : public MetricTable {
  public:
    std::vector<Metric> metrics;
    std::vector<std::string> hiddenKeys;
    std::vector<MetricGroup> groups;

    std::vector<MetricGroup> metricGroups() const override { return groups; }

  protected:
    std::vector<const Metric*> allMetrics() const override {
        std::vector<const Metric*> listed;
        for (const Metric& m : metrics) {
            if (std::ranges::find(hiddenKeys, m.key) == hiddenKeys.end())
                listed.push_back(&m);
        }
        return listed;
    }
};

Metric valued(const char* key, std::optional<double> value, int decimals = 1) {
    Metric m(key);
    m.rawValue = value;
    m.decimals = decimals;
    return m;
}

TEST(MetricTableToJson, RoundsToDecimalsPlusTwoWithinTwoToSix) {
    FixtureTable table;
    table.metrics = {valued("d0", 1.23456, 0),      valued("d1", 1.23456, 1),
                     valued("d7", 1.2345678912, 7), valued("d5", 1.2345678912, 5),
                     valued("neg", -1.23456, -3),   valued("tie", 0.125, 0)};
    const auto json = table.toJson();
    EXPECT_EQ(json["d0"].get<double>(), 1.23);
    EXPECT_EQ(json["d1"].get<double>(), 1.235);
    EXPECT_EQ(json["d7"].get<double>(), 1.234568);
    EXPECT_EQ(json["d5"].get<double>(), 1.234568);
    EXPECT_EQ(json["neg"].get<double>(), -1.23);
    EXPECT_EQ(json["tie"].get<double>(), 0.13);
}

TEST(MetricTableToJson, LeavesOutWhatCannotBeStored) {
    FixtureTable table;
    Metric calculated = valued("calculated", 5);
    calculated.isCalculatedMetric = true;
    table.metrics = {valued("nan", std::nan("")),
                     valued("inf", std::numeric_limits<double>::infinity()),
                     valued("ninf", -std::numeric_limits<double>::infinity()),
                     valued("absent", std::nullopt),
                     valued("", 3),
                     calculated,
                     valued("zero", 0),
                     valued("hidden", 4)};
    table.hiddenKeys = {"hidden"};
    EXPECT_EQ(table.toJson().dump(), R"({"zero":0.0})");
}

TEST(MetricTableToJson, LaterDuplicateReplacesValueInTheEarlierPosition) {
    FixtureTable table;
    table.metrics = {valued("a", 1), valued("b", 2), valued("a", 3)};
    EXPECT_EQ(table.toJson().dump(), R"({"a":3.0,"b":2.0})");
}

TEST(MetricTable, GetMetricSearchesOnlyListedMetrics) {
    FixtureTable table;
    table.metrics = {valued("a", 1), valued("b", 2), valued("a", 3)};
    table.hiddenKeys = {"b"};
    ASSERT_NE(table.getMetric("a"), nullptr);
    EXPECT_EQ(table.getMetric("a")->rawValue, 1);
    EXPECT_EQ(table.getMetric("b"), nullptr);
    EXPECT_EQ(table.getMetric("A"), nullptr);

    // The table hands out its own objects: a value stored through them is kept.
    table.getMetric("a")->rawValue = 9;
    EXPECT_EQ(table.metrics[0].rawValue, 9);
    table.getAllMetrics().back()->rawValue = 7;
    EXPECT_EQ(table.metrics[2].rawValue, 7);
}

TEST(MetricTable, GroupsHoldTheirListedMetricsSortedByName) {
    FixtureTable table;
    auto named = [](const char* key, const char* name, std::optional<std::string> group) {
        Metric m(key);
        m.name = name;
        m.groupKey = std::move(group);
        return m;
    };
    table.metrics = {named("z", "beta", "force"), named("y", "Zeta", "force"),
                     named("x", "alpha", "force"), named("w", "Solo", std::nullopt),
                     named("v", "hidden", "time")};
    table.hiddenKeys = {"v"};
    table.groups = {{"time", "Time", "Durations", {}}, {"force", "Force", "Forces", {}}};

    const auto groups = table.getMetricGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].key, "force");
    std::vector<std::string> keys;
    for (const auto& m : groups[0].metrics)
        keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"y", "x", "z"}));  // "Zeta" < "alpha" < "beta"
    EXPECT_EQ(groups[0].toString(),
              "MetricGroup{name: Force, description: Forces, metrics: [y, x, z]}");
    // Asking again gives the same groups, not accumulated lists.
    EXPECT_EQ(table.getMetricGroups()[0].metrics.size(), 3u);
}

TEST(MetricComparison, PercentageDifference) {
    EXPECT_EQ((MetricComparison{"m", "", "", 200, 150}.percentageDiff()), -25);
    EXPECT_EQ((MetricComparison{"m", "", "", 0, 150}.percentageDiff()), 0);
    EXPECT_EQ((MetricComparison{"m", "", "", 50, 75}.percentageDiff()), 50);
}

// A change keeps its direction whatever the sign of the value it starts from: a rise is
// positive, a fall negative, measured against the first value's size.
TEST(MetricComparison, ChangeHasTheDirectionOfTheValuesAlsoFromBelowZero) {
    const struct {
        double first, second, change;
    } cases[] = {
        {200, 150, -25}, {50, 75, 50},    {0, 150, 0},     {0, -150, 0},
        {0, 0, 0},       {-10, -5, 50},   {-10, -15, -50}, {-4, 4, 200},
        {10, -10, -200}, {-0.5, -0.5, 0}, {-2, 0, 100},    {2, 0, -100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " -> " + std::to_string(c.second));
        EXPECT_DOUBLE_EQ(percentageChange(c.first, c.second), c.change);
        EXPECT_DOUBLE_EQ((MetricComparison{"m", "a", "b", c.first, c.second}.percentageDiff()),
                         c.change);
    }
}

// Two values that read the same are no change, whatever digits were rounded away: symmetry
// indices of -0.004 and 0.04 both read "0.0 %", yet differ by 1100 % of the first.
TEST(MetricComparison, ValuesThatReadTheSameShowNoChange) {
    using Kind = ShownChange::Kind;
    const struct {
        MetricComparison comparison;
        ShownChange shown;
    } cases[] = {
        {MetricComparison::of("Net Impulse SI", "0.0 %", "0.0 %", -0.004, 0.04, 1, 1),
         {Kind::same}},
        {MetricComparison::of("Braking Impulse SI", "0.0 %", "0.0 %", 0.0001, 0.0055, 1, 1),
         {Kind::same}},
        {MetricComparison::of("Peak Force", "136.5 Kg", "136.5 Kg", 136.51, 136.46, 1, 1),
         {Kind::same}},
        {MetricComparison::of("Avg RFD", "201.9 Kg/s", "201.8 Kg/s", 201.9, 201.8, 1, 1),
         {Kind::fall, 0.0}},
        {MetricComparison::of("Symmetry", "-10.0 %", "-5.0 %", -10, -5, 1, 1), {Kind::rise, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comparison.metricName);
        EXPECT_EQ(c.comparison.shownChange(), c.shown);
    }
}

// What a comparison says of its two values: "the same" exactly when both are present and read
// the same; otherwise a direction, however small the change, or no percentage at all when a
// value is missing or the change starts from 0.
TEST(MetricComparison, TheShownChangeIsTheSameOnlyForValuesThatReadTheSame) {
    using Kind = ShownChange::Kind;
    const std::optional<double> none;
    const struct {
        std::string first, second;
        std::optional<double> firstValue, secondValue;
        int decimals;
        Kind kind;
        double percent;
        bool belowOneDecimal;
    } cases[] = {
        {"100.0", "100.0", 100, 100, 1, Kind::same, 0, false},
        {"0.0", "0.0", 0, 0.04, 1, Kind::same, 0, false},
        // A change too small for one decimal keeps its direction: these read less than
        // 0.05 % apart.
        {"212.9", "213.0", 212.94, 212.96, 1, Kind::rise, 0, true},
        {"273.0", "272.9", 272.96, 272.94, 1, Kind::fall, 0, true},
        {"252.0", "252.1", 252.04, 252.06, 1, Kind::rise, 0, true},
        // The shown size is rounded to one decimal: 0.06 % shows as 0.1 %.
        {"100.00", "100.06", 100, 100.06, 2, Kind::rise, 0.1, false},
        {"100.0", "112.5", 100, 112.5, 1, Kind::rise, 12.5, false},
        {"100.0", "95.0", 100, 95, 1, Kind::fall, 5, false},
        {"-10.0", "-5.0", -10, -5, 1, Kind::rise, 50, false},
        // From a first value of 0 no percentage exists.
        {"0.00", "0.60", 0, 0.6, 2, Kind::noPercentage, 0, false},
        {"0.0", "-1.6", 0, -1.6, 1, Kind::noPercentage, 0, false},
        // A missing value on either side gives none, whatever the other reads.
        {"\u2014", "8.0", none, 8, 1, Kind::noPercentage, 0, false},
        {"8.0", "\u2014", 8, none, 1, Kind::noPercentage, 0, false},
        {"\u2014", "0.0", none, 0, 1, Kind::noPercentage, 0, false},
        {"\u2014", "\u2014", none, none, 1, Kind::noPercentage, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + " -> " + c.second);
        const MetricComparison comparison = MetricComparison::of(
            "m", c.first, c.second, c.firstValue, c.secondValue, c.decimals, c.decimals);
        const ShownChange shown = comparison.shownChange();
        EXPECT_EQ(shown.kind, c.kind);
        EXPECT_DOUBLE_EQ(shown.percent, c.percent);
        EXPECT_EQ(shown.belowOneDecimal(), c.belowOneDecimal);
        // A missing value is held as 0 for the prescribed percentage, and known as missing.
        EXPECT_EQ(comparison.hasFirstValue, c.firstValue.has_value());
        EXPECT_EQ(comparison.firstValue, c.firstValue.value_or(0));
    }
}

// The size of a change is the one between the two values as their texts read them, whatever
// digits were rounded away, so that anyone can get it from the two texts: from a value that
// reads 0 there is no percentage, and a fall to a value that reads 0 is a fall of 100 %.
TEST(MetricComparison, TheSizeOfAChangeIsTheOneBetweenTheValuesAsTheyRead) {
    using Kind = ShownChange::Kind;
    const struct {
        std::string name, first, second;
        double firstValue, secondValue;
        int firstDecimals, secondDecimals;
        Kind kind;
        double percent;
    } cases[] = {
        // Symmetry indices and a relative force that read 0 first: from their hidden digits
        // they were + 479.5 % and + 38.2 %.
        {"Landing RFD 0–20ms SI", "0.0 %", "0.1 %", 0.02, 0.1159, 1, 1, Kind::noPercentage, 0},
        {"Propulsive RFD SI", "0.0 %", "-0.1 %", 0.0499, -0.06, 1, 1, Kind::noPercentage, 0},
        {"Rel. Net Onset Force", "0 %", "1 %", 0.4, 0.5528, 0, 0, Kind::noPercentage, 0},
        // Falls to a value that reads 0 (-126.3 % and -27.7 % from hidden digits), and a rise
        // from below 0 to one (+ 30.0 %).
        {"Landing RFD 0–20ms SI", "0.1 %", "0.0 %", 0.095, -0.024985, 1, 1, Kind::fall, 100},
        {"Rel. Net Onset Force", "1 %", "0 %", 0.6, 0.4338, 0, 0, Kind::fall, 100},
        {"Propulsive RFD SI", "-0.1 %", "0.0 %", -0.06, -0.042, 1, 1, Kind::rise, 100},
        // A symmetry index that changes sides stays a relative change: 17.7 of 9.8.
        {"Peak Force SI", "9.8 %", "-7.9 %", 9.76, -7.896, 1, 1, Kind::fall, 180.6},
        // 0.1 of 92.9 and of 152.0 are 0.1 %, though the hidden digits lie 0.02 % apart.
        {"Avg Braking Force", "92.9 Kg", "93.0 Kg", 92.94, 92.96, 1, 1, Kind::rise, 0.1},
        {"Peak Force", "152.0 Kg", "152.1 Kg", 152.04, 152.06, 1, 1, Kind::rise, 0.1},
        // A size on a half rounds as its decimal text does, away from zero: 0.1 of 200.0 is
        // 0.05 %, never the 0.0499… of a binary quotient.
        {"Peak Force", "200.0 Kg", "200.1 Kg", 200, 200.1, 1, 1, Kind::rise, 0.1},
        {"Peak Force", "40.0 Kg", "40.1 Kg", 40, 40.1, 1, 1, Kind::rise, 0.3},
        // Each value as its own text reads it: 1.0 to 1.25 is 25 %.
        {"RSI", "1.0", "1.25", 1.04, 1.25, 1, 2, Kind::rise, 25},
        // Values too large to count in units of their last place still compare.
        {"Impulse", "100000000000000000000", "50000000000000000000", 1e20, 5e19, 0, 0, Kind::fall,
         50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.first + " -> " + c.second);
        const ShownChange shown =
            MetricComparison::of(c.name, c.first, c.second, c.firstValue, c.secondValue,
                                 c.firstDecimals, c.secondDecimals)
                .shownChange();
        EXPECT_EQ(shown.kind, c.kind);
        EXPECT_DOUBLE_EQ(shown.percent, c.percent);
    }
}

}  // namespace
}  // namespace vg
