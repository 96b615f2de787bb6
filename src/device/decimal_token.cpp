#include "device/decimal_token.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "core/errors.h"
#include "core/text.h"

namespace vg {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The token as it may appear in a log line: printable ASCII kept, other bytes as \xNN.
std::string printable(std::string_view token) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (char c : token) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            text.push_back(c);
        } else {
            text += "\\x";
            text.push_back(kHex[byte >> 4]);
            text.push_back(kHex[byte & 0xf]);
        }
    }
    return text;
}

[[noreturn]] void refuse(std::string_view token) {
    throw FormatError("Invalid number: \"" + printable(trimmed(token)) + "\"");
}

// from_chars takes a leading "-" but no "+"; the sign is ours to read.
struct Signed {
    bool negative = false;
    std::string_view digits;
};

Signed splitSign(std::string_view token) {
    Signed s{false, token};
    if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
        s.negative = token.front() == '-';
        s.digits.remove_prefix(1);
    }
    return s;
}

// Only digits, one decimal point and an exponent ("e", optional sign, digits) are a decimal
// number; this keeps "inf", "nan" and hexadecimal forms out.
bool isDecimalNumberText(std::string_view text) {
    std::size_t i = 0;
    std::size_t mantissaDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t exponentStart = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        if (i == exponentStart)
            return false;
    }
    return i == text.size();
}

// A count as the devices print it: an optional sign, then digits alone, at most 15 of them,
// then nothing but blanks (the carriage return of a line's last token). A whole number below
// 2^53, which a double holds exactly: summing the digits gives the very value the decimal
// reading below would, without its passes over the text. The sample path reads eight of
// these per line. Absent for any other text.
std::optional<double> plainCount(std::string_view token) {
    constexpr std::size_t kExactDigits = 15;
    std::size_t i = 0;
    const bool negative = !token.empty() && token.front() == '-';
    if (!token.empty() && (token.front() == '+' || negative))
        i = 1;
    const std::size_t first = i;
    std::uint64_t value = 0;
    for (; i < token.size() && isDigit(token[i]); ++i)
        value = value * 10 + static_cast<std::uint64_t>(token[i] - '0');
    if (i == first || i - first > kExactDigits)
        return std::nullopt;
    for (; i < token.size(); ++i) {
        if (!isBlank(token[i]))
            return std::nullopt;
    }
    const auto magnitude = static_cast<double>(value);
    return negative ? -magnitude : magnitude;
}

}  // namespace

std::int64_t readDecimalInteger(std::string_view token) {
    const Signed s = splitSign(trimmed(token));
    if (s.digits.empty() || !isDigit(s.digits.front()))
        refuse(token);
    // Read as unsigned so that the most negative value fits too.
    std::uint64_t magnitude = 0;
    const char* end = s.digits.data() + s.digits.size();
    const auto [ptr, ec] = std::from_chars(s.digits.data(), end, magnitude);
    if (ec != std::errc() || ptr != end)
        refuse(token);
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (s.negative) {
        if (magnitude > kMax + 1)
            refuse(token);
        return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min()
                                     : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > kMax)
        refuse(token);
    return static_cast<std::int64_t>(magnitude);
}

double readDecimalNumber(std::string_view token) {
    if (const std::optional<double> count = plainCount(token))
        return *count;
    const Signed s = splitSign(trimmed(token));
    if (!isDecimalNumberText(s.digits))
        refuse(token);
    double value = 0.0;
    const char* end = s.digits.data() + s.digits.size();
    const auto [ptr, ec] = std::from_chars(s.digits.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        refuse(token);
    return s.negative ? -value : value;
}

}  // namespace vg
