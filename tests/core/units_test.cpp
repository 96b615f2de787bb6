/*
 * Pins the texts, parsing and conversion factors of the force and distance units, and the values
 * of g behind them. Force has two sets of factors, one for displayed figures and one for samples,
 * which differ slightly and must not be swapped. Parsing refuses unknown text with an
 * ArgumentError that repeats the text as it was given.
 */
#include <gtest/gtest.h>

#include "core/distance_unit.h"
#include "core/errors.h"
#include "core/force_unit.h"
#include "core/gravity.h"

namespace vg {
namespace {

TEST(ForceUnit, TextsAndParsing) {
    struct Case {
        ForceUnit unit;
        const char* text;
        const char* json;
        const char* memberName;
    };
    // Parsing accepts the display text and the member name. The JSON text is a separate form that
    // need not parse: "n" and "kg" are refused in the next test.
    const Case cases[] = {{ForceUnit::newton, "N", "n", "newton"},
                          {ForceUnit::kilogram, "Kg", "kg", "kilogram"},
                          {ForceUnit::lbs, "lbs", "lbs", "lbs"},
                          {ForceUnit::grams, "g", "g", "grams"}};
    for (const auto& c : cases) {
        EXPECT_EQ(toString(c.unit), c.text);
        EXPECT_EQ(toJson(c.unit), c.json);
        EXPECT_EQ(forceUnitFromString(c.text), c.unit);
        EXPECT_EQ(forceUnitFromString(c.memberName), c.unit);
    }
    EXPECT_EQ(forceUnitFromString("Lbs"), ForceUnit::lbs);
}

TEST(ForceUnit, RefusesOtherTextsWithTheirTextInTheMessage) {
    for (const char* text : {"kg", "n", "KG", "Newton", ""}) {
        try {
            forceUnitFromString(text);
            // Reached only if the call did not throw. FAIL() records the failure and returns from
            // the test, so the remaining texts are then not tried.
            FAIL() << "accepted " << text;
        } catch (const ArgumentError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Invalid shortString: ") + text);
        }
    }
}

TEST(ForceUnit, FormatsWithDisplayFactors) {
    // 981 × 0.1019716213 is about 100.03, shown with one decimal. Newtons and grams are shown
    // whole, and the half in 980.5 goes up to 981, not to the even 980.
    EXPECT_EQ(format(ForceUnit::kilogram, 981), "100.0");
    EXPECT_EQ(format(ForceUnit::newton, 981), "981");
    EXPECT_EQ(format(ForceUnit::newton, 980.5), "981");
    EXPECT_EQ(format(ForceUnit::grams, 1000), "101972");
    EXPECT_EQ(format(ForceUnit::lbs, 1000), "224.8");
    // A force that rounds to zero reads without a sign.
    EXPECT_EQ(format(ForceUnit::kilogram, -0.3), "0.0");
    EXPECT_EQ(format(ForceUnit::newton, -0.4), "0");
    EXPECT_EQ(format(ForceUnit::newton, -0.6), "-1");
}

TEST(ForceUnit, MinimumLivePlotRangeIsTenKilograms) {
    // This is 10 / 0.1019716213, the display factor for kilograms. In grams the range falls just
    // short of 10000 because that factor is rounded separately, hence the two bounds below.
    EXPECT_DOUBLE_EQ(minLivePlotRange(ForceUnit::newton), 98.06649999787736);
    EXPECT_DOUBLE_EQ(minLivePlotRange(ForceUnit::kilogram), 10.0);
    EXPECT_NEAR(minLivePlotRange(ForceUnit::lbs), 22.046, 1e-3);
    EXPECT_LT(minLivePlotRange(ForceUnit::grams), 10000.0);
    EXPECT_GT(minLivePlotRange(ForceUnit::grams), 9999.99);
}

TEST(ForceValue, UsesSampleFactors) {
    const ForceValue force(981);
    // Samples use 1 / 9.81, so 981 N is 100 kg here, while the display factor would give about
    // 100.03.
    EXPECT_DOUBLE_EQ(force.fromUnit(ForceUnit::kilogram), 100.0);
    EXPECT_EQ(force.fromUnit(ForceUnit::newton), 981.0);
    EXPECT_DOUBLE_EQ(ForceValue(4.448).fromUnit(ForceUnit::lbs), 1.0);
    EXPECT_DOUBLE_EQ(ForceValue(0.00981).fromUnit(ForceUnit::grams), 1.0);
}

// Stored and exported figures depend on the exact values of g each computation uses; the
// derived constants must be bit for bit the decimal values written where they are used.
TEST(Gravity, EachUseKeepsItsExactValue) {
    // EXPECT_EQ demands the identical double; EXPECT_DOUBLE_EQ would let a difference of a few
    // last bits pass.
    EXPECT_EQ(gravity::kJump, 9.80665);
    EXPECT_EQ(gravity::kJumpHalf, 4.903325);
    EXPECT_EQ(gravity::kJumpTwice, 19.6133);
    EXPECT_EQ(gravity::kDeviceConversion, 9.80665);
    EXPECT_EQ(gravity::kPogo, 9.81);
    EXPECT_EQ(gravity::kGolf, 9.81);
    EXPECT_EQ(sampleFactor(ForceUnit::kilogram), 0.1019367991845056);
    EXPECT_EQ(sampleFactor(ForceUnit::grams), 101.93679918450562);
    EXPECT_EQ(displayFactor(ForceUnit::kilogram), 0.1019716213);
    EXPECT_EQ(displayFactor(ForceUnit::grams), 101.97162);
}

TEST(DistanceUnit, TextsParsingAndFactors) {
    EXPECT_EQ(toString(DistanceUnit::meters), "m");
    EXPECT_EQ(toJson(DistanceUnit::cm), "cm");
    EXPECT_EQ(toString(DistanceUnit::inches), "in");
    // Short and long names are both accepted, and capitals do not matter in these spellings,
    // unlike "KG" for force.
    const std::pair<const char*, DistanceUnit> accepted[] = {
        {"m", DistanceUnit::meters},  {"Meters", DistanceUnit::meters},
        {"CM", DistanceUnit::cm},     {"centimeters", DistanceUnit::cm},
        {"in", DistanceUnit::inches}, {"INCHES", DistanceUnit::inches}};
    for (const auto& [text, unit] : accepted)
        EXPECT_EQ(distanceUnitFromString(text), unit);
    try {
        distanceUnitFromString("Feet");
        FAIL();
    } catch (const ArgumentError& error) {
        // The message keeps the capital F, so it must be built from the original text and not from
        // a lowercased copy.
        EXPECT_STREQ(error.what(), "Invalid shortString: Feet");
    }
    EXPECT_EQ(factorFromMeters(DistanceUnit::inches), 39.3701);
    EXPECT_EQ(factorFromCentimeters(DistanceUnit::meters), 0.01);
    EXPECT_EQ(factorFromCentimeters(DistanceUnit::inches), 0.393701);
}

}  // namespace
}  // namespace vg
