#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vg {

// Fixed-point text of a double with `decimals` places (0 to 20), rounded half away from zero
// on the exact binary value: 0.125 → "0.13", 2.5 → "3", but 1.005 (stored as 1.00499999…)
// → "1.00". NaN is "NaN", infinities are "Infinity" and "-Infinity", and magnitudes of 1e21
// or more are written in the shortest round-trip exponent form ("1e+21").
// Files (CSV, raw data) write with it and keep the sign of a value that rounds to zero.
std::string formatFixed(double value, int decimals);

// formatFixed for a screen: a value that rounds to zero at `decimals` places is written
// without a sign (-0.04 at one place → "0.0", -0.4 at none → "0"), since a minus before
// nothing but zeros claims a direction the number shown does not have.
std::string formatForDisplay(double value, int decimals);

// Shortest text that reads back to the same double, in the form records use for their text
// forms: "1.0", "0.352", "-2.5", "1e-7", "1.5e+22", "NaN", "Infinity".
std::string formatShortest(double value);

// `value` rounded to `decimals` places as formatFixed writes it, read back as a double.
double roundToDecimals(double value, int decimals);

// Parses a whole text as a double (blanks, as isBlank() reads them, allowed at either end);
// absent when it is not one.
std::optional<double> parseDouble(std::string_view text);

}  // namespace vg
