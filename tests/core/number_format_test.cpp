/*
 * Checks how doubles become text and how text becomes doubles. The tests build on each other:
 * formatFixed is compared with a slow reference made from printf's exact digits, and its output
 * then serves as the reference for roundToDecimals. Hand-picked cases pin ties, signs and the
 * limits of the number range, while seeded random runs cover many values between them.
 */
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "core/errors.h"

namespace vg {
namespace {

struct FixedCase {
    double value;
    int decimals;
    const char* expected;
};

TEST(FormatFixed, RoundsHalfAwayFromZeroOnTheExactBinaryValue) {
    // 0.125 and 9.875 are exact in binary, so they are real ties and round away from zero. 1.005,
    // 9.995, 0.15 and 0.35 are stored slightly below their decimal spelling, so they round down.
    const FixedCase cases[] = {{0.125, 2, "0.13"},
                               {-0.125, 2, "-0.13"},
                               {2.5, 0, "3"},
                               {-2.5, 0, "-3"},
                               {0.5, 0, "1"},
                               {1.5, 0, "2"},
                               {99.5, 0, "100"},
                               {-99.5, 0, "-100"},
                               {9.875, 2, "9.88"},
                               {0.375, 2, "0.38"},
                               {1.005, 2, "1.00"},
                               {9.995, 2, "9.99"},
                               {1.23456, 2, "1.23"},
                               {1.23456, 3, "1.235"},
                               {0.0, 2, "0.00"},
                               {123.0, 0, "123"},
                               {1e20, 1, "100000000000000000000.0"},
                               {5e-324, 3, "0.000"},
                               {0.15, 1, "0.1"},
                               {0.35, 1, "0.3"},
                               {1.0 / 3, 6, "0.333333"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatFixed(c.value, c.decimals), c.expected)
            << "value " << c.value << " decimals " << c.decimals;
    }
}

TEST(FormatFixed, WritesNonFiniteAndHugeValuesAsSpecialTexts) {
    EXPECT_EQ(formatFixed(std::nan(""), 2), "NaN");
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::infinity(), 1), "Infinity");
    EXPECT_EQ(formatFixed(-std::numeric_limits<double>::infinity(), 1), "-Infinity");
    // From 1e21 on, the text switches to exponent form and ignores the decimals, whereas 1e20
    // above is still written out in full.
    EXPECT_EQ(formatFixed(1e21, 2), "1e+21");
    EXPECT_EQ(formatFixed(-1.5e22, 0), "-1.5e+22");
    // Decimals from 0 to 20 are accepted; the values just outside throw.
    EXPECT_THROW(formatFixed(1.0, -1), ArgumentError);
    EXPECT_THROW(formatFixed(1.0, 21), ArgumentError);
}

// Reference: the exact decimal expansion from glibc's printf, rounded half up by hand.
std::string referenceFixed(double value, int decimals) {
    // No finite double needs more than 1074 decimals, so 1100 of them show the exact value without
    // rounding by printf. The buffer leaves 97 places for integer digits, and the values tested
    // here need at most seven.
    char buffer[1200];
    std::snprintf(buffer, sizeof buffer, "%.1100f", value);
    std::string exact = buffer;
    const bool negative = exact[0] == '-';
    std::string digits = negative ? exact.substr(1) : exact;
    const auto point = digits.find('.');
    // The first dropped digit alone decides, because the digits are exact. For 0.125 at two
    // decimals it is the 5, and "0.12" is kept. Working without the sign makes half up mean away
    // from zero.
    const char next = digits[point + 1 + decimals];
    std::string kept = digits.substr(0, point + 1 + decimals);
    // With no decimals the kept text ends in the point, which has to go.
    if (decimals == 0)
        kept.pop_back();
    if (next >= '5') {
        // Adds one in the last place and carries leftwards past nines, skipping the point: "9.99"
        // becomes "0.00" with i at -1, and the inserted 1 makes it "10.00".
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[i] == '.')
                continue;
            if (kept[i] != '9') {
                ++kept[i];
                break;
            }
            kept[i] = '0';
        }
        if (i < 0)
            kept.insert(0, "1");
    }
    // The sign stays even when only zeros are left, as formatFixed does.
    return negative ? "-" + kept : kept;
}

TEST(FormatFixed, AgreesWithTheExactExpansionOnManyTiesAndNearTies) {
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<long long> numerator(-2'000'000, 2'000'000);
    std::uniform_int_distribution<int> shift(0, 12);
    std::uniform_int_distribution<int> places(0, 8);
    for (int i = 0; i < 5000; ++i) {
        // Dyadic values k / 2^n hit exact ties often; the nudged ones sit one ulp beside them.
        double value = std::ldexp(static_cast<double>(numerator(random)), -shift(random));
        // The second argument of nextafter only gives the direction of the one-ulp step. Every
        // third value stays unnudged, so exact ties remain in the mix.
        if (i % 3 == 1)
            value = std::nextafter(value, 1e300);
        if (i % 3 == 2)
            value = std::nextafter(value, -1e300);
        const int decimals = places(random);
        ASSERT_EQ(formatFixed(value, decimals), referenceFixed(value, decimals))
            << "value " << value << " decimals " << decimals;
    }
}

// Screens show no sign on a value that rounds to zero; files written with formatFixed keep it.
TEST(FormatForDisplay, DropsTheSignOfAValueThatRoundsToZeroOnly) {
    const double inf = std::numeric_limits<double>::infinity();
    // Each value goes through both functions, so a change that drops the sign in written files
    // fails here as well. What counts is the rounded text: -0.04 at one decimal has only zeros
    // left and loses its sign, while -0.05 reads "-0.1" and keeps it.
    const struct {
        double value;
        int decimals;
        const char* shown;
        const char* written;
    } cases[] = {
        {-0.04, 1, "0.0", "-0.0"},
        {-0.4, 0, "0", "-0"},
        {-0.0, 2, "0.00", "-0.00"},
        {-0.0004, 3, "0.000", "-0.000"},
        {-1e-300, 20, "0.00000000000000000000", "-0.00000000000000000000"},
        // A value that shows a digit keeps its sign.
        {-0.05, 1, "-0.1", "-0.1"},
        {-0.5, 0, "-1", "-1"},
        {-0.0005, 3, "-0.001", "-0.001"},
        {-10.04, 1, "-10.0", "-10.0"},
        {-100.0, 0, "-100", "-100"},
        {0.04, 1, "0.0", "0.0"},
        {12.345, 2, "12.35", "12.35"},
        {std::nan(""), 1, "NaN", "NaN"},
        {-inf, 1, "-Infinity", "-Infinity"},
        {-1.5e22, 0, "-1.5e+22", "-1.5e+22"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatForDisplay(c.value, c.decimals), c.shown)
            << "value " << c.value << " decimals " << c.decimals;
        EXPECT_EQ(formatFixed(c.value, c.decimals), c.written)
            << "value " << c.value << " decimals " << c.decimals;
    }
    EXPECT_THROW(formatForDisplay(1.0, 21), ArgumentError);
}

TEST(FormatShortest, WritesRecordTextForms) {
    // Whole values get ".0", and negative zero keeps its sign. Exponent form starts at 1e21 for
    // large values, and for small ones it applies to 1e-7 but not yet to 1e-6.
    const std::pair<double, const char*> cases[] = {{1.0, "1.0"},
                                                    {0.1, "0.1"},
                                                    {-2.5, "-2.5"},
                                                    {100.0, "100.0"},
                                                    {0.0, "0.0"},
                                                    {-0.0, "-0.0"},
                                                    {1e-7, "1e-7"},
                                                    {1.5e-7, "1.5e-7"},
                                                    {1e-6, "0.000001"},
                                                    {1e21, "1e+21"},
                                                    {1.5e22, "1.5e+22"},
                                                    {0.352, "0.352"},
                                                    {1e20, "100000000000000000000.0"},
                                                    {std::nan(""), "NaN"}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(formatShortest(value), expected);
}

TEST(RoundToDecimals, ReadsTheRoundedTextBack) {
    EXPECT_EQ(roundToDecimals(1.23456, 2), 1.23);
    EXPECT_EQ(roundToDecimals(0.125, 2), 0.13);
    EXPECT_EQ(roundToDecimals(-0.125, 2), -0.13);
    EXPECT_EQ(roundToDecimals(2e21, 2), 2e21);
    // NaN is unequal to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(roundToDecimals(std::nan(""), 2)));
}

TEST(RoundToDecimals, IsBitForBitTheTextReadBackOnTiesNearTiesAndEveryMagnitude) {
    const auto viaText = [](double value, int decimals) {
        return std::strtod(formatFixed(value, decimals).c_str(), nullptr);
    };
    // ASSERT returns only from this lambda, so the loops below go on after a mismatch. The sign is
    // compared separately because == does not tell -0.0 from 0.0.
    const auto check = [&](double value, int decimals) {
        const double rounded = roundToDecimals(value, decimals);
        const double expected = viaText(value, decimals);
        ASSERT_EQ(std::signbit(rounded), std::signbit(expected)) << value << " " << decimals;
        ASSERT_EQ(rounded, expected) << std::hexfloat << value << " decimals " << decimals;
    };
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<long long> numerator(-2'000'000, 2'000'000);
    std::uniform_int_distribution<int> shift(0, 16);
    // Covers the whole range of decimals that formatFixed accepts.
    std::uniform_int_distribution<int> places(0, 20);
    // Powers of ten up to 22 pass 1e21, where the reference text changes to exponent form.
    std::uniform_real_distribution<double> exponent(-12, 22);
    for (int i = 0; i < 20000; ++i) {
        // Dyadic values hit exact ties; their neighbours one ulp away must not round as ties.
        double value = std::ldexp(static_cast<double>(numerator(random)), -shift(random));
        if (i % 4 == 1)
            value = std::nextafter(value, 1e300);
        if (i % 4 == 2)
            value = std::nextafter(value, -1e300);
        // Here i % 8 is either 3 or 7, so negative and positive values alternate.
        if (i % 4 == 3)
            value = (i % 8 == 3 ? -1 : 1) * std::pow(10.0, exponent(random));
        check(value, places(random));
    }
    // Forces as the recordings hold them, at the four decimals of the raw-force files.
    for (const double value : {0.0, -0.0, -0.00004, 0.00005, 0.03125, -0.03125, 812.34565, 1e-300,
                               4.5e11, 4.6e11, 1e15, 0x1p52, 1e21 - 1e5})
        check(value, 4);
}

// "Whole" refers to the text, not to integers: 12.5 is accepted, but the entire string must be one
// number. Surrounding blanks, a trailing carriage return and a single plus sign are allowed. Empty
// text, trailing letters, a double sign and a decimal comma give no value, rather than the number
// that a prefix such as "12" would yield.
TEST(ParseDouble, AcceptsWholeNumbersOnly) {
    EXPECT_EQ(parseDouble(" 12.5 "), 12.5);
    EXPECT_EQ(parseDouble("+3"), 3.0);
    EXPECT_EQ(parseDouble("-1e3\r"), -1000.0);
    EXPECT_FALSE(parseDouble(""));
    EXPECT_FALSE(parseDouble("12a"));
    EXPECT_FALSE(parseDouble("+-3"));
    EXPECT_FALSE(parseDouble("1,5"));
}

}  // namespace
}  // namespace vg
