/*
 * Hands the host one factory per firmware dialog name, so that a dialog is built only when the
 * host calls the factory. The factories capture references, and each call returns a newly
 * allocated widget.
 */
#include "widgets/firmware_dialogs_registration.h"

#include "device/device_connection_provider.h"
#include "device/firmware/firmware_dialogs.h"
#include "widgets/firmware_update_dialog.h"
#include "widgets/use_usb_for_firmware_update_dialog.h"

namespace vg {

void registerFirmwareDialogs(ViewDialogHost& host, FirmwareUpdateProvider& firmware,
                             DeviceConnectionProvider& connection) {
    host.registerDialog(
        QString::fromLatin1(firmware_dialogs::firmwareUpdate),
        {[&host, &firmware, &connection](const QVariantMap& arguments) -> QWidget* {
             // A missing argument yields an invalid QVariant, whose toBool() is false, so without
             // it the dialog is about the device itself.
             const bool isBridge =
                 arguments.value(QString::fromLatin1(firmware_dialogs::isBridgeArgument)).toBool();
             return new FirmwareUpdateDialog(host, firmware, connection, isBridge);
         },
         false});
    host.registerDialog(QString::fromLatin1(firmware_dialogs::useUsbForFirmwareUpdate),
                        {[&host, &connection](const QVariantMap&) -> QWidget* {
                             return new UseUsbForFirmwareUpdateDialog(host, &connection);
                         },
                         false});
}

}  // namespace vg
