/*
 * Text helpers that work byte by byte and treat only ASCII letters and blanks specially, so
 * results do not depend on the locale. trimmed and split return views into the caller's text,
 * which must outlive them; the lower-casing and joining functions return strings of their own.
 */
#include "core/text.h"

#include <algorithm>

namespace vg {
namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isBlank(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return isBlank(c); });
}

std::string_view trimmed(std::string_view text) {
    // An all-blank text is used up here, and the second loop then has nothing to do.
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string toLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = lowerAscii(c);
    return lower;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The rest after the last separator, possibly empty: "a,,b" gives "a", "", "b", and "a," gives
    // "a", "".
    parts.push_back(text.substr(start));
    return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined.append(separator);
        joined.append(parts[i]);
    }
    return joined;
}

}  // namespace vg
