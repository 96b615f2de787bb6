#pragma once

#include <QMetaType>
#include <QVariant>

// The names under which the views register the dialogs of the recording flow, for the
// services that open them through the dialog host (DialogHost::openDialog). The three warnings
// answer true for their confirming button and nothing otherwise.
namespace vg::recording_dialogs {

// Asks the user to unload the device, then tares it. No arguments, no result.
inline constexpr const char* zeroDevice = "zero_device";
// Before a new recording replaces unsaved recorded data.
inline constexpr const char* restartRecordingWarning = "restart_recording_warning";
// Before the window closes with recorded data.
inline constexpr const char* shutdownUnsavedDataWarning = "shutdown_unsaved_data_warning";
// Before the recorded data is cleared.
inline constexpr const char* clearRawDataConfirmation = "clear_raw_data_confirmation";
// After a file was saved; argument "filePath" (text, may be empty). No result.
inline constexpr const char* saveSuccess = "save_success";
inline constexpr const char* filePathArgument = "filePath";

// Measure the athlete's bodyweight before an isometric or a pogo recording; true once the user
// confirmed a measurement (the dialog hands it to its live analysis), nothing when cancelled.
// Neither closes on a click outside.
inline constexpr const char* isometricBodyweightMeasurement = "isometric_bodyweight_measurement";
inline constexpr const char* pogoBodyweightMeasurement = "pogo_bodyweight_measurement";
// Before a centre-of-pressure recording on a real plate: answers a map with the bools
// "leftPlateActive" and "rightPlateActive", or nothing. Does not close on a click outside.
inline constexpr const char* takeCopPosition = "take_cop_position";
inline constexpr const char* leftPlateActiveKey = "leftPlateActive";
inline constexpr const char* rightPlateActiveKey = "rightPlateActive";
// The example recordings a simulated device can play: argument "datasets", the offered rows
// of the example table (a list of row indexes, in table order); answers the index of the
// picked row, or nothing when cancelled.
inline constexpr const char* pickOldDataset = "pick_old_dataset";
inline constexpr const char* datasetsArgument = "datasets";

// Whether a confirmation's result is its confirming button: callers test for true, so a
// dismissal (no result) counts as no.
inline bool isConfirmed(const QVariant& result) {
    return result.typeId() == QMetaType::Bool && result.toBool();
}

}  // namespace vg::recording_dialogs
