#pragma once

#include <algorithm>
#include <cstddef>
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

    // A new analysis of the recording replaced the results: each pick moves to the position of
    // the same result, given as (before, after) pairs; a pick the analysis no longer finds is
    // dropped.
    template <class Pairs>
    void follow(const Pairs& pairs) {
        std::vector<int> moved;
        for (const int index : indices_) {
            const auto same = std::ranges::find_if(
                pairs, [index](const auto& pair) { return static_cast<int>(pair.first) == index; });
            if (same != std::ranges::end(pairs))
                moved.push_back(static_cast<int>(same->second));
        }
        indices_ = std::move(moved);
    }

    // Whether position `index` of a list of `count` results may be toggled now: a picked one
    // always, another one while there is room and `matches(first, index)` says it can be
    // compared with the first pick (a first pick past the list's end matches nothing).
    template <class Matches>
    bool allows(int index, int count, Matches matches) const {
        if (index < 0 || index >= count)
            return false;
        if (empty() || contains(index))
            return true;
        if (full())
            return false;
        const int firstIndex = first();
        if (firstIndex < 0 || firstIndex >= count)
            return false;
        return matches(firstIndex, index);
    }

    // The picked results of `results`, in the order they were picked; picks past its end are
    // left out.
    template <class List>
    List pickedOf(const List& results) const {
        List picked;
        for (const int index : indices_) {
            if (index >= 0 && index < static_cast<int>(results.size()))
                picked.push_back(results[static_cast<std::size_t>(index)]);
        }
        return picked;
    }

  private:
    std::vector<int> indices_;
};

}  // namespace vg
