/*
 * Parses dotted version texts into three numbers and orders them; any malformed part makes the
 * whole version invalid.
 */
#include "device/device_firmware_version.h"

#include <charconv>
#include <optional>
#include <vector>

namespace vg {
namespace {

// A decimal integer with an optional sign and nothing else.
std::optional<int> parseInteger(std::string_view text) {
    // std::from_chars accepts a minus sign but no plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requires the whole text to be consumed: "12a" stops at the letter and is rejected, as are
    // empty text and values beyond int.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::vector<std::string_view> splitAtPoints(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t point = text.find('.', start);
        // At the last part point is npos, and substr cuts the oversized count to the end of the
        // text.
        parts.push_back(text.substr(start, point - start));
        if (point == std::string_view::npos)
            return parts;
        start = point + 1;
    }
}

}  // namespace

DeviceFirmwareVersion DeviceFirmwareVersion::createInvalidVersion() {
    DeviceFirmwareVersion version(-1, -1, -1);
    version.isInvalid_ = true;
    return version;
}

DeviceFirmwareVersion DeviceFirmwareVersion::fromString(std::string_view text) {
    const std::vector<std::string_view> parts = splitAtPoints(text);
    if (parts.size() > 3)
        return createInvalidVersion();
    // Missing parts stay zero, so "2.5" becomes 2.5.0, while "1..2" fails on its empty middle
    // part.
    int numbers[3] = {0, 0, 0};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::optional<int> number = parseInteger(parts[i]);
        if (!number)
            return createInvalidVersion();
        numbers[i] = *number;
    }
    return {numbers[0], numbers[1], numbers[2]};
}

std::string DeviceFirmwareVersion::versionString() const {
    std::string text =
        std::to_string(major_) + "." + std::to_string(minor_) + "." + std::to_string(patch_);
    return isInvalid_ ? "Invalid version (" + text + ")" : text;
}

// Compares numerically, so 1.10.0 ranks above 1.9.5. The invalid flag is not consulted; the -1
// fields place an invalid version below 0.0.0.
std::strong_ordering operator<=>(const DeviceFirmwareVersion& a, const DeviceFirmwareVersion& b) {
    if (auto c = a.major_ <=> b.major_; c != 0)
        return c;
    if (auto c = a.minor_ <=> b.minor_; c != 0)
        return c;
    return a.patch_ <=> b.patch_;
}

}  // namespace vg
