#pragma once

#include <string>
#include <string_view>

namespace vg {

// A locale as its language, script and country subtags, kept as given. The canonical forms
// that the catalogues compare replace deprecated subtags by their preferred values ("iw" ->
// "he", "BU" -> "MM") and normalise case. The script is kept apart on purpose: "zh_Hant"
// names no country, so it must not be read as Taiwan.
class Locale {
  public:
    Locale() = default;
    explicit Locale(std::string language, std::string script = {}, std::string country = {});

    // Reads "zh", "zh_TW", "zh-Hant", "zh_Hant_TW", "en-US": a language, then an optional
    // four-letter script, then an optional two-letter or three-digit country; "_" and "-"
    // both separate. Throws ArgumentError for anything else.
    static Locale parse(std::string_view text);

    const std::string& language() const { return language_; }
    const std::string& script() const { return script_; }
    const std::string& country() const { return country_; }

    // Lower-case language code with deprecated codes replaced ("iw" -> "he", "in" -> "id").
    std::string canonicalLanguage() const;
    // Title-case script ("Hant").
    std::string canonicalScript() const;
    // Upper-case country code with deprecated codes replaced ("BU" -> "MM", "ZR" -> "CD").
    std::string canonicalCountry() const;

    // The canonical subtags joined by "_": "he", "zh_Hant", "zh_TW", "zh_Hant_TW".
    std::string toString() const;

    // Locales are equal when their canonical forms are.
    friend bool operator==(const Locale& a, const Locale& b) {
        return a.toString() == b.toString();
    }

  private:
    std::string language_;
    std::string script_;
    std::string country_;
};

}  // namespace vg
