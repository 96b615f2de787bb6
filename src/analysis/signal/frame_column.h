#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace vg {

// One read-only column of a DataFrame: a view of a run of entries in a buffer that is
// never written after it is built. Copying a column or cutting a slice out of it shares the
// buffer, so frames cut from one recording (trials, windows, quiet-standing stretches) cost
// nothing per sample, and the buffer lives as long as any view of it. Safe to read from
// several threads at once.
class FrameColumn {
  public:
    // An empty column.
    FrameColumn() = default;
    // A column that takes over `values` (pass an rvalue to avoid the copy).
    FrameColumn(
        std::vector<double> values);  // NOLINT(google-explicit-constructor): a list is a column
    FrameColumn(std::initializer_list<double> values);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Entry i; throws std::out_of_range when i is not below size(), so a wrong index computed
    // from outside data fails instead of reading past the column.
    double operator[](std::size_t i) const;

    const double* data() const { return begin_; }
    const double* begin() const { return begin_; }
    const double* end() const { return begin_ + size_; }
    std::span<const double> values() const { return {begin_, size_}; }

    // The entries [from, to), clipped to the column (an empty column when from is at or past
    // the end). Shares the buffer.
    FrameColumn slice(std::size_t from, std::size_t to) const;

    std::vector<double> toVector() const { return {begin(), end()}; }

    // True when both columns view the same buffer (not necessarily the same entries of it).
    bool sharesStorageWith(const FrameColumn& other) const;
    // True when both columns view exactly the same entries of the same buffer.
    bool sameViewAs(const FrameColumn& other) const;

  private:
    std::shared_ptr<const std::vector<double>> storage_;
    const double* begin_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace vg
