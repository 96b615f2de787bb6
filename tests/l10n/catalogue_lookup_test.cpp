// The lookup rules, checked on a small catalogue generated from the fixture files (English,
// German, simplified and Taiwanese Chinese), so that they hold before every translation exists.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "core/errors.h"
#include "l10n/catalogue_language.h"
#include "l10n_fixture/fixture_localizations.h"
#include "l10n_fixture/fixture_localizations_de.h"
#include "l10n_fixture/fixture_localizations_en.h"
#include "l10n_fixture/fixture_localizations_zh.h"
#include "l10n_fixture/fixture_localizations_zh_tw.h"

namespace vg {
namespace {

// Returns the exact type of the catalogue chosen for a locale. The catalogue is destroyed on
// return, but type_info objects last until the program ends, so the reference stays valid.
const std::type_info& lookedUp(const char* locale) {
    const std::unique_ptr<FixtureLocalizations> catalogue =
        lookupFixtureLocalizations(Locale::parse(locale));
    // typeid evaluates an operand of polymorphic type. Naming the object first keeps the call of
    // the pointer's operator out of that operand, which some compilers warn about.
    const FixtureLocalizations& object = *catalogue;
    return typeid(object);
}

// The country decides and the script does not: zh_Hans_TW is still Taiwanese, while zh-Hant and
// zh_HK get the simplified texts. Types are compared exactly, so a derived catalogue would not
// pass for its base.
TEST(CatalogueLookupTest, ChineseIsTaiwaneseOnlyWithTheCountryTw) {
    EXPECT_EQ(lookedUp("zh_TW"), typeid(FixtureLocalizationsZhTw));
    EXPECT_EQ(lookedUp("zh_Hant_TW"), typeid(FixtureLocalizationsZhTw));
    EXPECT_EQ(lookedUp("zh_Hans_TW"), typeid(FixtureLocalizationsZhTw));
    for (const char* simplified : {"zh", "zh_CN", "zh_HK", "zh_SG", "zh-Hant", "zh_Hans"}) {
        EXPECT_EQ(lookedUp(simplified), typeid(FixtureLocalizationsZh)) << simplified;
    }
}

TEST(CatalogueLookupTest, OtherLanguagesIgnoreTheCountry) {
    // en_TW shows that the rule for TW belongs to Chinese alone, and EN-us that letter case and a
    // hyphen make no difference.
    for (const char* english : {"en", "en_TW", "en_US", "en_GB", "EN-us"}) {
        EXPECT_EQ(lookedUp(english), typeid(FixtureLocalizationsEn)) << english;
    }
    EXPECT_EQ(lookedUp("de_AT"), typeid(FixtureLocalizationsDe));
    EXPECT_EQ(lookedUp("de_CH"), typeid(FixtureLocalizationsDe));
}

TEST(CatalogueLookupTest, UnsupportedLocaleThrowsNamingTheCatalogueAndLocale) {
    struct Case {
        const char* locale;
        const char* shown;
    };
    // The shown text includes the quotes of the message. "iw" is the old code for Hebrew and is
    // reported under its present code, "he"; the others are reported as given.
    for (const Case& c : {Case{"iw", "\"he\""}, Case{"nb", "\"nb\""}, Case{"pt", "\"pt\""},
                          Case{"pt_BR", "\"pt_BR\""}}) {
        const Locale locale = Locale::parse(c.locale);
        EXPECT_FALSE(isSupportedLocale(locale)) << c.locale;
        try {
            // Should throw, so reaching the next line is a failure. An exception of another type
            // is not caught here and GoogleTest reports it as a failure of the test.
            lookupFixtureLocalizations(locale);
            ADD_FAILURE() << c.locale << " was looked up";
        } catch (const ArgumentError& e) {
            const std::string message = e.what();
            // rfind with position 0 can match at the start alone, so this is a test for a prefix:
            // 0 if the message begins with the text, npos otherwise. What follows the sentence is
            // left open.
            EXPECT_EQ(message.rfind(std::string("FixtureLocalizations.delegate failed to load "
                                                "unsupported locale ") +
                                        c.shown + ". ",
                                    0),
                      0u)
                << message;
        }
    }
}

// Such a gap raises StateError and not the ArgumentError of an unsupported locale, so the two
// causes can be told apart.
TEST(CatalogueLookupTest, SupportedLanguageWithoutTextsFailsLoudly) {
    // French is supported, but the fixture has no French file.
    const Locale french("fr", "", "CA");
    EXPECT_TRUE(isSupportedLocale(french));
    try {
        lookupFixtureLocalizations(french);
        ADD_FAILURE() << "fr_CA was looked up";
    } catch (const StateError& e) {
        EXPECT_NE(std::string(e.what()).find("no texts for the supported language \"fr\""),
                  std::string::npos)
            << e.what();
    }
}

TEST(CatalogueLookupTest, SupportIgnoresScriptAndCountry) {
    for (const char* code : {"cs", "de", "en", "es", "fi", "fr", "it", "pl", "th", "tr", "zh"}) {
        // A script and country that fit few of these languages are passed on purpose; neither may
        // change the answer.
        EXPECT_TRUE(isSupportedLocale(Locale(code, "Latn", "TW"))) << code;
    }
    EXPECT_FALSE(isSupportedLocale(Locale("he", "", "TW")));
}

TEST(CatalogueLookupTest, CatalogueLanguageOfAnsweredTheSameForEveryCatalogue) {
    EXPECT_EQ(catalogueLanguageOf(Locale("zh", "", "TW")), CatalogueLanguage::zhTw);
    EXPECT_EQ(catalogueLanguageOf(Locale("zh", "Hant")), CatalogueLanguage::zh);
    EXPECT_EQ(catalogueLanguageOf(Locale("en", "", "TW")), CatalogueLanguage::en);
    // An unsupported language gives an empty optional here, whereas the lookup throws.
    EXPECT_EQ(catalogueLanguageOf(Locale("iw")), std::nullopt);
    EXPECT_EQ(toString(CatalogueLanguage::zhTw), "zh_TW");
    EXPECT_EQ(toString(CatalogueLanguage::cs), "cs");
}

TEST(CatalogueLookupTest, TaiwaneseInheritsWhatItDoesNotOverride) {
    const FixtureLocalizationsZh simplified;
    const FixtureLocalizationsZhTw taiwanese;
    // Inherited texts are compared with the simplified object and not with literals, so the
    // fixture wording can change without touching these lines.
    EXPECT_EQ(taiwanese.greeting(), simplified.greeting());
    EXPECT_EQ(taiwanese.welcome("A", "B"), simplified.welcome("A", "B"));
    EXPECT_EQ(taiwanese.farewell(), "再見");
    EXPECT_NE(taiwanese.farewell(), simplified.farewell());
    EXPECT_EQ(taiwanese.itemCount(3), "3 個項目");
}

TEST(CatalogueLookupTest, TemplatesPlaceArgumentsWhereEachLanguageNeedsThem) {
    EXPECT_EQ(FixtureLocalizationsEn().welcome("Ada", "Bern"), "Welcome Ada, to Bern!");
    // The arguments are passed in the same order as for English, yet the German sentence puts the
    // second one first.
    EXPECT_EQ(FixtureLocalizationsDe().welcome("Ada", "Bern"), "In Bern willkommen, Ada!");
    EXPECT_EQ(FixtureLocalizationsDe().itemCount(-2), "-2 Elemente");
    EXPECT_EQ(FixtureLocalizationsEn().braces(), "Literal {braces} stay");
    EXPECT_EQ(FixtureLocalizationsEn().hello(), "Hello");
    // Neither welcomeAlias nor hello is in the list of keys checked below; the alias must still
    // give the German text with its arguments in place.
    EXPECT_EQ(FixtureLocalizationsDe().welcomeAlias("Ada", "Bern"), "In Bern willkommen, Ada!");
}

TEST(CatalogueLookupTest, GeneratedListsNameTheLanguagesAndKeys) {
    const auto languages = FixtureLocalizations::availableLanguages();
    // Order counts in this comparison. The expected vector stands in extra parentheses because the
    // macro would otherwise split it at the commas inside the braces.
    EXPECT_EQ(std::vector<CatalogueLanguage>(languages.begin(), languages.end()),
              (std::vector<CatalogueLanguage>{CatalogueLanguage::de, CatalogueLanguage::en,
                                              CatalogueLanguage::zh, CatalogueLanguage::zhTw}));
    const auto keys = FixtureLocalizations::keys();
    EXPECT_EQ(std::vector<std::string_view>(keys.begin(), keys.end()),
              (std::vector<std::string_view>{"greeting", "farewell", "brand", "itemCount",
                                             "welcome", "braces"}));
}

}  // namespace
}  // namespace vg
