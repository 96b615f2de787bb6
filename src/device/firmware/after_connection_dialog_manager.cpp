/*
 * Chooses the one dialog that follows a new connection. The constructor subscribes to the
 * connection provider, and each change that leaves a device connected starts connected() as a
 * detached task. That coroutine tests the cases in order of priority and returns at the first that
 * applies, so two dialogs are never opened by one run.
 */
#include "device/firmware/after_connection_dialog_manager.h"

#include "device/device_connection_provider.h"
#include "device/firmware/firmware_dialogs.h"
#include "device/firmware/firmware_update_provider.h"
#include "platform/recording_dialog_names.h"
#include "platform/run_detached.h"

namespace vg {

namespace {

constexpr const char* kAfterConnectionDialogManagerComponent = "AfterConnectionDialogManager";

}  // namespace

AfterConnectionDialogManager::AfterConnectionDialogManager(DeviceConnectionProvider& connection,
                                                           FirmwareUpdateProvider& firmware,
                                                           DialogHost& dialogs,
                                                           ConnectDialogCloser& connectDialog,
                                                           QObject* parent)
    : QObject(parent),
      connection_(connection),
      firmware_(firmware),
      dialogs_(dialogs),
      connectDialog_(connectDialog) {
    subscription_ =
        QObject::connect(&connection_, &DeviceConnectionProvider::connectionChanged, this, [this] {
            // The signal also fires for changes that end without a connection, and those are
            // ignored.
            if (connection_.isConnected())
                runDetached(connected(), kAfterConnectionDialogManagerComponent,
                            "Offering what follows a connection");
        });
}

AfterConnectionDialogManager::~AfterConnectionDialogManager() {
    QObject::disconnect(subscription_);
}

QCoro::Task<> AfterConnectionDialogManager::connected() {
    connectDialog_.closeConnectDeviceDialog();

    // The hub comes first: when hub and device both need an update, only the hub's dialog opens in
    // this run.
    if (firmware_.bridgeRequiredOption()) {
        runDetached(showBridgeFirmwareUpdateDialog(dialogs_, firmware_),
                    kAfterConnectionDialogManagerComponent, "The hub's firmware dialog");
        co_return;
    }
    const auto device = connection_.connectedDevice();
    if (firmware_.latestRequiredOption()) {
        // An unknown device on Bluetooth also gets the USB advice, since only a known cable device
        // is exempt. On other connection types the update dialog opens directly.
        if (connection_.connectionType() == ConnectionType::ble &&
            !(device && device->deviceType == DeviceType::cable)) {
            runDetached(showUseUsbForFirmwareUpdateDialog(dialogs_),
                        kAfterConnectionDialogManagerComponent, "The advice to update over USB");
        } else {
            runDetached(showFirmwareUpdateDialog(dialogs_, firmware_),
                        kAfterConnectionDialogManagerComponent, "The device's firmware dialog");
        }
        co_return;
    }
    // Without a known device this test fails and the zero dialog still opens.
    if (device && (device->isBridge || device->isSimulated))
        co_return;
    QString name = QString::fromLatin1(recording_dialogs::zeroDevice);
    QVariantMap noArguments;
    co_await dialogs_.openDialog(std::move(name), std::move(noArguments));
}

}  // namespace vg

#include "moc_after_connection_dialog_manager.cpp"
