#pragma once

#include <qcoro/qcorotask.h>
#include <QMetaObject>
#include <QObject>

#include "device/connect_dialog_closer.h"
#include "platform/dialog_host.h"

namespace vg {

class DeviceConnectionProvider;
class FirmwareUpdateProvider;

// What the application offers right after a device connected: it closes the connect dialog,
// then offers the wireless hub's firmware update, else the device's (over Bluetooth, for a
// device other than the cable device, the advice to use USB), else asks the user to zero the
// device — except for a hub connection or a simulated device, which get nothing.
//
// One instance lives for the process, created right after the device connection facade; it
// follows every connection event the facade broadcasts while a device is connected. The
// update dialogs are opened without waiting for them; the zero dialog is waited for.
class AfterConnectionDialogManager : public QObject {
    Q_OBJECT

  public:
    // The references must outlive the manager.
    AfterConnectionDialogManager(DeviceConnectionProvider& connection,
                                 FirmwareUpdateProvider& firmware, DialogHost& dialogs,
                                 ConnectDialogCloser& connectDialog, QObject* parent = nullptr);
    ~AfterConnectionDialogManager() override;

    // The decision for the device connected now.
    QCoro::Task<> connected();

  private:
    DeviceConnectionProvider& connection_;
    FirmwareUpdateProvider& firmware_;
    DialogHost& dialogs_;
    ConnectDialogCloser& connectDialog_;
    QMetaObject::Connection subscription_;
};

}  // namespace vg
