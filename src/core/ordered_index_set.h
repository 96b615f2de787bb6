#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vg {

// A set of 64-bit integers that remembers the order of insertion (the hop numbers a user
// excluded, written in the order they were excluded). Sets here hold a few dozen numbers,
// so a plain list with linear look-up serves.
class OrderedIndexSet {
  public:
    OrderedIndexSet() = default;
    OrderedIndexSet(std::initializer_list<std::int64_t> values) {
        for (std::int64_t value : values)
            insert(value);
    }

    // False when the value was already held (its place is kept).
    bool insert(std::int64_t value) {
        if (contains(value))
            return false;
        values_.push_back(value);
        return true;
    }
    // False when the value was not held.
    bool erase(std::int64_t value) { return std::erase(values_, value) > 0; }
    bool contains(std::int64_t value) const {
        return std::ranges::find(values_, value) != values_.end();
    }
    void clear() { values_.clear(); }

    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }
    const std::vector<std::int64_t>& values() const { return values_; }

  private:
    std::vector<std::int64_t> values_;
};

}  // namespace vg
