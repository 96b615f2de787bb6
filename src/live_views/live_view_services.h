#pragma once

#include "platform/clock.h"
#include "platform/required_action.h"

namespace vg {

class ChoiceProvider;
class CrashReporter;
class DeviceConnectionProvider;
class ForceDataContainer;
class LiveJumpAnalysisProvider;
class ResultsNavigation;
class UserSettingsProvider;
class ViewDialogHost;

// The long-lived providers the live pages are built with; every reference outlives the
// pages. The pages create their short-lived providers (readiness feedback) themselves. The
// actions behind the pages' buttons are required: a page is never built with a dead button.
struct LiveViewServices {
    DeviceConnectionProvider& devices;
    ForceDataContainer& container;
    ChoiceProvider& choice;
    UserSettingsProvider& settings;
    ViewDialogHost& dialogs;
    LiveJumpAnalysisProvider& liveJump;
    ResultsNavigation& navigation;
    Clock& clock = Clock::system();
    // May be null: failures are then only logged.
    CrashReporter* crashReporter = nullptr;
    // Opens the shell's connect-device dialog (the connect buttons over the empty charts and
    // the start button's "Connect device").
    RequiredAction<void()> showConnectDeviceDialog;
};

}  // namespace vg
