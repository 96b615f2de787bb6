#pragma once

#include <functional>

#include "device/connected_device_source.h"
#include "device/force_data_container.h"
#include "platform/cloud_saves_running.h"
#include "platform/file_launcher.h"
#include "platform/recording_dialog_names.h"
#include "widgets/view_dialog_host.h"

namespace vg {

// Registers the five dialogs of the recording flow with the window's dialog host, under the
// names of recording_dialogs, so that the services (the device link, the close guard, the
// savers) open them by name. Every one closes on a click outside. The references must outlive
// the host's dialogs; `devices` may be null (no device known). `cloudSaves` tells the cloud saves
// under way: the restart and clear questions say so while the recording held is being saved
// (they drop that one), the shutdown question while any recording is (closing ends its save).
void registerRecordingDialogs(ViewDialogHost& host, ForceDataContainer& container,
                              const ConnectedDeviceSource* devices, FileLauncher& launcher,
                              std::function<CloudSavesRunning()> cloudSaves);

}  // namespace vg
