#pragma once

#include <string_view>

#include "l10n/catalogue_language.h"
#include "l10n/locale.h"

// Helpers of the generated catalogue lookups (lookupAppLocalizations and the like).
namespace vg {

// The catalogue language of the locale. Throws ArgumentError with the message
// "<catalogue>.delegate failed to load unsupported locale "<locale>". ..." when the locale's
// language is not supported.
CatalogueLanguage catalogueLanguageFor(const Locale& locale, std::string_view catalogue);

// Throws StateError: the language is supported but this build holds no texts for it.
[[noreturn]] void throwMissingCatalogue(std::string_view catalogue, CatalogueLanguage language);

}  // namespace vg
