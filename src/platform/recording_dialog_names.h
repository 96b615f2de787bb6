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

// Whether a confirmation's result is its confirming button: callers test for true, so a
// dismissal (no result) counts as no.
inline bool isConfirmed(const QVariant& result) {
    return result.typeId() == QMetaType::Bool && result.toBool();
}

}  // namespace vg::recording_dialogs
