#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/force_sample.h"

namespace vg {

// The force columns of a stored example recording, read from its CSV text.
//
// Layout: the first line is a header and is skipped; blank lines are skipped. Fields are
// separated by ","; an optional first time column is skipped (its values are never used). It
// is recognised by a header whose first field is "seconds" (any case, blanks around it), or
// by a second line whose first field looks like a clock time or a date ("12:00:01",
// "2024-03-05T10:00:00", "2024-03-05"); a negative number is never taken for a date. Up to
// eight force columns in newtons follow: channels 1 and 2 of a two-channel recording, or the
// four load cells of plate 1 and then those of plate 2. Further columns are ignored.
//
// Every column is kept as its own list, so a row with fewer fields only adds to the lists of
// the fields it has. Such a ragged row leaves the columns misaligned from there on, which is
// why `sample` refuses the rows from the first ragged one.
class ExampleRecording {
  public:
    static constexpr std::size_t maxForceColumns = 8;

    // How the samples of a row are formed: plainly (channels, or all eight load cells), or for
    // a balance test, where four columns are taken as the load cells of plate 1.
    enum class Mode { plain, centreOfPressure };

    // Reads the text. A force field that is not a finite number is a FormatError naming the
    // line and the column; a header-only or empty text gives a recording without rows.
    static ExampleRecording parse(std::string_view text);

    bool hasTimeColumn() const { return hasTimeColumn_; }

    // Values of force column `index` (0 to 7) in row order; empty past the widest row.
    const std::vector<double>& column(std::size_t index) const;

    // Number of force columns that hold at least one value (they always fill from the left).
    std::size_t columnCount() const;

    // Number of values in the first force column: the rows of the recording.
    std::size_t rowCount() const { return columns_[0].size(); }

    // Rows before the first row that has fewer force fields than `columnCount`.
    std::size_t alignedRowCount() const { return alignedRows_; }

    // True when the eighth column holds values: the rows are eight load cells.
    bool hasLoadCells() const { return !columns_[maxForceColumns - 1].empty(); }

    // The sample that row `row` stands for, in newtons and without a time:
    // - eight columns: the eight load cells, channel 1 = sum of cells 1–4, channel 2 = sum of
    //   cells 5–8;
    // - centre-of-pressure mode with fewer columns: the load cells of columns 1–4 and channel 1
    //   = their sum, no channel 2;
    // - plain mode with fewer columns: channel 1 = column 1, channel 2 = column 2 when the
    //   recording has one, no load cells.
    // A row at or past `alignedRowCount` is a FormatError, and so is centre-of-pressure mode
    // on a recording with fewer than four columns; a row past the end is an ArgumentError.
    ForceSample sample(std::size_t row, Mode mode = Mode::plain) const;

    // `sample` of every row, in order.
    std::vector<ForceSample> samples(Mode mode = Mode::plain) const;

  private:
    std::array<std::vector<double>, maxForceColumns> columns_;
    bool hasTimeColumn_ = false;
    std::size_t alignedRows_ = 0;
};

}  // namespace vg
