#include "analysis/signal/csv_helper.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/csv_export_utils.h"
#include "core/errors.h"
#include "core/number_format.h"
#include "core/text.h"

namespace vg {

namespace {

// Share of a second at the start of a recording whose samples are set to 0: the plates
// settle after the start command and the first samples are not part of any movement.
constexpr double blankedSeconds = 0.3;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Plain ASCII, the whole of a force file, eight bytes at a time.
        if (size - i >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                secondLow = 0xA0;
            if (lead == 0xED)
                secondHigh = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                secondLow = 0x90;
            if (lead == 0xF4)
                secondHigh = 0x8F;
        } else {
            return false;
        }
        if (size - i < length || bytes[i + 1] < secondLow || bytes[i + 1] > secondHigh)
            return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (!isContinuation(bytes[i + k]))
                return false;
        }
        i += length;
    }
    return true;
}

// Splits CSV text into rows of fields: "," between fields, a line feed between rows, and a
// field that starts with '"' runs to the closing '"' ("" stands for one '"' inside it), line
// feeds included. Malformed quoting is read as well as it goes, never rejected: text after a
// closing quote joins the field, and an unclosed quote runs to the end of the text.
class CsvRows {
  public:
    explicit CsvRows(std::string_view text) : text_(text) {}

    // Reads the next row into `fields`, which stay valid until the next call; false at the
    // end of the text. A line feed that ends the text does not start another row.
    bool next(std::vector<std::string_view>& fields) {
        if (pos_ >= text_.size())
            return false;
        firstLine_ = line_;
        fields.clear();
        unquoted_.clear();
        char end = ',';
        while (end == ',') {
            fields.emplace_back();
            end = readField(fields.back());
        }
        return true;
    }

    // Line of the text (counting from 1) on which the last row read starts.
    std::size_t firstLine() const { return firstLine_; }

  private:
    // Reads one field and returns what ended it: ',', '\n' or 0 at the end of the text.
    char readField(std::string_view& field) {
        if (pos_ < text_.size() && text_[pos_] == '"')
            return readQuotedField(field);
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\n')
            ++pos_;
        field = text_.substr(start, pos_ - start);
        return endField();
    }

    char readQuotedField(std::string_view& field) {
        std::string& content = unquoted_.emplace_back();
        ++pos_;
        bool quoted = true;
        while (pos_ < text_.size()) {
            if (!quoted) {
                if (text_[pos_] == ',' || text_[pos_] == '\n')
                    break;
                content += text_[pos_++];
                continue;
            }
            // Up to the next quote; a doubled quote is one quote of the text.
            const std::size_t quote = std::min(text_.find('"', pos_), text_.size());
            const std::string_view part = text_.substr(pos_, quote - pos_);
            line_ += static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n'));
            content += part;
            pos_ = quote;
            if (pos_ == text_.size())
                break;
            ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                content += '"';
                ++pos_;
            } else {
                quoted = false;
            }
        }
        field = content;
        return endField();
    }

    // Moves past the separator at the current position and returns it (0 at the end).
    char endField() {
        if (pos_ == text_.size())
            return 0;
        const char separator = text_[pos_++];
        if (separator == '\n')
            ++line_;
        return separator;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::size_t firstLine_ = 1;
    // The text of the current row's quoted fields, without their quotes; a deque, so that the
    // fields' views stay put as more are added.
    std::deque<std::string> unquoted_;
};

// True when a decimal text that does not fit a double is too large rather than too small:
// the power of ten of its leading significant digit, with the exponent, is above 0.
bool exceedsRange(std::string_view decimal) {
    const std::size_t exponentAt = decimal.find_first_of("eE");
    const std::string_view mantissa = decimal.substr(0, exponentAt);
    long long exponent = 0;
    if (exponentAt != std::string_view::npos) {
        std::string_view digits = decimal.substr(exponentAt + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
            digits.remove_prefix(1);
        for (char digit : digits)
            exponent = std::min(exponent * 10 + (digit - '0'), 1'000'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t leading = mantissa.find_first_not_of("0.");
    if (leading == std::string_view::npos)
        return false;
    const long long power = leading < point ? static_cast<long long>(point - leading) - 1
                                            : -static_cast<long long>(leading - point);
    return power + exponent > 0;
}

// Digits with a point between them ("1234.5678", "-0.25"), at most 15 digits in all, read
// exactly: the digits make a whole number below 2^53 and the power of ten is exact, so their
// one division is rounded once, to the very double the decimal reading gives. Every force
// the application writes has this form. Absent for any other text.
std::optional<double> exactShortDecimal(std::string_view text) {
    constexpr std::size_t kExactDigits = 15;
    constexpr std::array<double, kExactDigits + 1> kPowersOfTen = {
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t digits = 0;
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++count)
        digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    const std::size_t whole = count;
    std::size_t decimals = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++count, ++decimals)
            digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (decimals == 0)
            return std::nullopt;
    }
    if (i != text.size() || whole == 0 || count > kExactDigits)
        return std::nullopt;
    return static_cast<double>(digits) / kPowersOfTen[decimals];
}

// A field read as a number: surrounding white space ignored, an optional sign, then "NaN",
// "Infinity" or a decimal number (values beyond the range of a double become an infinity or
// zero).
std::optional<double> parseNumber(std::string_view field) {
    std::string_view text = trimmed(field);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    const double sign = negative ? -1.0 : 1.0;
    // from_chars would also take "inf" and "nan"; only digits and a point may start a number.
    if (text.empty() ||
        !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
        if (text == "NaN")
            return std::numeric_limits<double>::quiet_NaN();
        if (text == "Infinity")
            return sign * std::numeric_limits<double>::infinity();
        return std::nullopt;
    }
    if (const std::optional<double> exact = exactShortDecimal(text))
        return sign * *exact;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range)
        return sign * (exceedsRange(text) ? std::numeric_limits<double>::infinity() : 0.0);
    if (error != std::errc())
        return std::nullopt;
    return sign * value;
}

// A field quoted in an error message: trimmed and cut to a readable length on a character
// boundary.
std::string shownInMessage(std::string_view field) {
    constexpr std::size_t shownBytes = 24;
    std::string_view text = trimmed(field);
    std::string shown(text.substr(0, shownBytes));
    if (text.size() > shownBytes) {
        while (!shown.empty() && isContinuation(static_cast<unsigned char>(shown.back())))
            shown.pop_back();
        if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0)
            shown.pop_back();
        shown += "…";
    }
    return "\"" + shown + "\"";
}

double readField(std::string_view field, std::size_t column, std::size_t line) {
    const std::optional<double> value = parseNumber(field);
    if (!value) {
        throw FormatError("Field " + std::to_string(column) + " on line " + std::to_string(line) +
                          " of .csv is not a number: " + shownInMessage(field));
    }
    return *value;
}

bool isBlankRow(const std::vector<std::string_view>& fields) {
    return fields.size() == 1 && isBlank(fields.front());
}

}  // namespace

DataFrame CSVHelper::loadDataFromUint8List(std::span<const std::uint8_t> bytes, double sampleRate) {
    return loadDataFromUint8List(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), sampleRate);
}

DataFrame CSVHelper::loadDataFromUint8List(std::string_view bytes, double sampleRate) {
    requireSampleRate(sampleRate);
    if (!isValidUtf8(bytes))
        throw FormatError("The .csv file is not valid UTF-8 text");

    CsvRows rows(bytes);
    std::vector<std::string_view> fields;
    rows.next(fields);  // the header row

    // A row per line at most: room for all of them up front, so that the columns never move.
    const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    std::vector<double> fp1;
    fp1.reserve(lines);
    std::optional<std::vector<double>> fp2;
    while (rows.next(fields)) {
        if (isBlankRow(fields))
            continue;
        if (fp1.empty() && fields.size() >= 2) {
            fp2.emplace();
            fp2->reserve(lines);
        }
        if (fp2 && fields.size() < 2)
            throw FormatError("fp1.size != fp2 size");
        fp1.push_back(readField(fields[0], 1, rows.firstLine()));
        if (fp2)
            fp2->push_back(readField(fields[1], 2, rows.firstLine()));
    }
    return frameOf(std::move(fp1), std::move(fp2), sampleRate);
}

DataFrame CSVHelper::loadDataFromColumns(const ForceColumns& columns, double sampleRate) {
    requireSampleRate(sampleRate);
    // Whether the file has a plate-2 column is decided by its first data row, as above.
    const bool twoPlates = !columns.cha2.empty() && columns.cha2.front().has_value();
    std::vector<double> fp1;
    std::optional<std::vector<double>> fp2;
    fp1.reserve(columns.size());
    if (twoPlates) {
        fp2.emplace();
        fp2->reserve(columns.size());
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        fp1.push_back(asWritten(columns.cha1[i]));
        if (!fp2)
            continue;
        if (i >= columns.cha2.size() || !columns.cha2[i])
            throw FormatError("fp1.size != fp2 size");
        fp2->push_back(asWritten(*columns.cha2[i]));
    }
    return frameOf(std::move(fp1), std::move(fp2), sampleRate);
}

void CSVHelper::requireSampleRate(double sampleRate) {
    if (!std::isfinite(sampleRate) || sampleRate <= 0) {
        throw ArgumentError("The sample rate must be a positive number of hertz, not " +
                            formatShortest(sampleRate));
    }
}

double CSVHelper::asWritten(double newtons) {
    // The file spells every NaN "NaN", which reads back as the one quiet NaN.
    if (std::isnan(newtons))
        return std::numeric_limits<double>::quiet_NaN();
    return roundToDecimals(newtons, CsvExportUtils::forceDecimals);
}

DataFrame CSVHelper::frameOf(std::vector<double> fp1, std::optional<std::vector<double>> fp2,
                             double sampleRate) {
    if (fp1.empty())
        throw FormatError("No rows found in .csv");

    const double blanked = std::round(blankedSeconds * sampleRate);
    if (blanked > static_cast<double>(fp1.size())) {
        throw FormatError("Too few rows in .csv: " + std::to_string(fp1.size()) +
                          (fp1.size() == 1 ? " sample is" : " samples are") +
                          " shorter than the 0.3 s blanked at the start of a "
                          "recording");
    }
    const auto count = static_cast<std::size_t>(blanked);
    std::fill_n(fp1.begin(), count, 0.0);
    if (fp2)
        std::fill_n(fp2->begin(), count, 0.0);

    std::optional<FrameColumn> plate2;
    if (fp2)
        plate2 = FrameColumn(std::move(*fp2));
    return DataFrame(FrameColumn(std::move(fp1)), std::move(plate2), sampleRate);
}

}  // namespace vg
