/*
 * Splits CSV text into rows in one forward pass and turns single fields into doubles. The reader
 * holds just a view and a position, so the text must outlive it, and nextRow is called until it
 * returns false. csvNumber keeps no state and falls back instead of failing.
 */
#include "core/csv_reader.h"

#include <limits>
#include <optional>

#include "core/number_format.h"
#include "core/text.h"

namespace vg {
namespace {

// Looks at the characters but not their order, so "1e" passes and is left for parseDouble to
// judge.
bool isDecimalSyntax(std::string_view text) {
    for (char c : text) {
        const bool allowed =
            (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

}  // namespace

bool CsvReader::nextRow(std::vector<std::string>& fields) {
    if (position_ >= text_.size())
        return false;
    std::size_t used = 0;
    auto nextField = [&]() -> std::string& {
        // Strings from the previous row are cleared and refilled; the vector grows only for a
        // wider row.
        if (used == fields.size())
            fields.emplace_back();
        std::string& field = fields[used++];
        field.clear();
        return field;
    };

    // Taken again at every comma, because growing the vector may move the strings. An empty line
    // still yields one empty field.
    std::string* field = &nextField();
    bool atFieldStart = true;
    while (position_ < text_.size()) {
        const char c = text_[position_++];
        if (c == '\n')
            break;
        if (c == ',') {
            field = &nextField();
            atFieldStart = true;
            continue;
        }
        // A quote later in a field, as in a"b, is kept as an ordinary character.
        if (c == '"' && atFieldStart) {
            // Quoted text up to the closing quote; "" stands for one quote.
            while (position_ < text_.size()) {
                const char q = text_[position_++];
                if (q != '"') {
                    field->push_back(q);
                } else if (position_ < text_.size() && text_[position_] == '"') {
                    field->push_back('"');
                    ++position_;
                } else {
                    break;
                }
            }
            atFieldStart = false;
            continue;
        }
        field->push_back(c);
        atFieldStart = false;
    }
    // Drops leftovers of a wider row: after five fields, a row of three shrinks the vector to
    // three.
    fields.resize(used);
    return true;
}

double csvNumber(std::string_view field, double fallback) {
    std::string_view text = trimmed(field);
    std::string_view unsignedText = text;
    bool negative = false;
    if (!unsignedText.empty() && (unsignedText.front() == '+' || unsignedText.front() == '-')) {
        negative = unsignedText.front() == '-';
        unsignedText.remove_prefix(1);
    }
    if (unsignedText == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (unsignedText == "Infinity")
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    // Spellings such as "nan" or "inf" end here, since e and E are the only letters let through.
    if (!isDecimalSyntax(text))
        return fallback;
    return parseDouble(text).value_or(fallback);
}

}  // namespace vg
