#pragma once

#include <functional>

#include "platform/clock.h"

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
// pages. The pages create their short-lived providers (readiness feedback) themselves.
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
    // Opens the shell's connect-device dialog; none: the connect buttons do nothing.
    std::function<void()> showConnectDeviceDialog{};
};

}  // namespace vg
