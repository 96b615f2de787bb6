#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vg {

// Lower-cases ASCII letters only; other bytes (UTF-8 sequences included) pass unchanged.
std::string toLowerAscii(std::string_view text);

// Joins the texts with the separator between them.
std::string join(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace vg
