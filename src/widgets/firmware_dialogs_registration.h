#pragma once

#include "widgets/view_dialog_host.h"

namespace vg {

class DeviceConnectionProvider;
class FirmwareUpdateProvider;

// Registers the firmware update dialog and the advice to update over USB under the names of
// firmware_dialogs; neither closes on a click outside. The references must outlive the host's
// dialogs: the one firmware update provider of the application serves them all.
void registerFirmwareDialogs(ViewDialogHost& host, FirmwareUpdateProvider& firmware,
                             DeviceConnectionProvider& connection);

}  // namespace vg
