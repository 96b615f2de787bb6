#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vg {

// Reads CSV text row by row: fields separated by ",", rows by LF, '"' delimiting a text that
// may hold commas, line feeds and doubled quotes. A CR before the LF stays at the end of the
// row's last field. Malformed input is tolerated (an unclosed quote runs to the end of the
// text, characters after a closing quote join the field), so every input ends in finite,
// linear time. Empty text has no rows; a final LF does not start another row.
class CsvReader {
  public:
    explicit CsvReader(std::string_view text) : text_(text) {}

    // Fills `fields` (reusing its storage) with the next row; false after the last row.
    bool nextRow(std::vector<std::string>& fields);

  private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// The value of a field read as a number after removing surrounding white space: a decimal
// number with optional sign, fraction and exponent ("-1.5", ".5", "2.", "1e-3"), or "NaN",
// "Infinity" and "-Infinity". Anything else, the empty field included, gives `fallback`.
double csvNumber(std::string_view field, double fallback);

}  // namespace vg
