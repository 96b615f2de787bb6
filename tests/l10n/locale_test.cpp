/*
 * Pins how locale text is split into language, script and country, which text is refused, and how
 * a locale is written and compared in canonical form. Parsing and direct construction are both
 * covered, and equality is expected to agree between them.
 */
#include "l10n/locale.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace vg {
namespace {

TEST(LocaleTest, ParsesSubtagsWithEitherSeparator) {
    // An empty string stands for a subtag the text doesn't have.
    struct Case {
        const char* text;
        const char* language;
        const char* script;
        const char* country;
    };
    // The second subtag is told apart by its form: "Hant" in zh-Hant becomes the script, while
    // "TW" and the three digits of es_419 become the country.
    for (const Case& c : {Case{"zh", "zh", "", ""}, Case{"zh_TW", "zh", "", "TW"},
                          Case{"zh-Hant", "zh", "Hant", ""}, Case{"zh_Hant_TW", "zh", "Hant", "TW"},
                          Case{"en-US", "en", "", "US"}, Case{"es_419", "es", "", "419"},
                          Case{"fil", "fil", "", ""}}) {
        const Locale locale = Locale::parse(c.text);
        EXPECT_EQ(locale.language(), c.language) << c.text;
        EXPECT_EQ(locale.script(), c.script) << c.text;
        EXPECT_EQ(locale.country(), c.country) << c.text;
    }
}

TEST(LocaleTest, RejectsMalformedText) {
    // Refused here are empty subtags ("en_", "_TW"), a digit in the language ("1a"), a fourth
    // subtag and a space as separator.
    for (const char* text : {"", "e", "en_", "_TW", "en_US_x", "1a", "en_Hant_TW_DE", "en US"}) {
        EXPECT_THROW(Locale::parse(text), ArgumentError) << '"' << text << '"';
    }
}

TEST(LocaleTest, CanonicalFormsReplaceDeprecatedCodesAndNormaliseCase) {
    struct Case {
        Locale locale;
        const char* text;
    };
    // Language goes to lower case, script to title case and country to upper case, so ZH, hant, tw
    // reads zh_Hant_TW.
    for (const Case& c :
         {Case{Locale("iw"), "he"}, Case{Locale("in"), "id"}, Case{Locale("ji"), "yi"},
          Case{Locale("jw"), "jv"}, Case{Locale("mo"), "ro"},
          Case{Locale("ZH", "hant", "tw"), "zh_Hant_TW"}, Case{Locale("my", "", "BU"), "my_MM"},
          Case{Locale("fr", "", "ZR"), "fr_CD"}, Case{Locale("de", "", "AT"), "de_AT"},
          Case{Locale("pt"), "pt"},
          // Codes of other code systems are left as they are.
          Case{Locale("zho"), "zho"}, Case{Locale("tl"), "tl"}}) {
        EXPECT_EQ(c.locale.toString(), c.text);
    }
}

TEST(LocaleTest, EqualityComparesCanonicalForms) {
    EXPECT_EQ(Locale("iw"), Locale("he"));
    EXPECT_EQ(Locale::parse("zh-hant-tw"), Locale("zh", "Hant", "TW"));
    // The script Hant alone does not imply the country TW.
    EXPECT_FALSE(Locale("zh", "Hant") == Locale("zh", "", "TW"));
}

}  // namespace
}  // namespace vg
