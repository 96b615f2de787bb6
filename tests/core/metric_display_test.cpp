/*
 * Checks how a metric's raw value turns into the text shown to the user, and how metrics are
 * copied and compared. The raw value and unit never change in these tests: convertedValue, unit,
 * decimalRepresentation and valueToString work from the display units at the moment of the call.
 * Those units are static and shared by the process, so each test sets the ones it needs first, and
 * the ...ForUnits variants take them as arguments instead.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "core/metric.h"

namespace vg {
namespace {

// Leaves the name empty and the side unset, so two metrics made here with the same key compare
// equal whatever their unit, value and decimals.
Metric metric(const char* key, const char* unit, std::optional<double> value, int decimals) {
    Metric m(key);
    m.rawUnit = unit;
    m.rawValue = value;
    m.decimals = decimals;
    return m;
}

TEST(MetricDisplay, ForceInEachUnit) {
    // One constant metric serves all three units, which shows that nothing converted is stored in
    // it.
    const Metric force = metric("peak_force", "N", 1000, 0);
    Metric::setForceUnit(ForceUnit::kilogram);
    EXPECT_DOUBLE_EQ(*force.convertedValue(), 101.9716213);
    EXPECT_EQ(force.unit(), "Kg");
    // Kilograms show one decimal more than the metric asks for, since the number is about ten
    // times smaller: 1000 N becomes 101.97 and reads "102.0 Kg".
    EXPECT_EQ(force.decimalRepresentation(), 1);
    EXPECT_EQ(force.valueToString(), "102.0 Kg");

    Metric::setForceUnit(ForceUnit::grams);
    EXPECT_EQ(force.decimalRepresentation(), 0);
    EXPECT_EQ(force.valueToString(), "101972 g");

    Metric::setForceUnit(ForceUnit::newton);
    EXPECT_EQ(force.valueToString(), "1000 N");
}

// A value that rounds to zero reads without a sign, in every unit: "-0.0 %" would claim a
// side for a perfectly symmetric jump.
TEST(MetricDisplay, AValueThatRoundsToZeroHasNoSign) {
    Metric::setForceUnit(ForceUnit::kilogram);
    const struct {
        Metric metric;
        const char* shown;
    } cases[] = {
        {metric("peak_force_symmetry_index", "%", -0.04, 1), "0.0 %"},
        {metric("peak_force_symmetry_index", "%", -0.0, 1), "0.0 %"},
        {metric("peak_force_symmetry_index", "%", -0.05, 1), "-0.1 %"},
        {metric("net_impulse", "N\u00B7s", -0.004, 2), "0.000 Kg\u00B7s"},
        {metric("rfd", "N/s", -0.4, -1), "0 Kg/s"},
        {metric("rfd", "N/s", -9.9, -1), "-1 Kg/s"},
    };
    // The sign depends on the rounded text, not on the raw value. With one decimal, -0.04 rounds
    // to zero and loses its sign, but -0.05 rounds to -0.1 and keeps it. The rates start from -1
    // decimals, which kilograms raise to 0: -0.4 N/s is about -0.04 Kg/s and reads "0", while -9.9
    // N/s is about -1.01 and reads "-1".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metric.key);
        EXPECT_EQ(c.metric.valueToString(), c.shown);
    }
    Metric::setForceUnit(ForceUnit::newton);
}

TEST(MetricDisplay, ForceRatesAndImpulsesKeepTheirSuffix) {
    Metric::setForceUnit(ForceUnit::lbs);
    EXPECT_EQ(metric("rfd", "N/s", 1, 0).unit(), "lbs/s");
    EXPECT_EQ(metric("impulse", "N\u00B7s", 1, 0).unit(), "lbs\u00B7s");
    // Pounds add one decimal, as kilograms do, and the impulse unit follows the same rule as plain
    // force.
    EXPECT_EQ(metric("impulse", "N\u00B7s", 100, 1).decimalRepresentation(), 2);
    EXPECT_DOUBLE_EQ(*metric("rfd", "N/s", 100, 0).convertedValue(), 22.48089431);
}

TEST(MetricDisplay, JumpHeightInCentimetres) {
    const Metric height = metric("jump_height", "cm", 35.2, 1);
    Metric::setDistanceUnit(DistanceUnit::meters);
    EXPECT_DOUBLE_EQ(*height.convertedValue(), 0.352);
    // The decimals follow the size of the number: metres add two to the metric's one decimal, so
    // 35.2 cm reads 0.352 m without losing a digit. Inches add one.
    EXPECT_EQ(height.decimalRepresentation(), 3);
    EXPECT_EQ(height.valueToString(), "0.352 m");

    Metric::setDistanceUnit(DistanceUnit::inches);
    EXPECT_NEAR(*height.convertedValue(), 13.8582752, 1e-6);
    EXPECT_EQ(height.decimalRepresentation(), 2);
    EXPECT_EQ(height.valueToString(), "13.86 in");

    Metric::setDistanceUnit(DistanceUnit::cm);
    EXPECT_EQ(height.valueToString(), "35.2 cm");
}

TEST(MetricDisplay, MetresShownInCentimetres) {
    Metric::setDistanceUnit(DistanceUnit::cm);
    const Metric displacement = metric("displacement", "m", 0.4567, 2);
    EXPECT_DOUBLE_EQ(*displacement.convertedValue(), 45.67);
    // The opposite direction takes two decimals away: 0.4567 m becomes 45.67 cm, shown with none
    // as "46 cm".
    EXPECT_EQ(displacement.decimalRepresentation(), 0);
    EXPECT_EQ(displacement.valueToString(), "46 cm");
}

TEST(MetricDisplay, OtherUnitsAreNeverConvertedAndDecimalsStayWithinZeroToThree) {
    Metric::setForceUnit(ForceUnit::grams);
    Metric::setDistanceUnit(DistanceUnit::inches);
    const Metric percent = metric("asymmetry", "%", 12.3456789, 5);
    EXPECT_EQ(percent.decimalRepresentation(), 3);
    EXPECT_EQ(percent.unit(), "%");
    EXPECT_EQ(percent.valueToString(), "12.346 %");
    EXPECT_EQ(metric("x", "", 1.0, -4).decimalRepresentation(), 0);
    EXPECT_EQ(metric("x", "n", 1.5, 1).valueToString(), "1.5 n");  // case matters
}

TEST(MetricDisplay, TextsAbsentValuesAndLegStance) {
    EXPECT_EQ(metric("peak_force", "N", std::nullopt, 0).valueToString(), "\u2014");

    // A text wins over the number, but an empty text counts as none, so the raw 3.0 is shown. The
    // trailing space in "3 " stands before the empty unit.
    Metric jumpType = metric("jump_type", "", 3.0, 0);
    jumpType.valueString = "cmj";
    EXPECT_EQ(jumpType.valueToString(), "cmj");
    jumpType.valueString = "";
    EXPECT_EQ(jumpType.valueToString(), "3 ");

    // leg_stance has words of its own: without a text it reads "Dual" instead of the dash for an
    // absent value, and so does a text it doesn't recognise.
    Metric stance("leg_stance");
    EXPECT_EQ(stance.valueToString(), "Dual");
    stance.valueString = "left_leg";
    EXPECT_EQ(stance.valueToString(), "Left");
    stance.valueString = "RIGHT";
    EXPECT_EQ(stance.valueToString(), "Right");
    stance.valueString = "unknown";
    EXPECT_EQ(stance.valueToString(), "Dual");
}

TEST(MetricDisplay, VariantsUseTheCallersUnits) {
    Metric::setForceUnit(ForceUnit::newton);
    Metric::setDistanceUnit(DistanceUnit::inches);
    const Metric force = metric("peak_force", "N", 981, 0);
    const Metric height = metric("jump_height", "cm", 50, 1);
    EXPECT_DOUBLE_EQ(*force.convertedValueForForceUnit(ForceUnit::kilogram), 981 * 0.1019716213);
    // This variant replaces only the force unit. The distance unit still comes from the
    // process-wide setting, inches here, so 50 cm is multiplied by 0.393701.
    EXPECT_DOUBLE_EQ(*height.convertedValueForForceUnit(ForceUnit::kilogram), 50 * 0.393701);
    EXPECT_DOUBLE_EQ(*height.convertedValueForUnits(ForceUnit::kilogram, DistanceUnit::meters),
                     0.5);
    EXPECT_EQ(height.unitForUnits(ForceUnit::kilogram, DistanceUnit::cm), "cm");
    EXPECT_EQ(force.unitForUnits(ForceUnit::kilogram, DistanceUnit::cm), "Kg");
    EXPECT_EQ(force.decimalRepresentationForUnits(ForceUnit::grams, DistanceUnit::cm), 0);
    EXPECT_EQ(height.decimalRepresentationForUnits(ForceUnit::grams, DistanceUnit::meters), 3);
    // The process-wide units are untouched.
    EXPECT_EQ(force.valueToString(), "981 N");
    EXPECT_EQ(height.valueToString(), "19.69 in");
}

// Two factors are in use. Display multiplies by 0.1019716213, so 981 N reads about 100.034, while
// ForceValue turns the same 981 N into exactly 100, which is 9.81 N to the kilogram. Exchanging
// one for the other would shift results by about 0.03 percent.
TEST(MetricDisplay, SampleAndDisplayFactorsDiffer) {
    Metric::setForceUnit(ForceUnit::kilogram);
    const Metric force = metric("body_weight", "N", 981, 1);
    EXPECT_NEAR(*force.convertedValue(), 100.034, 1e-3);
    EXPECT_DOUBLE_EQ(ForceValue(981).fromUnit(ForceUnit::kilogram), 100.0);
}

TEST(MetricDisplay, DisplayUnitsStartAsNewtonAndMetres) {
    // Every test starts from the start-up units, whatever an earlier test set.
    EXPECT_EQ(Metric::forceUnit(), ForceUnit::newton);
    EXPECT_EQ(Metric::distanceUnit(), DistanceUnit::meters);
}

TEST(Metric, CopyTakesOverridesButKeepsValueTextDecimalsAndFlags) {
    Metric source = metric("peak_force", "N", 1200, 0);
    source.name = "Peak force";
    source.valueString = "text";
    source.groupKey = "force";
    source.hasNetMetric = true;
    source.hasRelativeMetric = true;
    source.highlightable = false;
    source.validJumpTypes = {"cmj"};

    // Named overrides replace fields and the rest comes from the source, apart from highlightable:
    // it is false in the source and true in the copy. The empty validJumpTypes list is a present
    // override, so it clears the list, unlike an absent one.
    const Metric left = Metric::copy(source, {.key = "fp1_peak_force",
                                              .name = "Peak force - Left",
                                              .rawValue = 600,
                                              .laterality = Laterality::left,
                                              .validJumpTypes = std::vector<std::string>{}});
    EXPECT_EQ(left.key, "fp1_peak_force");
    EXPECT_EQ(left.name, "Peak force - Left");
    EXPECT_EQ(left.rawValue, 600);
    EXPECT_EQ(left.laterality, Laterality::left);
    EXPECT_TRUE(left.validJumpTypes.empty());
    EXPECT_EQ(left.groupKey, "force");
    EXPECT_EQ(left.valueString, "text");
    EXPECT_EQ(left.decimals, 0);
    EXPECT_TRUE(left.hasNetMetric);
    EXPECT_TRUE(left.hasRelativeMetric);
    EXPECT_TRUE(left.highlightable);

    // An absent override does not clear the field.
    const Metric same = Metric::copy(source, {.rawValue = std::nullopt});
    EXPECT_EQ(same.rawValue, 1200);
}

TEST(Metric, EqualityAndHashFollowKeyNameAndSide) {
    // The two differ in unit, value and decimals, yet count as equal and have to share a hash, or
    // an unordered set would keep both.
    Metric a = metric("peak_force", "N", 1, 0);
    Metric b = metric("peak_force", "kg", 2, 3);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Metric>{}(a), std::hash<Metric>{}(b));
    b.laterality = Laterality::left;
    EXPECT_NE(a, b);
    a.laterality = Laterality::left;
    EXPECT_EQ(a, b);
    a.name = "Peak";
    EXPECT_NE(a, b);

    // Here a has a name and b has none, so they are two entries; the copy of a matches a and adds
    // none.
    const std::unordered_set<Metric> set{a, b, Metric::copy(a)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(Laterality, ReadsCaseInsensitiveSides) {
    EXPECT_EQ(lateralityFromJsonString("LEFT"), Laterality::left);
    EXPECT_EQ(lateralityFromJsonString("Right"), Laterality::right);
    EXPECT_EQ(lateralityFromJsonString("l"), std::nullopt);
    EXPECT_EQ(lateralityFromJsonString(""), std::nullopt);
    EXPECT_EQ(lateralityFromJsonString(std::nullopt), std::nullopt);
    EXPECT_EQ(name(Laterality::right), "right");
}

}  // namespace
}  // namespace vg
