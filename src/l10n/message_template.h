#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vg {

// Joins the fixed parts and arguments of a message template, in order, with nothing between.
inline std::string joinMessage(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) {
        size += part.size();
    }
    std::string out;
    out.reserve(size);
    for (std::string_view part : parts) {
        out += part;
    }
    return out;
}

}  // namespace vg
