#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>

#include "device/ble/ble_types.h"

namespace vg {

// One GATT characteristic of a connected peripheral, as the central hands it out after a
// service discovery. Operations fail with DeviceError (TimeoutError when the system gave up
// waiting) when the peripheral refuses them or the link is gone.
class BleCharacteristic : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // Lower-case UUID text; 16-bit UUIDs of the Bluetooth base in their four-digit short form
    // ("2a24"), all others in full ("9eadb0d7-2edb-4679-88b5-82bdbf09e9e2").
    virtual QString uuid() const = 0;

    virtual QCoro::Task<BleBytes> read() = 0;
    virtual QCoro::Task<> write(BleBytes value, BleWriteMode mode) = 0;
    // Switches notifications on or off (through the characteristic's 0x2902 descriptor).
    virtual QCoro::Task<> setNotifyValue(bool enabled) = 0;
    // Whether notifications are on, as last set or read.
    virtual bool isNotifying() const = 0;

  signals:
    // A value the peripheral notified.
    void valueReceived(const vg::BleBytes& value);
};

}  // namespace vg
