#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace vg::analyse {

// The forces of a raw-force CSV, channel by channel, in newtons.
struct ForceColumns {
    std::vector<double> channel1;
    std::optional<std::vector<double>> channel2;  // absent in a one-channel file
};

// A header line, then per sample one or two numbers (LF or CR LF line ends, blank lines
// skipped); every line has as many numbers as the first one. Throws FormatError naming the
// line of the first field that is not a number, of a line with another number of fields, and
// for a file without samples; a file whose first sample has more than two fields is refused
// as requireRawWidth says.
ForceColumns readForceColumns(std::string_view csv);

// Throws FormatError when the first sample line of the CSV has more than two fields: such a
// file (a time column, the load cells of the plates) is not a raw-force CSV, and reading its
// first two columns as plates would give wrong forces. The message names --layout example.
void requireRawWidth(std::string_view csv);

}  // namespace vg::analyse
