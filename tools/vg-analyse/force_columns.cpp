/*
 * Turns raw-force CSV text into one or two columns of finite numbers. Both public functions pass a
 * callback to the same line walker, which stops once the callback returns false: the width check
 * looks at the first sample line only, the reader goes on to the end. Fields are views into the
 * CSV text, so the text must stay alive during the walk; only the parsed numbers are kept.
 */
#include "force_columns.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/number_format.h"

namespace vg::analyse {

namespace {

// Returns at least one field, and empty ones count: "1,2," gives three fields, the last empty.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        // For the last field comma is npos, and substr cuts the huge count down to the rest of the
        // line.
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

// Infinity and NaN are refused like text. The message quotes at most 24 characters of the field.
double numberAt(std::string_view field, std::size_t lineNumber) {
    const std::optional<double> value = parseDouble(field);
    if (!value || !std::isfinite(*value)) {
        throw FormatError("Line " + std::to_string(lineNumber) + " of the CSV: \"" +
                          std::string(field.substr(0, 24)) + "\" is not a force in newtons");
    }
    return *value;
}

std::string tooWide(std::size_t lineNumber, std::size_t width) {
    return "Line " + std::to_string(lineNumber) + " of the CSV has " + std::to_string(width) +
           " fields, but the raw layout takes one or two columns of newtons (plate 1, plate 2). "
           "For an example recording (a time column, the load cells of each plate) give "
           "--layout example";
}

// Calls `sample` with the line number and the fields of every sample line: the header and
// blank lines are skipped, CR LF line ends read like LF.
template <typename Sample>
void forEachSampleLine(std::string_view csv, Sample sample) {
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < csv.size();) {
        // A last line without a line feed ends at the text's size; start then lies past it and the
        // loop ends.
        const std::size_t end = std::min(csv.find('\n', start), csv.size());
        std::string_view line = csv.substr(start, end - start);
        start = end + 1;
        // Skipped lines count too, so messages give the line's place in the file.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The first line is dropped unread, even if it holds numbers.
        if (lineNumber == 1 || line.find_first_not_of(" \t") == std::string_view::npos)
            continue;  // the header, or a blank line
        if (!sample(lineNumber, fieldsOf(line)))
            return;
    }
}

}  // namespace

void requireRawWidth(std::string_view csv) {
    forEachSampleLine(csv, [](std::size_t lineNumber, const std::vector<std::string_view>& fields) {
        if (fields.size() > 2)
            throw FormatError(tooWide(lineNumber, fields.size()));
        return false;  // the first sample line decides
    });
}

ForceColumns readForceColumns(std::string_view csv) {
    ForceColumns columns;
    std::size_t width = 0;
    forEachSampleLine(
        csv, [&](std::size_t lineNumber, const std::vector<std::string_view>& fields) {
            // Zero means no sample seen yet, since a line has at least one field.
            if (width == 0) {
                width = fields.size();
                if (width > 2)
                    throw FormatError(tooWide(lineNumber, width));
                if (width == 2)
                    columns.channel2.emplace();
            }
            if (fields.size() != width) {
                throw FormatError("Line " + std::to_string(lineNumber) + " of the CSV has " +
                                  std::to_string(fields.size()) + " fields, the first sample " +
                                  std::to_string(width));
            }
            columns.channel1.push_back(numberAt(fields[0], lineNumber));
            if (columns.channel2)
                columns.channel2->push_back(numberAt(fields[1], lineNumber));
            return true;
        });
    if (columns.channel1.empty())
        throw FormatError("The CSV holds no samples");
    return columns;
}

}  // namespace vg::analyse
