/*
 * Converts between reference texts and zero-based indexes; parsing checks the text as a whole, and
 * building goes through the column letters.
 */
#include "export/cell_index.h"

#include <limits>

#include "core/errors.h"

namespace vg {
namespace {

// Columns and rows beyond these are not in any workbook.
constexpr std::int64_t kMaxColumns = 16384;
constexpr std::int64_t kMaxRows = 1048576;

CellIndex parseReference(std::string_view reference) {
    std::size_t at = 0;
    std::int64_t column = 0;
    // The limit in the loop condition ends a long run of letters before the number can overflow:
    // the largest value reached is 16384 * 26 + 26.
    while (at < reference.size() && reference[at] >= 'A' && reference[at] <= 'Z' &&
           column <= kMaxColumns) {
        column = column * 26 + (reference[at] - 'A' + 1);
        ++at;
    }
    std::int64_t row = 0;
    const std::size_t digitsStart = at;
    while (at < reference.size() && reference[at] >= '0' && reference[at] <= '9' &&
           row <= kMaxRows) {
        row = row * 10 + (reference[at] - '0');
        ++at;
    }
    // Unread characters are refused here, so "A1x" and "a1" both fail, as does "A" without digits.
    if (column < 1 || column > kMaxColumns || at == digitsStart || at != reference.size() ||
        row < 1 || row > kMaxRows)
        throw ArgumentError("Invalid cell reference: " + std::string(reference));
    return CellIndex(static_cast<int>(column - 1), static_cast<int>(row - 1));
}

}  // namespace

std::string columnLetters(std::int64_t columnNumber) {
    std::string letters;
    while (columnNumber >= 1) {
        // Subtracting 1 is needed because these digits run from 1 to 26 with no zero: 28 gives 27
        // % 26 = 1, "B", then 27 / 26 = 1, "A", so "AB".
        letters.insert(letters.begin(), static_cast<char>('A' + (columnNumber - 1) % 26));
        columnNumber = (columnNumber - 1) / 26;
    }
    return letters;
}

CellIndex::CellIndex(const char* reference) : CellIndex(std::string_view(reference)) {}

CellIndex::CellIndex(std::string_view reference) : CellIndex(parseReference(reference)) {}

std::string CellIndex::reference() const {
    return columnLetters(static_cast<std::int64_t>(column) + 1) + std::to_string(row + 1);
}

}  // namespace vg
