/*
 * Splits a locale text into subtags, checks their shape and normalises them on request. parse()
 * stores the subtags as they were written; the canonical methods work out case and replacements
 * afresh at each call. toString() is built from those methods and equality compares its results,
 * so "iw-il" equals "he_IL".
 */
#include "l10n/locale.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/text.h"

namespace vg {

namespace {

// The lambda takes an unsigned char because std::toupper is undefined for negative values, which a
// plain char can hold.
std::string toUpperAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// True for an empty text as well, so callers must check the length themselves.
bool isLetters(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}
bool isDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Four letters are left out because that length marks a script: "Hant" alone is not a language.
bool isLanguageSubtag(std::string_view s) {
    return ((s.size() >= 2 && s.size() <= 3) || (s.size() >= 5 && s.size() <= 8)) && isLetters(s);
}
bool isScriptSubtag(std::string_view s) {
    return s.size() == 4 && isLetters(s);
}
// Accepts "US" and "419", but neither "USA" nor "41".
bool isCountrySubtag(std::string_view s) {
    return (s.size() == 2 && isLetters(s)) || (s.size() == 3 && isDigits(s));
}

// Deprecated region subtags of the IANA registry with their preferred values. Qt knows the
// deprecated language codes but not these.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kDeprecatedCountries{
    {{"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"}, {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"}}};

}  // namespace

// Checks nothing; only parse() validates the shape of the subtags.
Locale::Locale(std::string language, std::string script, std::string country)
    : language_(std::move(language)), script_(std::move(script)), country_(std::move(country)) {}

Locale Locale::parse(std::string_view text) {
    std::vector<std::string> subtags;
    std::string current;
    for (char c : text) {
        if (c == '_' || c == '-') {
            subtags.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is emptied before it is filled
            // again.
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    // The last subtag has no separator behind it. An empty text thus still yields one empty
    // subtag, so index 0 exists and the language check rejects it.
    subtags.push_back(std::move(current));

    const auto invalid = [&] {
        return ArgumentError("Invalid locale \"" + std::string(text) + "\"");
    };
    std::size_t i = 0;
    if (!isLanguageSubtag(subtags[i])) {
        throw invalid();
    }
    Locale locale(subtags[i++]);
    // The index moves on only when a subtag fits. In "zh_TW" the "TW" is no script, so it stays in
    // place and is tried as the country.
    if (i < subtags.size() && isScriptSubtag(subtags[i])) {
        locale.script_ = subtags[i++];
    }
    if (i < subtags.size() && isCountrySubtag(subtags[i])) {
        locale.country_ = subtags[i++];
    }
    // Leftovers are refused: "en_US_POSIX" stops at index 2 of 3, and "en_" leaves an empty subtag
    // at index 1.
    if (i != subtags.size()) {
        throw invalid();
    }
    return locale;
}

std::string Locale::canonicalLanguage() const {
    const std::string lower = toLowerAscii(language_);
    // Qt maps the deprecated two-letter codes ("iw", "in", "ji", "mo") to their languages.
    // Only two-letter codes are handed to it, and only a two-letter answer is taken, so that
    // Qt's own aliases between code systems do not turn an unsupported code into another.
    if (lower.size() == 2) {
        const QLocale::Language known = QLocale::codeToLanguage(QString::fromStdString(lower));
        if (known != QLocale::AnyLanguage) {
            const std::string code = QLocale::languageToCode(known).toStdString();
            if (code.size() == 2) {
                return code;
            }
        }
        if (lower == "jw") {  // Javanese: deprecated, and unknown to Qt
            return "jv";
        }
    }
    // Codes of other lengths are only lower-cased: "DEU" becomes "deu", not "de".
    return lower;
}

std::string Locale::canonicalScript() const {
    std::string out = toLowerAscii(script_);
    if (!out.empty()) {
        out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    }
    return out;
}

std::string Locale::canonicalCountry() const {
    const std::string upper = toUpperAscii(country_);
    // One pass is enough, as no preferred value is itself listed as deprecated.
    for (const auto& [deprecated, preferred] : kDeprecatedCountries) {
        if (upper == deprecated) {
            return std::string(preferred);
        }
    }
    return upper;
}

std::string Locale::toString() const {
    std::string out = canonicalLanguage();
    // Empty parts are skipped, so a missing script leaves no doubled "_".
    for (const std::string& part : {canonicalScript(), canonicalCountry()}) {
        if (!part.empty()) {
            out += '_';
            out += part;
        }
    }
    return out;
}

}  // namespace vg
