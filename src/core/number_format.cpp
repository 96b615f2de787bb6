#include "core/number_format.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/errors.h"
#include "core/text.h"

namespace vg {
namespace {

constexpr double kExponentFormThreshold = 1e21;

std::string nonFiniteText(double value) {
    if (std::isnan(value))
        return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// True when the exact value lies halfway between two multiples of 10^-decimals: its lowest
// set bit is worth 2^-(decimals + 1), since x = odd · 2^-(d+1) ⇔ x · 10^d = odd · 5^d / 2.
bool isHalfwayCase(double value, int decimals) {
    if (value == 0.0)
        return false;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int lowestBit = exponent - 53 + std::countr_zero(mantissa);
    return lowestBit == -(decimals + 1);
}

// Adds one unit in the last place to the magnitude of a decimal text ("-12.99" → "-13.00").
std::string incrementMagnitude(std::string text) {
    for (std::size_t i = text.size(); i-- > 0;) {
        char& c = text[i];
        if (c == '.' || c == '-')
            continue;
        if (c != '9') {
            ++c;
            return text;
        }
        c = '0';
    }
    // Every digit carried: the magnitude gains a leading 1.
    const bool negative = !text.empty() && text.front() == '-';
    return (negative ? std::string("-1") : std::string("1")) + text.substr(negative ? 1 : 0);
}

std::string toChars(double value, std::chars_format format, std::optional<int> precision) {
    std::array<char, 400> buffer{};
    const auto result = precision
                            ? std::to_chars(buffer.begin(), buffer.end(), value, format, *precision)
                            : std::to_chars(buffer.begin(), buffer.end(), value, format);
    return {buffer.data(), result.ptr};
}

// "1e-07" → "1e-7", "1e+21" stays.
std::string trimExponentZeros(std::string text) {
    const auto e = text.find('e');
    if (e == std::string::npos || e + 2 >= text.size())
        return text;
    std::size_t firstDigit = e + 2;
    std::size_t end = firstDigit;
    while (end + 1 < text.size() && text[end] == '0')
        ++end;
    text.erase(firstDigit, end - firstDigit);
    return text;
}

// roundToDecimals without the text, for a finite value whose scaled magnitude stays below 2^52
// (none otherwise). The scaled magnitude m · 10^d is split exactly into its rounded product p
// and the product's error e (an FMA), so the halfway test runs on the exact value: its distance
// from the next half, (p - floor(p) - 0.5) + e, has the sign of the first term unless that is
// 0 (the first term is a multiple of p's unit in the last place, e at most half of one). The
// multiple n of 10^-d found is then divided by the exact 10^d, which rounds n / 10^d correctly,
// as reading the decimal text does.
std::optional<double> roundedExactly(double value, int decimals) {
    static constexpr std::array<double, 21> powersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                                        1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                                        1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};
    if (decimals < 0 || decimals >= static_cast<int>(powersOfTen.size()))
        return std::nullopt;
    const double scale = powersOfTen[static_cast<std::size_t>(decimals)];
    const double magnitude = std::fabs(value);
    const double scaled = magnitude * scale;
    if (!(scaled < 0x1p52))
        return std::nullopt;
    const double error = std::fma(magnitude, scale, -scaled);
    const double whole = std::floor(scaled);
    const double fromHalf = (scaled - whole) - 0.5;
    // Halves go away from zero, as formatFixed writes them.
    const bool up = fromHalf > 0 || (fromHalf == 0 && error >= 0);
    return std::copysign((whole + (up ? 1.0 : 0.0)) / scale, value);
}

}  // namespace

std::string formatFixed(double value, int decimals) {
    if (decimals < 0 || decimals > 20) {
        throw ArgumentError("Invalid number of decimals: " + std::to_string(decimals));
    }
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (std::fabs(value) >= kExponentFormThreshold)
        return formatShortest(value);

    if (!isHalfwayCase(value, decimals)) {
        // Away from ties, correctly rounded output is the same under every tie rule.
        return toChars(value, std::chars_format::fixed, decimals);
    }
    // A tie has exactly decimals + 1 fractional digits, the last a 5: write them exactly,
    // drop the 5 and round the magnitude up.
    std::string text = toChars(value, std::chars_format::fixed, decimals + 1);
    text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return incrementMagnitude(std::move(text));
}

std::string formatForDisplay(double value, int decimals) {
    std::string text = formatFixed(value, decimals);
    // "-0", "-0.0": nothing but zeros after the sign.
    if (text.front() == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string formatShortest(double value) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < kExponentFormThreshold)) {
        std::string text = toChars(value, std::chars_format::fixed, std::nullopt);
        if (text.find('.') == std::string::npos)
            text += ".0";
        return text;
    }
    return trimExponentZeros(toChars(value, std::chars_format::scientific, std::nullopt));
}

double roundToDecimals(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    if (const std::optional<double> rounded = roundedExactly(value, decimals))
        return *rounded;
    return std::strtod(formatFixed(value, decimals).c_str(), nullptr);
}

std::optional<double> parseDouble(std::string_view text) {
    text = trimmed(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace vg
