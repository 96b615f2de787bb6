/*
 * Formats each byte on its own and leaves the separators to join, for log text.
 */
#include "device/byte_text.h"

#include <cstdio>
#include <vector>

#include "core/text.h"

namespace vg {

std::string byteListText(std::span<const std::uint8_t> bytes) {
    std::vector<std::string> parts;
    parts.reserve(bytes.size());
    for (std::uint8_t b : bytes)
        parts.push_back(std::to_string(b));
    return "[" + join(parts, ", ") + "]";
}

std::string byteHexText(std::span<const std::uint8_t> bytes) {
    std::vector<std::string> parts;
    parts.reserve(bytes.size());
    for (std::uint8_t b : bytes) {
        // Two digits and the terminating null: a byte ends at ff, so 5 gives "05" and 255 "ff".
        char text[3];
        std::snprintf(text, sizeof text, "%02x", b);
        parts.emplace_back(text);
    }
    return join(parts, " ");
}

}  // namespace vg
