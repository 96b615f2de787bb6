/*
 * Parses the text of a recording into one vector per force column and builds force samples from
 * its rows. parse decides whether a time column leads, fills the columns from left to right and
 * then counts the leading rows that have full width. sample depends on that count, and samples
 * simply calls it for each row. A bad number fails in parse, while a row that is too short fails
 * only when a sample at or after it is asked for.
 */
#include "core/example_recording.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>

#include "core/errors.h"
#include "core/number_format.h"
#include "core/text.h"

namespace vg {
namespace {

constexpr std::size_t kCellsPerPlate = 4;
// Longest piece of a bad field quoted in an error message.
constexpr std::size_t kQuotedFieldLength = 40;

std::string_view firstField(std::string_view line) {
    return line.substr(0, line.find(','));
}

// A clock time ("10:15:00"), an ISO date-time ("2024-03-05T10:15:00") or a date
// ("2024-03-05"). Three dash-separated parts alone would also match a number such as
// "-1e-3", so a field that reads as a number is never a date.
bool looksLikeTime(std::string_view field) {
    if (field.find(':') != std::string_view::npos || field.find('T') != std::string_view::npos)
        return true;
    const auto dashes = std::count(field.begin(), field.end(), '-');
    return dashes >= 2 && !parseDouble(field);
}

// A "seconds" header settles it alone. Otherwise the first data line decides:
// "2024-03-05T10:15:00,12.5" has a time column under whatever header, "12.5,13.0" has none.
bool startsWithTimeColumn(std::string_view header, std::string_view secondLine,
                          bool hasSecondLine) {
    if (toLowerAscii(trimmed(firstField(header))) == "seconds")
        return true;
    return hasSecondLine && !secondLine.empty() && looksLikeTime(firstField(secondLine));
}

std::string quoted(std::string_view field) {
    std::string text(field.substr(0, kQuotedFieldLength));
    if (field.size() > kQuotedFieldLength)
        text += "...";
    return "\"" + text + "\"";
}

double forceValue(std::string_view field, std::size_t lineNumber, std::size_t column) {
    const auto value = parseDouble(field);
    // NaN and infinities are refused as well, so the stored columns hold finite numbers only.
    if (!value || !std::isfinite(*value)) {
        throw FormatError("Example recording line " + std::to_string(lineNumber) +
                          ", force column " + std::to_string(column) + ": " + quoted(field) +
                          " is not a number");
    }
    return *value;
}

double sum(std::span<const double> values) {
    return std::accumulate(values.begin(), values.end(), 0.0);
}

}  // namespace

ExampleRecording ExampleRecording::parse(std::string_view text) {
    ExampleRecording recording;
    std::vector<std::string_view> lines;
    // The "<=" lets empty text yield one empty line, which keeps lines.front() below valid. Text
    // ending in a line feed likewise gets a last empty line, skipped later as blank.
    for (std::size_t start = 0; start <= text.size();) {
        const auto end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    recording.hasTimeColumn_ = startsWithTimeColumn(
        lines.front(), lines.size() >= 2 ? lines[1] : std::string_view{}, lines.size() >= 2);

    std::vector<std::uint8_t> widths;  // force fields per row, for the alignment check
    // Starts at 1 because the first line is taken as the header and is not read for forces.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // A blank line adds no row, so later row indexes fall further behind the line numbers used
        // in error messages.
        if (isBlank(line))
            continue;
        std::size_t field = 0;
        std::size_t width = 0;
        // Stops after the eighth force, leaving further fields unread and unchecked. A trailing
        // comma counts as one more, empty field.
        for (std::size_t start = 0; start <= line.size() && width < maxForceColumns; ++field) {
            const auto end = std::min(line.find(',', start), line.size());
            // Only field 0 can be a time. width counts forces alone, so the first force lands in
            // column 0 with or without a time column.
            if (field > 0 || !recording.hasTimeColumn_) {
                recording.columns_[width].push_back(
                    forceValue(line.substr(start, end - start), i + 1, width + 1));
                ++width;
            }
            start = end + 1;
        }
        widths.push_back(static_cast<std::uint8_t>(width));
    }

    // Rows fill columns from the left, so this equals the width of the widest row.
    const std::size_t columns = recording.columnCount();
    // Widths 2, 2, 1, 2 give two aligned rows. From the short row on, an index into the second
    // column would pick up a later row's value. With no short row, the search ends at the end and
    // all rows count.
    const auto ragged = std::find_if(widths.begin(), widths.end(),
                                     [columns](std::uint8_t w) { return w < columns; });
    recording.alignedRows_ = static_cast<std::size_t>(ragged - widths.begin());
    return recording;
}

const std::vector<double>& ExampleRecording::column(std::size_t index) const {
    if (index >= maxForceColumns) {
        throw ArgumentError("Example recordings have at most 8 force columns, not column " +
                            std::to_string(index + 1));
    }
    // An index below eight that the recording does not fill gives an empty vector, not an error.
    return columns_[index];
}

std::size_t ExampleRecording::columnCount() const {
    // The first empty column marks the count; when none is empty the result is the full eight.
    const auto firstEmpty =
        std::find_if(columns_.begin(), columns_.end(), [](const auto& c) { return c.empty(); });
    return static_cast<std::size_t>(firstEmpty - columns_.begin());
}

ForceSample ExampleRecording::sample(std::size_t row, Mode mode) const {
    if (row >= rowCount()) {
        throw ArgumentError("Example recording row " + std::to_string(row + 1) +
                            " is past its last row " + std::to_string(rowCount()));
    }
    // Must come before any column is indexed, because the columns share row numbers only up to
    // here.
    if (row >= alignedRows_) {
        throw FormatError("Example recording row " + std::to_string(row + 1) +
                          " comes at or after a row with fewer force columns than the others");
    }
    const std::size_t columns = columnCount();
    // Eight columns are read as load cells in either mode, four to a plate. Cells 1 to 8 give
    // 1+2+3+4 = 10 for channel 1 and 5+6+7+8 = 26 for channel 2.
    if (columns == maxForceColumns) {
        std::array<double, maxForceColumns> cells{};
        for (std::size_t c = 0; c < maxForceColumns; ++c)
            cells[c] = columns_[c][row];
        const std::span<const double> all(cells);
        return ForceSample(sum(all.first(kCellsPerPlate)), sum(all.last(kCellsPerPlate)),
                           LoadCells(all));
    }
    if (mode == Mode::centreOfPressure) {
        if (columns < kCellsPerPlate) {
            throw FormatError("A balance recording needs four load-cell columns, this one has " +
                              std::to_string(columns));
        }
        // With four to seven columns, the first four are the cells of a single plate; the others
        // are ignored and channel 2 stays empty.
        std::array<double, kCellsPerPlate> cells{};
        for (std::size_t c = 0; c < kCellsPerPlate; ++c)
            cells[c] = columns_[c][row];
        return ForceSample(sum(cells), std::nullopt, LoadCells(cells));
    }
    // Columns are plain channel forces here, and those after the second are not used.
    const std::optional<double> second =
        columns >= 2 ? std::optional<double>(columns_[1][row]) : std::nullopt;
    return ForceSample(columns_[0][row], second);
}

std::vector<ForceSample> ExampleRecording::samples(Mode mode) const {
    std::vector<ForceSample> result;
    result.reserve(rowCount());
    // An exception from one row leaves the function, so the caller gets every row or none.
    for (std::size_t row = 0; row < rowCount(); ++row)
        result.push_back(sample(row, mode));
    return result;
}

}  // namespace vg
