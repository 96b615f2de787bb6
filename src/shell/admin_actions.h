#pragma once

#include "platform/required_action.h"

namespace vg {

// The administrators' service entries of the application menu, in the menu's order. The
// screens behind them are built elsewhere; each action is required, so that no entry can
// ship greyed out or dead because its screen was never wired into the window.
struct AdminActions {
    RequiredAction<void()> manufacturingWorkflow;
    RequiredAction<void()> accessoryLabels;
    RequiredAction<void()> firmwareUpdatePage;
    RequiredAction<void()> firmwareUpdateDialog;
    RequiredAction<void()> testLogisticsLabel;
};

}  // namespace vg
