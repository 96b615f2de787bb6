#pragma once

#include <functional>

#include "device/connected_device_source.h"
#include "device/force_data_container.h"
#include "platform/file_launcher.h"
#include "platform/recording_dialog_names.h"
#include "widgets/view_dialog_host.h"

namespace vg {

// Registers the five dialogs of the recording flow with the window's dialog host, under the
// names of recording_dialogs, so that the services (the device link, the close guard, the
// savers) open them by name. Every one closes on a click outside. The references must outlive
// the host's dialogs; `devices` may be null (no device known). `cloudSaveRunning` says whether a
// cloud save of the recording the container holds is still running: the restart, clear and
// shutdown questions then say so.
void registerRecordingDialogs(ViewDialogHost& host, ForceDataContainer& container,
                              const ConnectedDeviceSource* devices, FileLauncher& launcher,
                              std::function<bool()> cloudSaveRunning);

}  // namespace vg
