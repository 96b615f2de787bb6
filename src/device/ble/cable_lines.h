#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vg {

// The ASCII sample lines a cable device notifies over Bluetooth, one character per byte: 18
// characters and a line feed, two parts separated by one blank (the device's milliseconds and
// the raw count; a groin or nordic device would send two raw counts). A carriage return before
// the line feed belongs to the second part, where the number reading ignores it.
inline constexpr std::size_t cableLineFeedIndex = 18;

// The two parts of every line of one notification that has its line feed at index 18 and
// exactly one blank, in order; the second part keeps its line feed. Lines of another length or
// with more blanks are skipped, and the rest after the last line feed is dropped: nothing is
// carried over to the next notification.
std::vector<std::array<std::string, 2>> cutCableLines(std::span<const std::uint8_t> notification);

}  // namespace vg
