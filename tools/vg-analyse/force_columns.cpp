#include "force_columns.h"

#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/number_format.h"

namespace vg::analyse {

namespace {

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

double numberAt(std::string_view field, std::size_t lineNumber) {
    const std::optional<double> value = parseDouble(field);
    if (!value || !std::isfinite(*value)) {
        throw FormatError("Line " + std::to_string(lineNumber) + " of the CSV: \"" +
                          std::string(field.substr(0, 24)) + "\" is not a force in newtons");
    }
    return *value;
}

}  // namespace

ForceColumns readForceColumns(std::string_view csv) {
    ForceColumns columns;
    std::size_t lineNumber = 0;
    std::size_t width = 0;
    for (std::size_t start = 0; start < csv.size();) {
        const std::size_t end = std::min(csv.find('\n', start), csv.size());
        std::string_view line = csv.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (lineNumber == 1 || line.find_first_not_of(" \t") == std::string_view::npos)
            continue;  // the header, or a blank line
        const std::vector<std::string_view> fields = fieldsOf(line);
        if (width == 0) {
            width = fields.size();
            if (width > 2) {
                throw FormatError("Line " + std::to_string(lineNumber) + " of the CSV has " +
                                  std::to_string(width) +
                                  " fields; expected one or two channels of newtons");
            }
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
    }
    if (columns.channel1.empty())
        throw FormatError("The CSV holds no samples");
    return columns;
}

}  // namespace vg::analyse
