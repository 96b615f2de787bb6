/*
 * Keeps a sheet's cells and column widths in ordered maps; text, integers and finite numbers go
 * through put(), which replaces the whole cell, so a write without a style also drops the earlier
 * style.
 */
#include "export/sheet.h"

#include <cmath>

namespace vg {

void Sheet::setText(CellIndex cell, std::string text, std::optional<CellStyle> style) {
    put(cell, std::move(text), std::move(style));
}

void Sheet::setNumber(CellIndex cell, double value, std::optional<CellStyle> style) {
    if (!std::isfinite(value)) {
        // Erasing first makes setStyle() start from a fresh, valueless cell; otherwise the old
        // value would survive under the new style.
        cells_.erase({cell.row, cell.column});
        if (style)
            setStyle(cell, std::move(*style));
        return;
    }
    put(cell, value, std::move(style));
}

void Sheet::setInteger(CellIndex cell, std::int64_t value, std::optional<CellStyle> style) {
    put(cell, value, std::move(style));
}

void Sheet::setStyle(CellIndex cell, CellStyle style) {
    cells_[{cell.row, cell.column}].style = std::move(style);
}

void Sheet::setColumnWidth(int column, double width) {
    if (width < 0)
        return;
    columnWidths_[column] = width;
}

const Sheet::Cell* Sheet::cell(CellIndex cell) const {
    const auto it = cells_.find({cell.row, cell.column});
    return it == cells_.end() ? nullptr : &it->second;
}

void Sheet::put(CellIndex cell, Value value, std::optional<CellStyle> style) {
    cells_[{cell.row, cell.column}] = Cell{std::move(value), std::move(style)};
}

}  // namespace vg
