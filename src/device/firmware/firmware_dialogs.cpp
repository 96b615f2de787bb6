/*
 * Opens the firmware dialogs by name through the dialog host and resumes once they close. The
 * bridge variant goes through the general function, so both clear old errors alike.
 */
#include "device/firmware/firmware_dialogs.h"

#include "device/firmware/firmware_update_provider.h"

namespace vg {

QCoro::Task<> showFirmwareUpdateDialog(DialogHost& dialogs, FirmwareUpdateProvider& firmware,
                                       bool isBridge) {
    // The error lives in the provider, not in the dialog, so one from an earlier attempt would
    // still be there when the dialog opens.
    firmware.resetError();
    QVariantMap arguments;
    arguments.insert(QString::fromLatin1(firmware_dialogs::isBridgeArgument), isBridge);
    QString name = QString::fromLatin1(firmware_dialogs::firmwareUpdate);
    co_await dialogs.openDialog(std::move(name), std::move(arguments));
}

QCoro::Task<> showBridgeFirmwareUpdateDialog(DialogHost& dialogs,
                                             FirmwareUpdateProvider& firmware) {
    co_await showFirmwareUpdateDialog(dialogs, firmware, true);
}

QCoro::Task<> showUseUsbForFirmwareUpdateDialog(DialogHost& dialogs) {
    QString name = QString::fromLatin1(firmware_dialogs::useUsbForFirmwareUpdate);
    QVariantMap noArguments;
    co_await dialogs.openDialog(std::move(name), std::move(noArguments));
}

}  // namespace vg
