#pragma once

#include <functional>

namespace vg {

// The administrators' service entries of the application menu, in the menu's order. The
// screens behind them are built elsewhere and fill their entry when they are wired into the
// window; an entry without an action is shown disabled.
struct AdminActions {
    std::function<void()> manufacturingWorkflow;
    std::function<void()> accessoryLabels;
    std::function<void()> firmwareUpdatePage;
    std::function<void()> firmwareUpdateDialog;
    std::function<void()> testLogisticsLabel;
};

}  // namespace vg
