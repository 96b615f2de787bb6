/*
 * Rewords a label written for the signed formula in two passes, the phrase first and then the
 * abbreviation, and recognises metric keys by their ending.
 */
#include "export/asymmetry_texts.h"

#include <cctype>

namespace vg {
namespace {

bool isWordCharacter(char c) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// An empty search text is not allowed, since the position would never advance.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t at = 0;
    for (std::size_t found = text.find(from); found != std::string_view::npos;
         found = text.find(from, at)) {
        result.append(text.substr(at, found - at)).append(to);
        at = found + from.size();
    }
    return result.append(text.substr(at));
}

std::string replaceWholeWord(std::string_view text, std::string_view word, std::string_view to) {
    std::string result;
    std::size_t at = 0;
    // A rejected match moves the search on by one character but leaves the copy position alone, so
    // the skipped text is copied with the next piece: "SIT SI" becomes "SIT AI".
    for (std::size_t found = text.find(word); found != std::string_view::npos;
         found = text.find(word, found + 1)) {
        const std::size_t end = found + word.size();
        const bool startsWord = found == 0 || !isWordCharacter(text[found - 1]);
        const bool endsWord = end == text.size() || !isWordCharacter(text[end]);
        if (!startsWord || !endsWord)
            continue;
        result.append(text.substr(at, found - at)).append(to);
        at = end;
    }
    return result.append(text.substr(at));
}

}  // namespace

std::string shortName(AsymmetryFormula formula) {
    switch (formula) {
        case AsymmetryFormula::limbSymmetryIndex:
            return "LSI";
        case AsymmetryFormula::asymmetryIndex:
            return "AI";
        case AsymmetryFormula::signedSymmetryIndex:
            break;
    }
    return "SI";
}

std::string labelForFormula(std::string_view label, AsymmetryFormula formula) {
    if (formula == AsymmetryFormula::signedSymmetryIndex)
        return std::string(label);
    const std::string name = shortName(formula);
    // The second pass leaves an "LSI" put in by the first alone, because the L before "SI" is a
    // word character.
    return replaceWholeWord(replaceAll(label, "sym. index", name), "SI", name);
}

bool isSymmetryIndexMetricKey(std::string_view key) {
    return key.ends_with("_symmetry_index");
}

}  // namespace vg
