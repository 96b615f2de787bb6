#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/text.h"

namespace vg {

// One text form of an enum (its stored text, its display text, its member name, …) as a table
// of rows, one per member: the conversion both ways reads the same rows, so the two can never
// disagree. Build one with enumTexts<Enum>({{Enum::a, "a"}, …}) as a constexpr at namespace
// scope; static_assert(table.coversEnumerators()) proves that every member of an enum whose
// members are 0, 1, … has exactly one row, in member order.
template <typename Enum, std::size_t N>
class EnumTexts {
  public:
    using Row = std::pair<Enum, std::string_view>;

    constexpr explicit EnumTexts(const Row (&rows)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            rows_[i] = rows[i];
    }

    // The member's text. A value without a row (only a cast from an out-of-range number makes
    // one) gets the first row's text.
    constexpr std::string_view text(Enum value) const {
        for (const Row& row : rows_) {
            if (row.first == value)
                return row.second;
        }
        return rows_.front().second;
    }
    std::string string(Enum value) const { return std::string(text(value)); }

    // The member whose text is exactly `text`.
    constexpr std::optional<Enum> find(std::string_view text) const {
        for (const Row& row : rows_) {
            if (row.second == text)
                return row.first;
        }
        return std::nullopt;
    }
    // The member whose text equals `text` when ASCII letters are compared without case.
    std::optional<Enum> findIgnoringCase(std::string_view text) const {
        for (const Row& row : rows_) {
            if (equalsIgnoringAsciiCase(row.second, text))
                return row.first;
        }
        return std::nullopt;
    }

    // Row i holds the member numbered i, for every i below N.
    constexpr bool coversEnumerators() const {
        for (std::size_t i = 0; i < N; ++i) {
            if (static_cast<std::size_t>(rows_[i].first) != i)
                return false;
        }
        return true;
    }

    constexpr const std::array<Row, N>& rows() const { return rows_; }

  private:
    std::array<Row, N> rows_{};
};

template <typename Enum, std::size_t N>
constexpr EnumTexts<Enum, N> enumTexts(const std::pair<Enum, std::string_view> (&rows)[N]) {
    return EnumTexts<Enum, N>(rows);
}

}  // namespace vg
