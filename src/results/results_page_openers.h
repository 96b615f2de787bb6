#pragma once

#include <functional>

namespace vg {

// Where a results page leads: the comparison dialog of two of its items (with the action to run
// once it has closed), the saving dialog, and back to the recording page. The application fills
// them; a missing one does nothing. The jump and isometric pages differ only in the item.
template <class Item>
struct ResultsPageOpeners {
    std::function<void(Item first, Item second, std::function<void()> onClosed)> openComparison{};
    std::function<void()> openSaving{};
    std::function<void()> popToFirstRoute{};
};

}  // namespace vg
