#pragma once

#include <qcoro/qcorotask.h>

#include "platform/dialog_host.h"

namespace vg {

class FirmwareUpdateProvider;

// The names under which the views register the two firmware dialogs, for the services and
// menus that open them through the dialog host. Neither closes on a click outside; neither
// gives a result.
namespace firmware_dialogs {

// Shows the versions of the connected device (or, with the argument "isBridge" true, of the
// wireless hub) and runs the update with a progress bar.
inline constexpr const char* firmwareUpdate = "firmware_update";
inline constexpr const char* isBridgeArgument = "isBridge";
// Asks the user to connect the device over USB to update it.
inline constexpr const char* useUsbForFirmwareUpdate = "use_usb_for_firmware_update";

}  // namespace firmware_dialogs

// Clears the provider's last error, then opens the update dialog; completes when it closes.
QCoro::Task<> showFirmwareUpdateDialog(DialogHost& dialogs, FirmwareUpdateProvider& firmware,
                                       bool isBridge = false);
QCoro::Task<> showBridgeFirmwareUpdateDialog(DialogHost& dialogs, FirmwareUpdateProvider& firmware);
// Opens the advice to update over USB; completes when it closes.
QCoro::Task<> showUseUsbForFirmwareUpdateDialog(DialogHost& dialogs);

}  // namespace vg
