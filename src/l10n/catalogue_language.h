#pragma once

#include <optional>
#include <string>

#include "l10n/locale.h"

namespace vg {

// The languages the message catalogues are written in. zhTw is Chinese as used in Taiwan
// (traditional script); its catalogues derive from the simplified-Chinese ones.
enum class CatalogueLanguage { cs, de, en, es, fi, fr, it, pl, th, tr, zh, zhTw };

// The code of the language files: "cs" ... "zh", "zh_TW".
std::string toString(CatalogueLanguage language);

// Whether the catalogues serve the locale: its canonical language is one of cs, de, en, es,
// fi, fr, it, pl, th, tr, zh. Script and country play no part.
bool isSupportedLocale(const Locale& locale);

// The catalogue language of a locale: Chinese with the country TW is zhTw (whatever the
// script); otherwise the canonical language decides and the country is ignored. None for a
// locale that is not supported.
std::optional<CatalogueLanguage> catalogueLanguageOf(const Locale& locale);

}  // namespace vg
