#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vg {

// How the device link writes bytes into its log lines.

// "[13, 1, 0]": decimal, as lists of bytes are printed everywhere in the logs.
std::string byteListText(std::span<const std::uint8_t> bytes);
// "0d 01 00": two-digit hexadecimal, separated by blanks.
std::string byteHexText(std::span<const std::uint8_t> bytes);

}  // namespace vg
