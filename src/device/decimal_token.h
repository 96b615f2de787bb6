#pragma once

#include <cstdint>
#include <string_view>

namespace vg {

// The numbers of the devices' sample lines. The devices print them in layouts of their own
// (leading zeros, an explicit "+", a carriage return after the last one), so a token is read
// as decimal whatever its padding: "+0012345" is 12345, never an octal or hexadecimal form.
// White space around the number is ignored; any other text fails with FormatError.

// An optionally signed run of decimal digits that fits 64 bits ("+000123456", "-7").
std::int64_t readDecimalInteger(std::string_view token);

// An optionally signed decimal number with optional fraction and exponent ("+0012345",
// "-12.5", "1e3"). Infinities and NaN are refused: a raw count is always finite.
double readDecimalNumber(std::string_view token);

}  // namespace vg
