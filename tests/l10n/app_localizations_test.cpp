// The English catalogue holds every member with its reference text; templates insert their
// arguments exactly where the text names them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_en.h"

namespace vg {
namespace {

// One row of the table for texts that take no argument: a key, the member that returns the text,
// and the text it must return. The row holds views and a member pointer and owns no characters, so
// it is cheap to copy, but whatever the views point at must outlive it. The rows in textCases()
// use string literals, which last for the whole run.
struct TextCase {
    // The catalogue key as AppLocalizations::keys() is expected to list it. It also labels a
    // failed comparison. It is usually spelled like the member, but the two can differ: the key
    // "auto" belongs to the member auto_, because auto is a reserved word in C++. The row alone
    // ties key and member together, so both have to be changed when either is renamed.
    std::string_view key;
    // A pointer to a const member that takes nothing and returns std::string by value. The type
    // does part of the checking: a renamed member, or one that gains a parameter, no longer
    // compiles in its row. A text that gains a parameter therefore moves to MessageCase. A call
    // through a pointer to a virtual member still reaches the override of the object it is called
    // on.
    std::string (AppLocalizations::*member)() const;
    // The exact text expected, compared character by character, so spaces, line breaks and
    // punctuation count. The text for "createAccountInCloudPortal" ends in a space, and dropping
    // that space in either place makes the comparison fail. Symbols outside ASCII, such as the
    // arrow, the bullet and the middle dot, match only if the catalogue and this table are
    // compiled to the same encoding.
    std::string_view english;
};

// One row for a text with arguments. These members differ in the number and type of their
// parameters, so no single member pointer type fits them all as it does in TextCase. Each row
// wraps its call, with sample arguments filled in, in a function that needs nothing but the
// catalogue.
struct MessageCase {
    // The key without any trace of the arguments. It goes into the same list as the TextCase keys
    // when the key list is checked, so it must not repeat a key from that table.
    std::string_view key;
    // Takes the base type by reference, so a row is not bound to English and the catalogue is not
    // copied for the call. The arguments are fixed inside the lambda, which captures nothing, so a
    // row can be called any number of times with the same result. They must agree with the text in
    // the same row: changing one means changing the other.
    std::function<std::string(const AppLocalizations&)> call;
    // The whole text with the sample arguments already in place, not the template. For jumpNumber
    // the call passes 1 and this field reads "Jump #1". Writing it out in full checks the fixed
    // words, the place of each argument and the characters around it in one comparison.
    std::string_view english;
};

// Gives the rows for texts without arguments to both the text test and the key test, so the two
// work from one list. A new text needs a row here, an entry in AppLocalizations::keys(), and a
// higher count in EveryTextReadsItsEnglishReference.
const std::vector<TextCase>& textCases() {
    // Built on the first call and kept until the program ends, so later calls return the same rows
    // and the tests can run in any order. Neighbouring string literals in a row are joined with
    // nothing between them, so a text split over several source lines needs its space inside one
    // of the pieces. Different keys may share a text: "left", "copLeftPlateActive" and
    // "copLeftPlateInactive" all read "Left". The keys themselves must differ.
    static const std::vector<TextCase> cases{
        {"okButton", &AppLocalizations::okButton, "OK"},
        {"cancel", &AppLocalizations::cancel, "Cancel"},
        {"cancelButton", &AppLocalizations::cancelButton, "Cancel"},
        {"confirm", &AppLocalizations::confirm, "Confirm"},
        {"closeButton", &AppLocalizations::closeButton, "Close"},
        {"close", &AppLocalizations::close, "Close"},
        {"save", &AppLocalizations::save, "Save"},
        {"skipButton", &AppLocalizations::skipButton, "Skip"},
        {"clearButton", &AppLocalizations::clearButton, "Clear"},
        {"reset", &AppLocalizations::reset, "Reset"},
        {"set", &AppLocalizations::set, "Set"},
        {"back", &AppLocalizations::back, "Back"},
        {"previous", &AppLocalizations::previous, "Previous"},
        {"preview", &AppLocalizations::preview, "Preview"},
        {"readyButton", &AppLocalizations::readyButton, "Ready"},
        {"applyToAllButton", &AppLocalizations::applyToAllButton, "Apply to all"},
        {"compare", &AppLocalizations::compare, "Compare"},
        {"exitCompare", &AppLocalizations::exitCompare, "Exit Compare"},
        {"filter", &AppLocalizations::filter, "Filter"},
        {"comment", &AppLocalizations::comment, "Comment"},
        {"athlete", &AppLocalizations::athlete, "Athlete"},
        {"exercise", &AppLocalizations::exercise, "Exercise"},
        {"team", &AppLocalizations::team, "Team"},
        {"tags", &AppLocalizations::tags, "Tags"},
        {"trial", &AppLocalizations::trial, "Trial"},
        {"total", &AppLocalizations::total, "Total"},
        {"device", &AppLocalizations::device, "Device"},
        {"error", &AppLocalizations::error, "Error"},
        {"success", &AppLocalizations::success, "Success"},
        {"warningTitle", &AppLocalizations::warningTitle, "Warning"},
        {"unknown", &AppLocalizations::unknown, "Unknown"},
        {"auto", &AppLocalizations::auto_, "Auto"},
        {"autoGenerate", &AppLocalizations::autoGenerate, "Auto Generate"},
        {"comingSoon", &AppLocalizations::comingSoon, "Coming soon"},
        {"readMore", &AppLocalizations::readMore, "Read more..."},
        {"openFile", &AppLocalizations::openFile, "Open file"},
        {"left", &AppLocalizations::left, "Left"},
        {"right", &AppLocalizations::right, "Right"},
        {"force", &AppLocalizations::force, "Force"},
        {"seconds", &AppLocalizations::seconds, "Seconds"},
        {"secondsAbbreviated", &AppLocalizations::secondsAbbreviated, "Sec"},
        {"settings", &AppLocalizations::settings, "Settings"},
        {"preferencesTitle", &AppLocalizations::preferencesTitle, "Preferences:"},
        {"settingsNotKeptTitle", &AppLocalizations::settingsNotKeptTitle,
         "Settings will not be kept"},
        {"advancedSettings", &AppLocalizations::advancedSettings, "Advanced Settings"},
        {"acceptedSymmetry", &AppLocalizations::acceptedSymmetry, "Accepted symmetry"},
        {"minimumForceAbbreviated", &AppLocalizations::minimumForceAbbreviated, "Min."},
        {"leftForceAbbreviated", &AppLocalizations::leftForceAbbreviated, "L:"},
        {"rightForceAbbreviated", &AppLocalizations::rightForceAbbreviated, "R:"},
        {"forceSingleChannel", &AppLocalizations::forceSingleChannel, "Force:"},
        {"versionLabel", &AppLocalizations::versionLabel, "version"},
        {"analyse", &AppLocalizations::analyse, "Analyse"},
        {"analysing", &AppLocalizations::analysing, "Analysing..."},
        {"connectButton", &AppLocalizations::connectButton, "Connect"},
        {"connectDeviceButton", &AppLocalizations::connectDeviceButton, "Connect device"},
        {"connectLaterButton", &AppLocalizations::connectLaterButton, "Connect later"},
        {"disconnectButton", &AppLocalizations::disconnectButton, "Disconnect"},
        {"deviceNotConnected", &AppLocalizations::deviceNotConnected, "Not connected"},
        {"deviceBattery", &AppLocalizations::deviceBattery, "Battery"},
        {"deviceBatteryCharging", &AppLocalizations::deviceBatteryCharging, "Battery: Charging"},
        {"deviceBridgeSerial", &AppLocalizations::deviceBridgeSerial, "Bridge Serial"},
        {"deviceFirmware", &AppLocalizations::deviceFirmware, "FW"},
        {"deviceSerial", &AppLocalizations::deviceSerial, "Serial"},
        {"bleDeviceOption", &AppLocalizations::bleDeviceOption, "Bluetooth"},
        {"usbDeviceOption", &AppLocalizations::usbDeviceOption, "USB"},
        {"simDeviceOption", &AppLocalizations::simDeviceOption, "Simulated devices"},
        {"simulatedDevice", &AppLocalizations::simulatedDevice, "Simulated device"},
        {"simulatedDevicesDescription", &AppLocalizations::simulatedDevicesDescription,
         "With simulated devices you can use pre-recorded data to demonstrate the software."},
        {"selectDevice", &AppLocalizations::selectDevice, "Select Device"},
        {"selectDevicePlaceholder", &AppLocalizations::selectDevicePlaceholder, "Select device..."},
        {"searchButton", &AppLocalizations::searchButton, "Search"},
        {"tapSearchToFindDevices", &AppLocalizations::tapSearchToFindDevices, "Press search..."},
        {"noDevicesFoundEnsureOn", &AppLocalizations::noDevicesFoundEnsureOn, "No devices found"},
        {"noDevicesFound", &AppLocalizations::noDevicesFound, "No devices found"},
        {"bluetoothDisabledInstructions", &AppLocalizations::bluetoothDisabledInstructions,
         "Please turn on Bluetooth on your device to connect"},
        {"bluetoothDisabledTitle", &AppLocalizations::bluetoothDisabledTitle, "Bluetooth disabled"},
        {"bluetoothNotSupportedTitle", &AppLocalizations::bluetoothNotSupportedTitle,
         "Bluetooth not supported"},
        {"bluetoothNotSupportedInstructions", &AppLocalizations::bluetoothNotSupportedInstructions,
         "This computer has no Bluetooth adapter. Connect your device via USB, or add a Bluetooth "
         "adapter."},
        {"bluetoothPermissionWindows", &AppLocalizations::bluetoothPermissionWindows,
         "Go to Settings → Privacy & Security → Bluetooth and enable access for Vigrant"},
        {"bluetoothUnauthorizedMessage", &AppLocalizations::bluetoothUnauthorizedMessage,
         "Bluetooth permission required"},
        {"bleTroubleshootingMessage", &AppLocalizations::bleTroubleshootingMessage,
         "If your device has a solid blue light but doesn't appear in search results:\n\n• The "
         "device may already be connected to another computer or app\n• On Windows, the OS "
         "sometimes auto-connects to previously paired devices\n• Try:\n  - Turn the device off "
         "and on again\n  - Unpair the device from Windows Bluetooth settings\n  - Restart the "
         "app"},
        {"selectComPort", &AppLocalizations::selectComPort, "Select COM Port"},
        {"selectSerialPort", &AppLocalizations::selectSerialPort, "Select Serial Port"},
        {"unknownDevice", &AppLocalizations::unknownDevice, "Unknown Device"},
        {"shutdownButton", &AppLocalizations::shutdownButton, "Shutdown"},
        {"pickPreRecordedDataset", &AppLocalizations::pickPreRecordedDataset,
         "Pick a pre-recorded dataset:"},
        {"unsavedDataShutdownWarning", &AppLocalizations::unsavedDataShutdownWarning,
         "You still have unsaved data.\nShutdown anyway?"},
        {"startRecording", &AppLocalizations::startRecording, "Start recording"},
        {"stopRecording", &AppLocalizations::stopRecording, "Stop recording"},
        {"stopButton", &AppLocalizations::stopButton, "Stop"},
        {"restartRecordingButton", &AppLocalizations::restartRecordingButton, "Restart recording"},
        {"restartRecording", &AppLocalizations::restartRecording, "Restart recording"},
        {"unsavedDataWarning", &AppLocalizations::unsavedDataWarning,
         "You still have unsaved data.\nStart over anyway?"},
        {"stepOffPlatesTitle", &AppLocalizations::stepOffPlatesTitle, "Step off plates"},
        {"stepOffPlatesMessage", &AppLocalizations::stepOffPlatesMessage,
         "Step off the plates & click when ready..."},
        {"zeroingNeededTitle", &AppLocalizations::zeroingNeededTitle, "Zeroing needed"},
        {"zeroingNeededMessage", &AppLocalizations::zeroingNeededMessage,
         "Important: Don't put ANY weight on the device & click when ready..."},
        {"tare", &AppLocalizations::tare, "Tare"},
        {"failedToStartLogging", &AppLocalizations::failedToStartLogging,
         "Failed to start logging"},
        {"bluetoothConnectionLost", &AppLocalizations::bluetoothConnectionLost,
         "Bluetooth connection lost"},
        {"usbConnectionLost", &AppLocalizations::usbConnectionLost, "USB connection lost"},
        {"recordingLimitReached", &AppLocalizations::recordingLimitReached,
         "The recording stopped at its 5-minute limit. Nothing after that was recorded."},
        {"rightPlateDisconnected", &AppLocalizations::rightPlateDisconnected,
         "Right plate disconnected"},
        {"rightPlateDisconnectedHint", &AppLocalizations::rightPlateDisconnectedHint,
         "Re-insert USB cable in PC when switching between single/dual plate modes."},
        {"saveRunningRestartWarning", &AppLocalizations::saveRunningRestartWarning,
         "A cloud save of this recording is still running.\nStart over anyway?"},
        {"saveRunningClearConfirmation", &AppLocalizations::saveRunningClearConfirmation,
         "A cloud save of this recording is still running.\nAre you sure you want to clear the raw "
         "data?"},
        {"disclaimerJumpAnalysis", &AppLocalizations::disclaimerJumpAnalysis,
         "Disclaimer: (Live results are estimates and may be recalculated once logging finishes)"},
        {"longPressToSelectZoomAreaTip", &AppLocalizations::longPressToSelectZoomAreaTip,
         "(Long press to select zoom area)"},
        {"hideBodyweightLabel", &AppLocalizations::hideBodyweightLabel, "Hide body weight"},
        {"systemWeightHiddenMessage", &AppLocalizations::systemWeightHiddenMessage,
         "System weight is now hidden from the results screen and on graphs."},
        {"systemWeightShownMessage", &AppLocalizations::systemWeightShownMessage,
         "System weight is NOT hidden on the results screen and on graphs."},
        {"clearRawDataConfirmation", &AppLocalizations::clearRawDataConfirmation,
         "Are you sure you want to clear the raw data?"},
        {"analysisMode", &AppLocalizations::analysisMode, "Analysis Mode"},
        {"analysisTypeJump", &AppLocalizations::analysisTypeJump, "CMJ, SJ, DJ"},
        {"analysisTypePogo", &AppLocalizations::analysisTypePogo, "Pogo jumps"},
        {"analysisTypeIsometric", &AppLocalizations::analysisTypeIsometric, "Isometrics"},
        {"analysisTypeBalance", &AppLocalizations::analysisTypeBalance, "Balance"},
        {"analysisTypeLockedWhileRecording", &AppLocalizations::analysisTypeLockedWhileRecording,
         "Stop the recording to change the analysis type"},
        {"analysisTypeMovement", &AppLocalizations::analysisTypeMovement, "Movement"},
        {"analysisTypeMovementMonitor", &AppLocalizations::analysisTypeMovementMonitor,
         "Movement monitor"},
        {"movementAnalysisModeNone", &AppLocalizations::movementAnalysisModeNone, "None"},
        {"movementAnalysisModeGolfSwing", &AppLocalizations::movementAnalysisModeGolfSwing,
         "Golf Swing"},
        {"movementMonitorInstructions", &AppLocalizations::movementMonitorInstructions,
         "Do Squats, deadlift or other movements and see the force curve in real-time. Zoom to "
         "zoom & view details on plot. Analysis options coming in future."},
        {"movementSymmetryThresholdTooltip", &AppLocalizations::movementSymmetryThresholdTooltip,
         "Threshold for the feedback bar.\nSet how much deviation from perfect balance (50%/50%) "
         "is allowed."},
        {"jumpAnalysisStadexOnly", &AppLocalizations::jumpAnalysisStadexOnly,
         "Jump analysis only available\nwith Stadex device"},
        {"pogoJumpAnalysisStadexOnly", &AppLocalizations::pogoJumpAnalysisStadexOnly,
         "Pogo jump analysis only available\nwith Stadex device"},
        {"movementMonitorStadexOnly", &AppLocalizations::movementMonitorStadexOnly,
         "Movement Monitor only available\nwith Stadex device"},
        {"pogoJumpsOnlyDualPlate", &AppLocalizations::pogoJumpsOnlyDualPlate,
         "Pogo jumps only available in dual plate mode for now. Please connect another plate."},
        {"unknownAnalysisType", &AppLocalizations::unknownAnalysisType, "Unknown analysis type"},
        {"centerOfPressureNotAvailable", &AppLocalizations::centerOfPressureNotAvailable,
         "Center of Pressure analysis not available yet.\n\nComing soon."},
        {"jumpResults", &AppLocalizations::jumpResults, "Jump results"},
        {"noJumpsFound", &AppLocalizations::noJumpsFound, "No jumps found"},
        {"jumpFeedbackTooltip", &AppLocalizations::jumpFeedbackTooltip,
         "Standing still right up until is very important for data quality. That's why we added "
         "this feedback meter.\n\n(Only applies to CMJ & SJ. On DJ, just jump)"},
        {"cmjOverridden", &AppLocalizations::cmjOverridden, "CMJ Overridden"},
        {"cmjOverriddenSubtitle", &AppLocalizations::cmjOverriddenSubtitle,
         "This jump was detected as CMJ but has been manually set as SJ"},
        {"nearSjThreshold", &AppLocalizations::nearSjThreshold, "Near SJ Threshold"},
        {"nearSjThresholdSubtitle", &AppLocalizations::nearSjThresholdSubtitle,
         "This jump was detected as CMJ but is close to the SJ threshold"},
        {"overrideAsSj", &AppLocalizations::overrideAsSj, "Override as SJ"},
        {"revertToCmj", &AppLocalizations::revertToCmj, "Revert to CMJ"},
        {"detectionThreshold", &AppLocalizations::detectionThreshold, "Detection threshold"},
        {"detectionThresholdTooltip", &AppLocalizations::detectionThresholdTooltip,
         "Force peaks above bodyweight + this percentage will trigger trial detection"},
        {"isometricResults", &AppLocalizations::isometricResults, "Isometric results"},
        {"isometricModeTooltip", &AppLocalizations::isometricModeTooltip,
         "Standard: only peak force, easier to perform\n\nAdvanced: more metrics - but test "
         "execution must be perfect to get valid results"},
        {"noIsometricTrialsFound", &AppLocalizations::noIsometricTrialsFound,
         "No isometric trials found"},
        {"exerciseTypeWholeBody", &AppLocalizations::exerciseTypeWholeBody, "Whole-body"},
        {"exerciseTypeIsolatedJoints", &AppLocalizations::exerciseTypeIsolatedJoints,
         "Isolated joints"},
        {"exerciseTypeTooltip", &AppLocalizations::exerciseTypeTooltip,
         "Whole-body: for tests where you stand on the plate (IMTP, isometric squat, deadlift "
         "hold). The plate first measures your bodyweight, then detects force above "
         "it.\n\nIsolated joints: for tests where you push against the plate without standing on "
         "it (leg press, knee extension). Uses an absolute force threshold."},
        {"minimumForceThreshold", &AppLocalizations::minimumForceThreshold, "Min. force threshold"},
        {"minFcThresTooltip", &AppLocalizations::minFcThresTooltip,
         "Min. threshold of force that user must apply\nbefore a trial is registered."},
        {"bodyweightMeasurementDialogTitle", &AppLocalizations::bodyweightMeasurementDialogTitle,
         "Bodyweight Measurement"},
        {"bodyweightMeasurementBelowThreshold",
         &AppLocalizations::bodyweightMeasurementBelowThreshold,
         "Step on the device and stand still"},
        {"bodyweightMeasurementWaitingForStability",
         &AppLocalizations::bodyweightMeasurementWaitingForStability,
         "Stand still to begin measurement"},
        {"bodyweightMeasurementMeasuring", &AppLocalizations::bodyweightMeasurementMeasuring,
         "Stand still - measuring..."},
        {"bodyweightMeasurementComplete", &AppLocalizations::bodyweightMeasurementComplete,
         "Measurement complete"},
        {"bodyweightMeasurementAverageLabel", &AppLocalizations::bodyweightMeasurementAverageLabel,
         "Average bodyweight:"},
        {"copDeviceNotSupported", &AppLocalizations::copDeviceNotSupported,
         "Only Stadex devices are supported in this mode"},
        {"copDualLeg", &AppLocalizations::copDualLeg, "Dual Leg"},
        {"copFeatureComingSoon", &AppLocalizations::copFeatureComingSoon,
         "Center-of-Pressure feature coming soon..."},
        {"copLeftPlateActive", &AppLocalizations::copLeftPlateActive, "Left"},
        {"copLeftPlateInactive", &AppLocalizations::copLeftPlateInactive, "Left"},
        {"copRightPlateActive", &AppLocalizations::copRightPlateActive, "Right"},
        {"copRightPlateInactive", &AppLocalizations::copRightPlateInactive, "Right"},
        {"copSimulatedDeviceNotWorking", &AppLocalizations::copSimulatedDeviceNotWorking,
         "Center-of-Pressure\nnot working in simulation mode yet..."},
        {"copSingleLegInstruction", &AppLocalizations::copSingleLegInstruction,
         "For single-leg: Stand on one plate only"},
        {"copSingleLegLeft", &AppLocalizations::copSingleLegLeft, "Single Leg - Left"},
        {"copSingleLegRight", &AppLocalizations::copSingleLegRight, "Single Leg - Right"},
        {"copStandInMarkedArea", &AppLocalizations::copStandInMarkedArea, "Stand in marked area"},
        {"copStartingIn", &AppLocalizations::copStartingIn, "Starting in"},
        {"copStartingMeasurement", &AppLocalizations::copStartingMeasurement,
         "Starting measurement"},
        {"copStayOnPlates", &AppLocalizations::copStayOnPlates, "Stay on plates"},
        {"copStayOnPlatesForSeconds", &AppLocalizations::copStayOnPlatesForSeconds,
         "Stay on plates for 2 seconds"},
        {"copTargetTime", &AppLocalizations::copTargetTime, "Target time"},
        {"eyesClosed", &AppLocalizations::eyesClosed, "Eyes closed"},
        {"unstableSurface", &AppLocalizations::unstableSurface, "Unstable surface"},
        {"secondaryTask", &AppLocalizations::secondaryTask, "Secondary task"},
        {"settingUpDeviceForCop", &AppLocalizations::settingUpDeviceForCop,
         "Setting up device for Center of Pressure..."},
        {"golfAnalysis", &AppLocalizations::golfAnalysis, "Golf Analysis"},
        {"golfDiscardSwing", &AppLocalizations::golfDiscardSwing, "Discard Swing"},
        {"golfEventImpact", &AppLocalizations::golfEventImpact, "Impact"},
        {"golfEventStartBackswing", &AppLocalizations::golfEventStartBackswing,
         "Start of backswing"},
        {"golfEventTopSwing", &AppLocalizations::golfEventTopSwing, "Top of swing"},
        {"golfGraphCenterZeroPercent", &AppLocalizations::golfGraphCenterZeroPercent,
         "Center (0%)"},
        {"golfGraphCopPath", &AppLocalizations::golfGraphCopPath, "CoP Path"},
        {"golfGraphEvents", &AppLocalizations::golfGraphEvents, "Events"},
        {"golfGraphForce", &AppLocalizations::golfGraphForce, "Force"},
        {"golfGraphHorizontalForce", &AppLocalizations::golfGraphHorizontalForce,
         "Horizontal Force"},
        {"golfGraphHorizontalForceBackFront", &AppLocalizations::golfGraphHorizontalForceBackFront,
         "Horizontal Force (Back/Front)"},
        {"golfGraphHorizontalForceUnit", &AppLocalizations::golfGraphHorizontalForceUnit,
         "Horizontal Force X (N)"},
        {"golfGraphLeftPlate", &AppLocalizations::golfGraphLeftPlate, "Left Plate"},
        {"golfGraphRightPlate", &AppLocalizations::golfGraphRightPlate, "Right Plate"},
        {"golfGraphRightPlateDeviation", &AppLocalizations::golfGraphRightPlateDeviation,
         "Right Plate Deviation"},
        {"golfGraphTimeSeconds", &AppLocalizations::golfGraphTimeSeconds, "Time (s)"},
        {"golfGraphTorque", &AppLocalizations::golfGraphTorque, "Torque"},
        {"golfGraphTorqueSeries", &AppLocalizations::golfGraphTorqueSeries, "Torque"},
        {"golfGraphTorqueUnit", &AppLocalizations::golfGraphTorqueUnit, "Torque (N·m)"},
        {"golfGraphTotal", &AppLocalizations::golfGraphTotal, "Total"},
        {"golfGraphWeightDistribution", &AppLocalizations::golfGraphWeightDistribution,
         "Weight Distribution"},
        {"golfGraphWeightDistributionRightPercent",
         &AppLocalizations::golfGraphWeightDistributionRightPercent,
         "Weight Distribution (Right %)"},
        {"golfGraphZero", &AppLocalizations::golfGraphZero, "Zero"},
        {"golfGraphZeroBalanced", &AppLocalizations::golfGraphZeroBalanced, "Zero (Balanced)"},
        {"golfHandedness", &AppLocalizations::golfHandedness, "Handedness"},
        {"golfHorizontalForceRequiresCoP", &AppLocalizations::golfHorizontalForceRequiresCoP,
         "Horizontal force requires CoP data from load cells"},
        {"golfLeftHanded", &AppLocalizations::golfLeftHanded, "Left-Handed"},
        {"golfNoHorizontalForceData", &AppLocalizations::golfNoHorizontalForceData,
         "No horizontal force data available"},
        {"golfNoTorqueData", &AppLocalizations::golfNoTorqueData, "No torque data available"},
        {"golfRestoreSwing", &AppLocalizations::golfRestoreSwing, "Restore Swing"},
        {"golfRightHanded", &AppLocalizations::golfRightHanded, "Right-Handed"},
        {"golfSwingDiscarded", &AppLocalizations::golfSwingDiscarded, "Swing Discarded"},
        {"golfSwingFeedbackTooltip", &AppLocalizations::golfSwingFeedbackTooltip,
         "Stand still on the plates for 1 second before swinging. This helps establish your "
         "baseline body weight for accurate analysis."},
        {"golfSwingMetrics", &AppLocalizations::golfSwingMetrics, "Swing Metrics"},
        {"golfSwingNotAvailableLive", &AppLocalizations::golfSwingNotAvailableLive,
         "Golf Swing Analysis not available in live view"},
        {"golfSwingReady", &AppLocalizations::golfSwingReady, "Ready to swing!"},
        {"golfSwingRequiresDualPlates", &AppLocalizations::golfSwingRequiresDualPlates,
         "Golf swing analysis requires dual force plates"},
        {"golfSwingStandStill", &AppLocalizations::golfSwingStandStill, "Stand still..."},
        {"golfSwingStepOn", &AppLocalizations::golfSwingStepOn, "Step on plates"},
        {"saveData", &AppLocalizations::saveData, "Save data"},
        {"saveCsvFile", &AppLocalizations::saveCsvFile, "Save CSV file"},
        {"savedSuccessfully", &AppLocalizations::savedSuccessfully, "Saved successfully"},
        {"cloudSaveNotConfirmed", &AppLocalizations::cloudSaveNotConfirmed,
         "The cloud did not confirm the save: the recording may already be stored. Save again to "
         "be sure; it is stored only once, with your latest changes."},
        {"tagsNotChecked", &AppLocalizations::tagsNotChecked,
         "Nothing was saved: the organisation's tag library could not be loaded, so the trials' "
         "tags could not be checked. Your tags are kept; save again in a moment."},
        {"tagsNotCheckedOrganisationLeft", &AppLocalizations::tagsNotCheckedOrganisationLeft,
         "Nothing was saved: another organisation was chosen while the save waited for the tag "
         "library. Your tags are kept; save again in the organisation the recording belongs to."},
        {"tagsNotCheckedSignedOut", &AppLocalizations::tagsNotCheckedSignedOut,
         "Nothing was saved: you signed out while the save waited for the tag library. Your tags "
         "are kept; sign in and save again."},
        {"savedWithLaterChanges", &AppLocalizations::savedWithLaterChanges,
         "Saved. What you changed on the results while the save ran is not stored yet: save "
         "again to store it."},
        {"saveEndedSignedOut", &AppLocalizations::saveEndedSignedOut,
         "Nothing was saved: you signed out before the save was sent. Your results are kept; sign "
         "in and save again."},
        {"saveEndedAnotherUserSignedIn", &AppLocalizations::saveEndedAnotherUserSignedIn,
         "Nothing was saved: another user signed in before the save was sent, and a save is stored "
         "only for the user who started it. Your results are kept; sign in again and save."},
        {"savedWhileChoosing", &AppLocalizations::savedWhileChoosing,
         "Saved. What you choose on the results now is not stored yet: save again to store it."},
        {"saveRunningShutdownWarning", &AppLocalizations::saveRunningShutdownWarning,
         "A cloud save of this recording is still running: closing the application ends it, and "
         "the recording may not be stored.\nShutdown anyway?"},
        {"earlierSaveRunningShutdownWarning", &AppLocalizations::earlierSaveRunningShutdownWarning,
         "A cloud save of an earlier recording is still running: closing the application ends it, "
         "and that recording may not be stored.\nShutdown anyway?"},
        {"savesRunningShutdownWarning", &AppLocalizations::savesRunningShutdownWarning,
         "Cloud saves of several recordings are still running: closing the application ends "
         "them, and those recordings may not be stored.\nShutdown anyway?"},
        {"saveRefusedFileTaken", &AppLocalizations::saveRefusedFileTaken,
         "the cloud holds a file of another recording under the name of one of this recording's "
         "files; saving again does not change that. Please contact support."},
        {"saveRefusedFileMissing", &AppLocalizations::saveRefusedFileMissing,
         "the recording names a raw-data file that the cloud does not hold for it; saving again "
         "does not change that. Please contact support."},
        {"chartImageNotMade", &AppLocalizations::chartImageNotMade,
         "the graph could not be turned into an image"},
        {"dataAlreadySavedCloud", &AppLocalizations::dataAlreadySavedCloud,
         "Data already saved to cloud"},
        {"mustPickSaveFolder", &AppLocalizations::mustPickSaveFolder,
         "Must pick a folder to save to."},
        {"nothingToSave", &AppLocalizations::nothingToSave, "Nothing to save"},
        {"csvTabLabel", &AppLocalizations::csvTabLabel, "CSV"},
        {"excelTabLabel", &AppLocalizations::excelTabLabel, "Excel"},
        {"cloudTabLabel", &AppLocalizations::cloudTabLabel, "Cloud"},
        {"exportRawCsv", &AppLocalizations::exportRawCsv, "Export raw .csv"},
        {"exportRawDataDescription", &AppLocalizations::exportRawDataDescription,
         "Export your raw force data as a CSV file. This includes all recorded force measurements "
         "with optional timestamps."},
        {"exportCopDataDescription", &AppLocalizations::exportCopDataDescription,
         "Export your Center of Pressure data as a CSV file."},
        {"excelUnitsIndependentHint", &AppLocalizations::excelUnitsIndependentHint,
         "These units apply only to this Excel export — global settings are unchanged."},
        {"pleaseLoginToSaveCloud", &AppLocalizations::pleaseLoginToSaveCloud,
         "Please login to save to the Cloud:"},
        {"pleasePickAthlete", &AppLocalizations::pleasePickAthlete, "Please pick athlete..."},
        {"selectTeam", &AppLocalizations::selectTeam, "Select team..."},
        {"selectExercise", &AppLocalizations::selectExercise, "Select exercise..."},
        {"selectTags", &AppLocalizations::selectTags, "Select tags"},
        {"applyTagsToAll", &AppLocalizations::applyTagsToAll, "Apply tags to all"},
        {"applyTagsToAllDescription", &AppLocalizations::applyTagsToAllDescription,
         "Select tags to apply to all trials in this session"},
        {"noAthletesFound", &AppLocalizations::noAthletesFound, "No athletes found..."},
        {"noTeamsFound", &AppLocalizations::noTeamsFound, "No teams found..."},
        {"teamsNotLoaded", &AppLocalizations::teamsNotLoaded,
         "Teams could not be loaded. Trying again..."},
        {"athletesNotLoaded", &AppLocalizations::athletesNotLoaded,
         "Athletes could not be loaded. Trying again..."},
        {"exercisesNotLoaded", &AppLocalizations::exercisesNotLoaded,
         "Exercises could not be loaded. Trying again..."},
        {"exerciseCreatedSuccessfully", &AppLocalizations::exerciseCreatedSuccessfully,
         "Exercise created successfully"},
        {"exerciseCreateNotConfirmed", &AppLocalizations::exerciseCreateNotConfirmed,
         "The cloud did not confirm the new exercise: it may already be created. Press Save again "
         "to be sure; with the same name it is created only once."},
        {"useInfoSheet", &AppLocalizations::useInfoSheet, "Import Template"},
        {"useInfoSheetDescription", &AppLocalizations::useInfoSheetDescription,
         "Auto-fill athlete and field data from a template file"},
        {"infoSheetDescription", &AppLocalizations::infoSheetDescription,
         "The info sheet is an alternative to using our cloud database by using an Excel sheet in "
         "a specific format for uploading your existing players. The file has to follow a specific "
         "format. Download our example on our website for reference, and fill it out with your own "
         "data."},
        {"viewResults", &AppLocalizations::viewResults, "View results"},
        {"noResultsToShow", &AppLocalizations::noResultsToShow, "No results to show"},
        {"refreshCloudData", &AppLocalizations::refreshCloudData, "Refresh cloud data"},
        {"signIn", &AppLocalizations::signIn, "Sign in"},
        {"signOut", &AppLocalizations::signOut, "Sign out"},
        {"signedOut", &AppLocalizations::signedOut, "Signed out"},
        {"loggedInAs", &AppLocalizations::loggedInAs, "Logged in as:"},
        {"loginSuccessMessage", &AppLocalizations::loginSuccessMessage, "Logged in"},
        {"emailLabel", &AppLocalizations::emailLabel, "Email"},
        {"emailHint", &AppLocalizations::emailHint, "Email"},
        {"passwordLabel", &AppLocalizations::passwordLabel, "Password"},
        {"passwordHint", &AppLocalizations::passwordHint, "Password"},
        {"emailRequiredError", &AppLocalizations::emailRequiredError, "Enter your email"},
        {"passwordRequiredError", &AppLocalizations::passwordRequiredError, "Enter your password"},
        {"passwordTooShortError", &AppLocalizations::passwordTooShortError, "Password too short"},
        {"usernameLabel", &AppLocalizations::usernameLabel, "Username"},
        {"noAccountYet", &AppLocalizations::noAccountYet, "Don't have an account yet?"},
        {"createAccountInCloudPortal", &AppLocalizations::createAccountInCloudPortal,
         "Create an account in the "},
        {"cloudPortal", &AppLocalizations::cloudPortal, "Cloud Portal"},
        {"cloud", &AppLocalizations::cloud, "Cloud"},
        {"cloudAccountTitle", &AppLocalizations::cloudAccountTitle, "Cloud account:"},
        {"goToCloud", &AppLocalizations::goToCloud, "Go to Cloud"},
        {"viewAndEditTeamsInCloud", &AppLocalizations::viewAndEditTeamsInCloud,
         "View and edit teams, players & exercises in "},
        {"organisationLabel", &AppLocalizations::organisationLabel, "Organisation"},
        {"noOrganisationsFound", &AppLocalizations::noOrganisationsFound,
         "Your account exists but isn't part of an organisation yet. Please finish onboarding at "
         "the cloud portal, or ask an admin to invite you."},
        {"firmwareUpdate", &AppLocalizations::firmwareUpdate, "Firmware Update"},
        {"firmwareUpdateSuccess", &AppLocalizations::firmwareUpdateSuccess,
         "Firmware update completed successfully"},
        {"firmwareUpdateNotConfirmed", &AppLocalizations::firmwareUpdateNotConfirmed,
         "The firmware was sent, but the device did not confirm the update. Please reconnect the "
         "device and check its firmware version."},
        {"noDeviceConnected", &AppLocalizations::noDeviceConnected, "No device connected"},
        {"connectDeviceToUpdate", &AppLocalizations::connectDeviceToUpdate,
         "Connect your device to update its firmware."},
        {"noFirmwareUpdateForDevice", &AppLocalizations::noFirmwareUpdateForDevice,
         "No firmware update is available for this device."},
        {"startUpdate", &AppLocalizations::startUpdate, "Start Update"},
        {"updating", &AppLocalizations::updating, "Updating..."},
        {"updatingDevice", &AppLocalizations::updatingDevice, "Updating device..."},
        {"updateDuration", &AppLocalizations::updateDuration,
         "Update could take a few minutes. Please be patient - it will improve your product"},
        {"keepDeviceConnected", &AppLocalizations::keepDeviceConnected,
         "Please keep your device connected during the update."},
        {"currentVersion", &AppLocalizations::currentVersion, "Current"},
        {"requiredVersion", &AppLocalizations::requiredVersion, "Required"},
        {"useUsbForFirmwareUpdateDescription",
         &AppLocalizations::useUsbForFirmwareUpdateDescription,
         "Please connect your device via USB to update the firmware."},
        {"updateAvailable", &AppLocalizations::updateAvailable, "Update available"},
        {"updateNow", &AppLocalizations::updateNow, "Update now"},
        {"updateRequired", &AppLocalizations::updateRequired, "Update Required"},
        {"newVersionAvailable", &AppLocalizations::newVersionAvailable,
         "A new version is available"},
        {"configureAnotherDevice", &AppLocalizations::configureAnotherDevice,
         "Configure Another Device"},
        {"pleaseCompleteStepFirst", &AppLocalizations::pleaseCompleteStepFirst,
         "Please complete Step 1 first"},
        {"pleaseEnterSerialNumber", &AppLocalizations::pleaseEnterSerialNumber,
         "Please enter a serial number"},
        {"readGains", &AppLocalizations::readGains, "Read Gains"},
        {"skipPrinting", &AppLocalizations::skipPrinting, "Skip Printing"},
    };
    // Returning a reference is sound because the vector is static. It also means that the begin
    // and end of a range loop come from the same vector, even when the function is called again
    // elsewhere.
    return cases;
}

// Gives the rows for texts with arguments, used by the message test and the key test. Where a
// member takes several arguments, the row passes different values, so swapped arguments show up.
// For updateMessage, "2.6.9" must land at the current version and "3.0.1" at the latest one.
const std::vector<MessageCase>& messageCases() {
    // Built once, like the table in textCases(); each lambda is stored in a std::function. Counts
    // are passed as numbers and the rest as text: savingJumps gets 0 and savingPeaks gets -3,
    // which pins that zero and negative counts are printed as they are. Percentages and times
    // arrive already formatted, such as "7.5" and "09:30:05". devicesFoundAt gets its ports as one
    // joined string, so the separator belongs to the caller.
    static const std::vector<MessageCase> cases{
        {"connectedDevice",
         [](const AppLocalizations& l) { return l.connectedDevice("Stadex 1234"); },
         "Connected device: Stadex 1234"},
        {"jumpNumber", [](const AppLocalizations& l) { return l.jumpNumber(1); }, "Jump #1"},
        {"jumpAnalysisError",
         [](const AppLocalizations& l) { return l.jumpAnalysisError("timeout"); },
         "Error during analysis:\n\"timeout\"\nPlease try again"},
        {"settingsNotKeptMessage",
         [](const AppLocalizations& l) { return l.settingsNotKeptMessage("/p/prefs.json"); },
         "/p/prefs.json could not be read. Vigrant starts with the default settings, and changes "
         "made in this run will not be kept after it closes."},
        {"cmjOverriddenExplanation",
         [](const AppLocalizations& l) { return l.cmjOverriddenExplanation("7.5"); },
         "Originally detected as CMJ with 7.5% dip below bodyweight. You manually overrode this to "
         "be analyzed as a Squat Jump. Click \"Revert to CMJ\" to restore the original automatic "
         "detection."},
        {"nearSjThresholdExplanation",
         [](const AppLocalizations& l) { return l.nearSjThresholdExplanation("4.2", "5"); },
         "You dipped 4.2% below bodyweight during this jump. Dips above 5% are classified as "
         "Counter Movement Jumps (CMJ). If you were attempting a Squat Jump and want to avoid any "
         "downward movement, you can manually override this jump to be analyzed as an SJ by "
         "clicking the button."},
        {"savingJumps", [](const AppLocalizations& l) { return l.savingJumps(0); },
         "(Saving 0 jumps)"},
        {"savingPogoJumps", [](const AppLocalizations& l) { return l.savingPogoJumps(12); },
         "(Saving 12 pogo jumps)"},
        {"savingPeaks", [](const AppLocalizations& l) { return l.savingPeaks(-3); },
         "(Saving -3 peaks)"},
        {"golfGraphForceWithUnit",
         [](const AppLocalizations& l) { return l.golfGraphForceWithUnit("N"); }, "Force (N)"},
        {"failedToSave", [](const AppLocalizations& l) { return l.failedToSave("timeout"); },
         "Failed to save (timeout)"},
        {"folderDoesNotExist",
         [](const AppLocalizations& l) { return l.folderDoesNotExist("/home/coach/gone"); },
         "The folder /home/coach/gone does not exist"},
        {"noExercisesFound", [](const AppLocalizations& l) { return l.noExercisesFound("jump"); },
         "No exercises found for jump..."},
        {"firmwareUpdateRequiredTitle",
         [](const AppLocalizations& l) { return l.firmwareUpdateRequiredTitle("Tenvo"); },
         "Tenvo - update required"},
        {"firmwareUpdateRequiredDescription",
         [](const AppLocalizations& l) {
             // The argument is the bare device name, capitals included. The catalogue supplies
             // "Your" before it and the rest of the sentence after it, so a caller that passed its
             // own article would get it twice.
             return l.firmwareUpdateRequiredDescription("Wireless Module");
         },
         "Your Wireless Module needs a software update to work properly."},
        {"noUsbDeviceFoundAt",
         [](const AppLocalizations& l) { return l.noUsbDeviceFoundAt("09:30:05"); },
         "No USB device found (09:30:05)"},
        {"devicesFoundAt",
         [](const AppLocalizations& l) { return l.devicesFoundAt("COM3, COM10", "09:30:05"); },
         "Found: COM3, COM10 (09:30:05)"},
        {"updateFailed",
         [](const AppLocalizations& l) { return l.updateFailed("checksum mismatch"); },
         "Update failed: checksum mismatch"},
        {"progressComplete", [](const AppLocalizations& l) { return l.progressComplete("42"); },
         "42% complete"},
        {"serialsWaitingUnreadable",
         [](const AppLocalizations& l) {
             // The path lands in the middle of the message, after the colon and before "could not
             // be read". The sample is the same as in the next row, so the two results differ only
             // in the wording around it, and a mix-up of the unreadable and unwritable texts fails
             // both rows.
             return l.serialsWaitingUnreadable("/p/shared_preferences.json");
         },
         "The serial numbers written into devices and waiting for their record cannot be read: "
         "/p/shared_preferences.json could not be read. No serial number is proposed or written "
         "until Vigrant can read that file; start Vigrant again once it is repaired."},
        {"serialsWaitingUnwritable",
         [](const AppLocalizations& l) {
             // The counterpart for a file that cannot be written. The path is inserted without
             // quotes and with its slashes unchanged, so the caller decides how the path is
             // spelled for the user.
             return l.serialsWaitingUnwritable("/p/shared_preferences.json");
         },
         "The serial numbers written into devices and waiting for their record cannot be kept: "
         "/p/shared_preferences.json could not be written. No serial number is proposed or "
         "written until that file can be written again."},
        {"serialsWaitingEntriesUnreadable",
         [](const AppLocalizations& l) { return l.serialsWaitingEntriesUnreadable("42; null"); },
         "Some entries of the serial numbers waiting for their record could not be read; they "
         "stay in the preferences as they are: 42; null"},
        {"serialOfUnknownDeviceType",
         [](const AppLocalizations& l) {
             // The serial comes first and the device type second. The type is shown in quotes and
             // brackets that belong to the template, so "forcedeck" is passed bare and appears as
             // ("forcedeck"). With the two swapped, the serial would stand inside the quotes and
             // the comparison would fail.
             return l.serialOfUnknownDeviceType("GROIN-R3B1-0124-0007", "forcedeck");
         },
         "Serial number GROIN-R3B1-0124-0007 is in a device of a type this version cannot record "
         "(\"forcedeck\"): it stays unrecorded and goes into no other device."},
        {"serialRecordMayExist",
         [](const AppLocalizations& l) {
             // The second argument is the reason, which the template puts in brackets in the
             // middle of a sentence. It is therefore passed without a full stop: "The reply is cut
             // short" becomes "(The reply is cut short)", followed by the template's own stop.
             return l.serialRecordMayExist("PL-R071226-0001", "The reply is cut short");
         },
         "Serial number PL-R071226-0001 may have been recorded already: the registry's answer was "
         "lost (The reply is cut short). The registry is asked again before the next serial number "
         "is proposed; it records the serial only once."},
        {"serialProposedNotWritten",
         [](const AppLocalizations& l) { return l.serialProposedNotWritten("PL-R071226-0001"); },
         "PL-R071226-0001 (proposed, not written)"},
        {"labelSerialNotWritten",
         [](const AppLocalizations& l) { return l.labelSerialNotWritten("PL-R071226-0001"); },
         "No label yet: serial number PL-R071226-0001 is proposed, not written into this device. "
         "Program it in the Serial Number step, or connect the device that carries it."},
        {"noFirmwareImagesInstalled",
         [](const AppLocalizations& l) {
             // The folder closes the sentence and the template adds the full stop right after it.
             // The path is passed without a trailing slash, and the expected text shows that none
             // is added.
             return l.noFirmwareImagesInstalled("/opt/vigrant/firmware");
         },
         "No firmware images are installed. They go in the folder /opt/vigrant/firmware."},
        {"firmwareImagesGoIn",
         [](const AppLocalizations& l) { return l.firmwareImagesGoIn("C:\\Vigrant\\firmware"); },
         "Firmware images go in the folder C:\\Vigrant\\firmware."},
        {"firmwareImagesLayout",
         [](const AppLocalizations& l) { return l.firmwareImagesLayout("tenvo/, stadex/"); },
         "Each image goes in the subfolder of its device family: tenvo/, stadex/."},
        {"updateMessage",
         [](const AppLocalizations& l) { return l.updateMessage("2.6.9", "3.0.1"); },
         "A critical update is required to continue using Vigrant.\nYou are on version (2.6.9) but "
         "the latest version is (3.0.1)\nPlease update the app. We hope you understand."},
        {"earlierRecordingSaved",
         [](const AppLocalizations& l) {
             // The name comes first and the time second, both as finished text. The time is passed
             // as "09:41" and comes back unchanged, so choosing a clock format is left to the
             // caller.
             return l.earlierRecordingSaved("Leo Marchetti", "09:41");
         },
         "The recording of Leo Marchetti from 09:41 was saved to the cloud."},
        {"earlierRecordingNotSaved",
         [](const AppLocalizations& l) {
             // The name and time are in the same order as in the saved message, with the reason as
             // a third argument. The template puts the reason in brackets before the full stop, so
             // "Network error" is passed without punctuation and ends as "(Network error)."
             return l.earlierRecordingNotSaved("Leo Marchetti", "09:41", "Network error");
         },
         "The recording of Leo Marchetti from 09:41 could not be saved (Network error)."},
        {"earlierRecordingSaveNotConfirmed",
         [](const AppLocalizations& l) {
             // Takes the same two arguments as the saved message but sets them deeper in the
             // sentence, with a colon straight after the time. The expected text keeps the open
             // outcome: the recording may already be stored, which neither of the two rows before
             // it says.
             return l.earlierRecordingSaveNotConfirmed("Leo Marchetti", "09:41");
         },
         "The cloud did not confirm the save of the recording of Leo Marchetti from 09:41: it may "
         "already be stored."},
        {"recordingAlreadySavedToAthlete",
         [](const AppLocalizations& l) {
             // The name stands at the end of the first sentence, so the template's full stop
             // follows it directly. A name passed with a trailing space would show a gap before
             // that stop.
             return l.recordingAlreadySavedToAthlete("Leo Marchetti");
         },
         "This recording is already saved in the cloud, to Leo Marchetti. Nothing more was saved."},
    };
    // The rows are shared and const, and calling a std::function through a const row is allowed,
    // so callers need no copy of the table.
    return cases;
}

// Compares each text without arguments with its reference. It proves nothing about keys(): a
// member whose text is right but whose key is not listed passes here and fails in
// KeysListEveryMemberOnce.
TEST(AppLocalizationsEnTest, EveryTextReadsItsEnglishReference) {
    // One const catalogue serves all the rows. It has to be const-callable, which the member
    // pointer type in TextCase also demands, and its class has to derive from AppLocalizations for
    // that pointer to apply to it.
    const AppLocalizationsEn english;
    // Pins the number of rows. Without it, a text removed from both this table and keys() would go
    // unnoticed, because the key test compares only those two lists: they would still agree, while
    // this line would see 306 instead of 307. It must be raised by one for each new row. ASSERT
    // ends this test at once, so a wrong count is reported before any text is compared.
    ASSERT_EQ(textCases().size(), 307u);
    // Iterates by const reference over the shared table, in the order of the rows. The order has
    // no effect on the outcome, since each row is compared by itself.
    for (const TextCase& c : textCases()) {
        // The brackets around english.*c.member are required, since a call binds more tightly than
        // the .* operator. The member returns a std::string and the reference is a string_view;
        // the two compare by content. EXPECT lets the loop go on, so one run reports all wrong
        // texts, and the key added to the message tells which row failed when several share a
        // text.
        EXPECT_EQ((english.*c.member)(), c.english) << c.key;
    }
}

// Runs each sample call and compares the finished message with its reference. An argument that is
// missing, in the wrong place or in the wrong order changes the text and fails the row.
TEST(AppLocalizationsEnTest, EveryMessageInsertsItsArguments) {
    // The rows accept any AppLocalizations; the English class is chosen here. The references are
    // English, so another language would need its own expected texts, though it could reuse the
    // same calls.
    const AppLocalizationsEn english;
    // Pins the size of the second table for the same reason as the count for the plain texts. A
    // text that gains its first argument moves between the tables, so one number goes down and the
    // other goes up: 307 and 34 would become 306 and 35, with the sum still 341.
    ASSERT_EQ(messageCases().size(), 34u);
    // By reference, so that the std::function in each row is not copied on the way.
    for (const MessageCase& c : messageCases()) {
        // The call binds the English object to the base reference that the row expects. The result
        // is a temporary string that lives until the comparison is finished. As in the plain text
        // test, a mismatch is recorded with its key and the loop continues.
        EXPECT_EQ(c.call(english), c.english) << c.key;
    }
}

// Checks that keys() and the two tables name the same keys, each the same number of times. It
// fails for a key listed without a row, a row without a listed key, and a key that occurs twice on
// one side only. The texts play no part here, so a change of wording leaves this test alone.
TEST(AppLocalizationsEnTest, KeysListEveryMemberOnce) {
    // Collects the keys from both tables. Views are enough, because the characters belong to
    // string literals that outlive the test.
    std::vector<std::string_view> expected;
    // The plain texts go in first, but only for convenience: the list is sorted before it is
    // compared.
    for (const TextCase& c : textCases()) {
        // The key is added without looking for an earlier copy. A duplicate has to survive, since
        // dropping it here would hide a key used in two rows.
        expected.push_back(c.key);
    }
    // Both tables go into one list because keys() does not separate texts with arguments from
    // those without. With the pinned sizes of 307 and 34, the list ends up with 341 entries.
    for (const MessageCase& c : messageCases()) {
        // A key that already came from the first table is added a second time here. If keys()
        // lists it once, the lists then differ in length and the test fails.
        expected.push_back(c.key);
    }
    // Copies the keys into a vector of its own, because sorting rearranges its input and the
    // catalogue's order must stay as it is. The begin and end come from two separate calls of
    // keys(), so both calls have to refer to the same sequence for the pair to form a valid range.
    std::vector<std::string_view> keys(AppLocalizations::keys().begin(),
                                       AppLocalizations::keys().end());
    // Sorts by character value, which makes the order of rows irrelevant. A key that is the start
    // of another comes first, so "auto" stands before "autoGenerate". Equal keys end up next to
    // each other and both remain.
    std::sort(expected.begin(), expected.end());
    // Needs the same ordering as the expected list. With different orderings, two equal sets of
    // keys could still differ position by position.
    std::sort(keys.begin(), keys.end());
    // Vectors are equal only if they have the same length and the same entry at each position.
    // Suppose keys() listed "close" twice and the tables once: the lengths would be 342 and 341,
    // and the test would fail even though no name is unknown. When reading a failure, note that a
    // single absent key shifts all later entries by one, so the first difference is the one that
    // matters.
    EXPECT_EQ(keys, expected);
}

// Covers argument values that the table rows do not: a decimal, a negative jump number, a large
// count, an empty text, and a text shaped like a placeholder. The last one must come out with its
// braces. If the result were searched for placeholders again, user data containing such a pattern
// could be altered.
TEST(AppLocalizationsEnTest, TemplatesTakeTheirArgumentsVerbatim) {
    // The members are called directly here, not through the rows, so one member can be tried with
    // several values without adding to the pinned table sizes.
    const AppLocalizationsEn english;
    // The quotes around the reason and both line breaks come from the template; the caller passes
    // the bare word. A reason with quotes of its own would be shown with two pairs.
    EXPECT_EQ(english.jumpAnalysisError("timeout"),
              "Error during analysis:\n\"timeout\"\nPlease try again");
    // No formatting of its own: the text passed is the text shown.
    EXPECT_EQ(english.progressComplete("42"), "42% complete");
    // The decimal is kept as passed: "41.6" is neither rounded to 42 nor given another decimal
    // separator. The argument is text, so rounding is up to the caller, and the template adds just
    // the percent sign and the word after it.
    EXPECT_EQ(english.progressComplete("41.6"), "41.6% complete");
    // A negative number keeps its sign, right after the number sign of the template. The member
    // does not clamp or reject it, so a caller that must not show such a number has to check it
    // beforehand.
    EXPECT_EQ(english.jumpNumber(-7), "Jump #-7");
    // Seven digits come out with no grouping, so 1234567 does not turn into 1,234,567. A change to
    // locale-aware number output would show up here, while the small counts in the table would
    // still pass.
    EXPECT_EQ(english.savingJumps(1234567), "(Saving 1234567 jumps)");
    // An empty reason leaves the brackets in place, and the member does not switch to a shorter
    // sentence. A caller that has no reason to give will therefore show "()" to the user.
    EXPECT_EQ(english.failedToSave(""), "Failed to save ()");
    // Arguments that look like placeholders are not expanded again.
    EXPECT_EQ(english.connectedDevice("{deviceName}"), "Connected device: {deviceName}");
    // The full wording is already pinned in messageCases() with "4.2" and "5". Here the result is
    // kept once and searched for the two places that carry arguments, so a change elsewhere in the
    // long text breaks one test and not two.
    const std::string explanation = english.nearSjThresholdExplanation("3.1", "5");
    // The first argument is the measured dip and belongs in the first sentence. If the arguments
    // were swapped, the text would read "You dipped 5% below" and find would return npos, which
    // fails the check.
    EXPECT_NE(explanation.find("You dipped 3.1% below"), std::string::npos);
    // The second argument is the threshold. Both checks include words on each side of the number,
    // since looking for "5%" alone would also succeed if the value had landed in the wrong
    // sentence.
    EXPECT_NE(explanation.find("Dips above 5% are"), std::string::npos);
}

// These three members have no row in the tables. The key test demands an exact match, so keys()
// must not list them either: they are further names for existing texts, not entries of their own.
// Adding one to keys() means adding a row and raising the pinned count.
TEST(AppLocalizationsEnTest, NamesCoinedByOtherScreensReadTheirExistingKeys) {
    // The same object answers both sides of the comparisons that follow, so they check agreement
    // within one catalogue.
    const AppLocalizationsEn english;
    // Compares two members with each other instead of with a literal. If the wording of close()
    // changes, only its row in textCases() needs an update, and this line still requires the two
    // names to read alike.
    EXPECT_EQ(english.dialogCloseLabel(), english.close());
    // The text behind both names is pinned once, as "Time (s)" in the row for
    // golfGraphTimeSeconds. This line passes as long as the axis name returns that same text.
    EXPECT_EQ(english.golfGraphTimeAxis(), english.golfGraphTimeSeconds());
    // The unit is passed bare and the brackets come from the text. The result has the same shape
    // as golfGraphForceWithUnit, which gives "Force (N)" for "N" in messageCases(). The literal is
    // used here because the unit differs from the one in that row.
    EXPECT_EQ(english.golfGraphForceAxis("lbs"), "Force (lbs)");
}

// Names the one place where the member cannot be spelled like its key. The key stays "auto" in the
// table and in keys(); only the C++ name carries the underscore, so code that looks up texts by
// key must not add it.
TEST(AppLocalizationsEnTest, KeywordKeyIsReadWithATrailingUnderscore) {
    // Calls the member by name on a temporary catalogue, which lives until the whole expression
    // has been evaluated. The text is returned by value, so nothing refers back to the temporary
    // afterwards.
    EXPECT_EQ(AppLocalizationsEn().auto_(), "Auto");
}

}  // namespace
}  // namespace vg
