#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vg {

// The blank characters of every text this system reads: space, tab, line feed, vertical tab,
// form feed and carriage return (the C locale's white space). Other bytes, those of UTF-8
// sequences included, are never blank.
bool isBlank(char c);
// Whether the text holds nothing but blank characters (the empty text included).
bool isBlank(std::string_view text);
// The text without the blank characters at either end.
std::string_view trimmed(std::string_view text);

// Lower-cases ASCII letters only; other bytes (UTF-8 sequences included) pass unchanged.
std::string toLowerAscii(std::string_view text);
// Whether the texts are equal when ASCII letters are compared without case.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The parts between the separators: every separator splits, so two in a row give an empty
// part, and a text without one is its only part.
std::vector<std::string_view> split(std::string_view text, char separator);

// Joins the texts with the separator between them.
std::string join(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace vg
