#include "device/firmware/firmware_dialogs.h"

#include "device/firmware/firmware_update_provider.h"

namespace vg {

QCoro::Task<> showFirmwareUpdateDialog(DialogHost& dialogs, FirmwareUpdateProvider& firmware,
                                       bool isBridge) {
    firmware.resetError();
    QVariantMap arguments;
    arguments.insert(QString::fromLatin1(firmware_dialogs::isBridgeArgument), isBridge);
    co_await dialogs.openDialog(QString::fromLatin1(firmware_dialogs::firmwareUpdate), arguments);
}

QCoro::Task<> showBridgeFirmwareUpdateDialog(DialogHost& dialogs,
                                             FirmwareUpdateProvider& firmware) {
    co_await showFirmwareUpdateDialog(dialogs, firmware, true);
}

QCoro::Task<> showUseUsbForFirmwareUpdateDialog(DialogHost& dialogs) {
    co_await dialogs.openDialog(QString::fromLatin1(firmware_dialogs::useUsbForFirmwareUpdate));
}

}  // namespace vg
