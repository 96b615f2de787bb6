#pragma once

#include <algorithm>
#include <optional>
#include <vector>

namespace vg {

// The results a user picked to compare: at most two list positions, in the order they were
// picked.
class ComparisonSelection {
  public:
    const std::vector<int>& indices() const { return indices_; }
    bool empty() const { return indices_.empty(); }
    bool full() const { return indices_.size() >= 2; }
    int first() const { return indices_.front(); }
    bool contains(int index) const { return std::ranges::find(indices_, index) != indices_.end(); }

    // 1 for the first pick, 2 for the second; none when `index` is not picked.
    std::optional<int> order(int index) const {
        const auto picked = std::ranges::find(indices_, index);
        if (picked == indices_.end())
            return std::nullopt;
        return static_cast<int>(picked - indices_.begin()) + 1;
    }

    // Unpicks a picked position, else picks it while there is room. True when this pick made
    // the pair complete.
    bool toggle(int index) {
        const auto picked = std::ranges::find(indices_, index);
        if (picked != indices_.end()) {
            indices_.erase(picked);
            return false;
        }
        if (full())
            return false;
        indices_.push_back(index);
        return full();
    }

    void clear() { indices_.clear(); }

  private:
    std::vector<int> indices_;
};

}  // namespace vg
