#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vg {

// The column letters of a 1-based column number in bijective base 26 (1 "A", 26 "Z", 27 "AA",
// 703 "AAA"); numbers below 1 give an empty text.
std::string columnLetters(std::int64_t columnNumber);

// The place of one cell of a sheet: 0-based column and row indexes. Made from the indexes or
// from a reference text of column letters and 1-based row number ("A1", "H2" is column 7,
// row 1), which is how the sheet layouts name their cells.
struct CellIndex {
    int column = 0;
    int row = 0;

    constexpr CellIndex(int column, int row) : column(column), row(row) {}
    // A reference text: upper-case letters, then a row number from 1. Throws ArgumentError
    // for anything else.
    CellIndex(const char* reference);  // NOLINT: implicit, so "A1" can stand for a cell
    explicit CellIndex(std::string_view reference);

    // The cell in the 1-based column number and 1-based row number.
    static constexpr CellIndex at(int columnNumber, int rowNumber) {
        return CellIndex(columnNumber - 1, rowNumber - 1);
    }

    std::string reference() const;  // "H2"

    friend bool operator==(const CellIndex&, const CellIndex&) = default;
};

}  // namespace vg
