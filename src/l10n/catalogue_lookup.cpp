/*
 * Turns the two ways a catalogue lookup can fail into exceptions whose messages name the catalogue
 * and the locale or language concerned.
 */
#include "l10n/catalogue_lookup.h"

#include <string>

#include "core/errors.h"

namespace vg {

CatalogueLanguage catalogueLanguageFor(const Locale& locale, std::string_view catalogue) {
    if (const auto language = catalogueLanguageOf(locale)) {
        return *language;
    }
    // The message shows the canonical form, so a locale given as "NL-nl" is reported as "nl_NL".
    throw ArgumentError(std::string(catalogue) + ".delegate failed to load unsupported locale \"" +
                        locale.toString() +
                        "\". This is likely an issue with the message catalogue generator. "
                        "Please report it with a reproducible sample and the generator "
                        "configuration that was used.");
}

void throwMissingCatalogue(std::string_view catalogue, CatalogueLanguage language) {
    // toString gives the code of the language files, "zh_TW" for zhTw, which tells the reader
    // which one is absent.
    throw StateError(std::string(catalogue) + " has no texts for the supported language \"" +
                     toString(language) + "\": this build was made without its language file.");
}

}  // namespace vg
