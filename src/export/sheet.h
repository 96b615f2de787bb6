#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "export/cell_index.h"
#include "export/cell_style.h"

namespace vg {

// One worksheet held in memory while a sheet writer fills it: cells with a value and an
// optional style, and column widths. The workbook library writes a cell only once, yet the
// writers style cells after writing them (and label cells they never wrote); so the sheet is
// built here first and encoded once (XlsxEncoder).
class Sheet {
  public:
    using Value = std::variant<std::monostate, std::string, double, std::int64_t>;

    // A cell: a text, a real number, an integer, or nothing (a styled blank), and its style
    // (none: the library's default).
    struct Cell {
        Value value;
        std::optional<CellStyle> style;
    };

    explicit Sheet(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void rename(std::string name) { name_ = std::move(name); }

    // Each write replaces the cell's value and style: the last write wins.
    void setText(CellIndex cell, std::string text, std::optional<CellStyle> style = std::nullopt);
    // A number that is not finite cannot be stored in a workbook; the cell becomes a blank
    // with the style (or no cell when there is no style).
    void setNumber(CellIndex cell, double value, std::optional<CellStyle> style = std::nullopt);
    void setInteger(CellIndex cell, std::int64_t value,
                    std::optional<CellStyle> style = std::nullopt);
    // Gives the cell a style and keeps its value; an empty cell becomes a styled blank.
    void setStyle(CellIndex cell, CellStyle style);

    // In the library's width unit (characters); a negative width is never set.
    void setColumnWidth(int column, double width);

    // The cell, or nullptr when nothing was written there.
    const Cell* cell(CellIndex cell) const;
    // Every written cell by (row, column), rows first.
    const std::map<std::pair<int, int>, Cell>& cells() const { return cells_; }
    // The widths by 0-based column index.
    const std::map<int, double>& columnWidths() const { return columnWidths_; }

  private:
    void put(CellIndex cell, Value value, std::optional<CellStyle> style);

    std::string name_;
    std::map<std::pair<int, int>, Cell> cells_;
    std::map<int, double> columnWidths_;
};

}  // namespace vg
