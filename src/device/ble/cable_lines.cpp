/*
 * Walks a notification from line feed to line feed and keeps the lines of the fixed shape, split
 * at their blank.
 */
#include "device/ble/cable_lines.h"

#include <string_view>

namespace vg {

std::vector<std::array<std::string, 2>> cutCableLines(std::span<const std::uint8_t> notification) {
    constexpr char kLineFeed = '\n';
    constexpr char kBlank = ' ';
    const std::string_view text(reinterpret_cast<const char*>(notification.data()),
                                notification.size());
    std::vector<std::array<std::string, 2>> lines;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t lineFeed = text.find(kLineFeed, begin);
        if (lineFeed == std::string_view::npos)
            break;
        // Measured from the start of this line: "123456789 87654321" has 18 characters and yields
        // "123456789" and "87654321" plus its line feed.
        if (lineFeed - begin == cableLineFeedIndex) {
            const std::string_view line = text.substr(begin, cableLineFeedIndex + 1);
            const std::size_t blank = line.find(kBlank);
            if (blank != std::string_view::npos &&
                line.find(kBlank, blank + 1) == std::string_view::npos) {
                lines.push_back(
                    {std::string(line.substr(0, blank)), std::string(line.substr(blank + 1))});
            }
        }
        // Moves on after rejected lines too, so a bad line does not cost the next one.
        begin = lineFeed + 1;
    }
    return lines;
}

}  // namespace vg
