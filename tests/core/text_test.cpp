// The text helpers every reader shares: one idea of blank, and enum text tables.
#include "core/text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/enum_texts.h"
#include "core/number_format.h"

namespace vg {
namespace {

TEST(Text, OneIdeaOfBlankForEveryReader) {
    // These are the six ASCII blanks. trimmed() and parseDouble() must agree with isBlank() on
    // each of them, or a padded number would pass one reader and fail another.
    for (char c : std::string(" \t\n\v\f\r")) {
        EXPECT_TRUE(isBlank(c)) << int(c);
        const std::string padded = std::string(1, c) + "1.5" + std::string(1, c);
        EXPECT_EQ(trimmed(padded), "1.5") << int(c);
        EXPECT_EQ(parseDouble(padded), 1.5) << int(c);
    }
    // The last byte is negative where char is signed. Passing such a value straight to
    // std::isspace is undefined, and in some locales it counts as a space.
    for (char c : std::string("a0-_\x01\x7f\xa0")) {
        EXPECT_FALSE(isBlank(c)) << int(c);
    }
    // A UTF-8 no-break space is a character, not a blank.
    EXPECT_EQ(trimmed("\xc2\xa0x "), "\xc2\xa0x");
    // Empty text counts as blank, so callers need no separate check for it.
    EXPECT_TRUE(isBlank(std::string_view()));
    EXPECT_TRUE(isBlank(" \r\n"));
    EXPECT_FALSE(isBlank(" x "));
    EXPECT_EQ(trimmed("  a b  "), "a b");
    EXPECT_EQ(trimmed("\t\r\n"), "");
}

TEST(Text, CaseIsIgnoredForAsciiLettersOnly) {
    EXPECT_TRUE(equalsIgnoringAsciiCase("Left_LEG", "left_leg"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("left", "left_leg"));
    // The second bytes, 0x84 and 0xa4, differ by 0x20, the same gap as between A and a. Folding
    // must therefore be limited to the letters A to Z and not just flip that bit.
    EXPECT_FALSE(equalsIgnoringAsciiCase("\xc3\x84", "\xc3\xa4"));  // Ä and ä stay apart
    EXPECT_EQ(toLowerAscii("ÄBc"), "Äbc");
}

enum class Colour { red, green, blue };

constexpr auto kColourTexts = enumTexts<Colour>({
    {Colour::red, "Red"},
    {Colour::green, "Green"},
    {Colour::blue, "Blue"},
});
// Evaluated at compile time, so a bad table stops the build before a test runs.
static_assert(kColourTexts.coversEnumerators());
static_assert(kColourTexts.text(Colour::green) == "Green");
static_assert(kColourTexts.find("Blue") == Colour::blue);
// Here green is missing. The next table has all three rows but in the wrong order, which is
// refused as well: rows must follow the enumerators.
static_assert(!enumTexts<Colour>({{Colour::red, "r"}, {Colour::blue, "b"}}).coversEnumerators());
static_assert(!enumTexts<Colour>({{Colour::green, "g"}, {Colour::red, "r"}, {Colour::blue, "b"}})
                   .coversEnumerators());

TEST(EnumTexts, ConvertsBothWaysThroughOneTable) {
    for (const auto& [colour, text] : kColourTexts.rows()) {
        EXPECT_EQ(kColourTexts.string(colour), text);
        EXPECT_EQ(kColourTexts.find(text), colour);
    }
    EXPECT_FALSE(kColourTexts.find("red"));
    EXPECT_EQ(kColourTexts.findIgnoringCase("rED"), Colour::red);
    // Ignoring case still compares the whole text; a matching beginning is not enough.
    EXPECT_FALSE(kColourTexts.findIgnoringCase("Redder"));
    EXPECT_FALSE(kColourTexts.find(""));
    // A number cast to the enum out of its range reads as the first row.
    EXPECT_EQ(kColourTexts.text(static_cast<Colour>(7)), "Red");
}

TEST(Text, SplitGivesThePartsBetweenEverySeparator) {
    using Parts = std::vector<std::string_view>;
    // The number of parts is the number of separators plus one, so neighbouring, leading and
    // trailing separators give empty parts, and empty text gives one empty part.
    EXPECT_EQ(split("1000 10 20", ' '), (Parts{"1000", "10", "20"}));
    EXPECT_EQ(split("10  20", ' '), (Parts{"10", "", "20"}));
    EXPECT_EQ(split(" 7 ", ' '), (Parts{"", "7", ""}));
    EXPECT_EQ(split("", ' '), (Parts{""}));
    EXPECT_EQ(split("abc", ' '), (Parts{"abc"}));
}

}  // namespace
}  // namespace vg
