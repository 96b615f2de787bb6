#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "shell/admin_actions.h"
#include "widgets/jump_instructions_dialog.h"

class QWidget;

namespace vg {

class AssetLocator;
class AuthProviderInterface;
class ChoiceProvider;
class Clock;
class CopConditionsManager;
class CrashReporter;
class DeviceConnectionProvider;
class ForceDataContainer;
class LocaleProvider;
class OrganisationProvider;
class UpdateStatus;
class UserSettingsProvider;
class ViewDialogHost;

// Everything the recording page and its parts are built with: the long-lived providers they
// observe, the dialog host, and the places other screens plug in.
struct ShellServices {
    ForceDataContainer& container;
    DeviceConnectionProvider& devices;
    ChoiceProvider& choice;
    UserSettingsProvider& userSettings;
    LocaleProvider& locale;
    AuthProviderInterface& auth;
    OrganisationProvider& organisation;
    CopConditionsManager& copConditions;
    UpdateStatus& updates;
    ViewDialogHost& dialogs;
    CrashReporter& crashReporter;
    Clock& clock;
    const AssetLocator& assets;
    std::optional<JumpInstructionsSources> jumpInstructions;
    // The address shown in the support line.
    QString supportEmail;
    // The application's version without the build number, for the account box.
    QString version;
    // The menu's service entries for administrators.
    AdminActions adminActions;
    // The live view of the chosen analysis type, right of the settings column; none: an
    // empty panel.
    std::function<QWidget*()> livePlotColumn;
    // The raw-data export panel of the menu's "Export raw .csv" dialog; none: an empty panel.
    std::function<QWidget*()> csvSavingTab;
    // The isometric minimum-force control of the isometric settings; none: nothing.
    std::function<QWidget*()> isometricMinForceSlider;
};

}  // namespace vg
