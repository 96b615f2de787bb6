/*
 * Maps locales to catalogue languages, and those to file codes, through one table of two-letter
 * codes. zhTw has no row because it shares the language "zh" with simplified Chinese, so both
 * mappings deal with it before they search the table.
 */
#include "l10n/catalogue_language.h"

#include <array>
#include <string_view>
#include <utility>

namespace vg {

namespace {

// In the order the lookup compares them.
constexpr std::array<std::pair<std::string_view, CatalogueLanguage>, 11> kLanguageCodes{{
    {"cs", CatalogueLanguage::cs},
    {"de", CatalogueLanguage::de},
    {"en", CatalogueLanguage::en},
    {"es", CatalogueLanguage::es},
    {"fi", CatalogueLanguage::fi},
    {"fr", CatalogueLanguage::fr},
    {"it", CatalogueLanguage::it},
    {"pl", CatalogueLanguage::pl},
    {"th", CatalogueLanguage::th},
    {"tr", CatalogueLanguage::tr},
    {"zh", CatalogueLanguage::zh},
}};

}  // namespace

std::string toString(CatalogueLanguage language) {
    // Without this branch zhTw would match no row and come out as an empty code.
    if (language == CatalogueLanguage::zhTw) {
        return "zh_TW";
    }
    for (const auto& [code, member] : kLanguageCodes) {
        if (member == language) {
            return std::string(code);
        }
    }
    return {};
}

// Searches the same table for the same canonical language as catalogueLanguageOf, so the two agree
// on what is supported; "zh_TW" passes as "zh".
bool isSupportedLocale(const Locale& locale) {
    const std::string language = locale.canonicalLanguage();
    for (const auto& entry : kLanguageCodes) {
        if (entry.first == language) {
            return true;
        }
    }
    return false;
}

std::optional<CatalogueLanguage> catalogueLanguageOf(const Locale& locale) {
    const std::string language = locale.canonicalLanguage();
    // Taiwan is decided by the country alone: "zh_Hant" without a country is simplified
    // Chinese, as is every other Chinese locale.
    if (language == "zh" && locale.canonicalCountry() == "TW") {
        // "zh_TW" and "zh_Hant_TW" both end here, while "zh_HK" goes on to the table and gives zh.
        return CatalogueLanguage::zhTw;
    }
    for (const auto& [code, member] : kLanguageCodes) {
        if (code == language) {
            return member;
        }
    }
    return std::nullopt;
}

}  // namespace vg
