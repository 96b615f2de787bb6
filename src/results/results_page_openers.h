#pragma once

#include <functional>

#include "platform/required_action.h"

namespace vg {

// Where a results page leads: the comparison dialog of two of its items (with the action to run
// once it has closed), the saving dialog, and back to the recording page. The application fills
// them, and must: each is required, so a page is never built with a dead button. The jump and
// isometric pages differ only in the item.
template <class Item>
struct ResultsPageOpeners {
    RequiredAction<void(Item first, Item second, std::function<void()> onClosed)> openComparison;
    RequiredAction<void()> openSaving;
    RequiredAction<void()> popToFirstRoute;
};

}  // namespace vg
