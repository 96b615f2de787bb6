#pragma once

#include <string>

namespace vg {

// How a workbook cell looks: its font and the number format of a number cell. A cell without
// a style keeps the workbook library's default look.
struct CellStyle {
    std::string fontName = "Calibri";
    double fontSize = 12;
    bool bold = false;
    std::string numberFormat;  // empty: the general format

    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

}  // namespace vg
