#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "device/ble/ble_characteristic.h"
#include "device/ble/ble_types.h"

namespace vg {

// A discovered GATT service: its UUID (in the characteristics' text form) and its
// characteristics in discovery order.
struct BleService {
    QString uuid;
    std::vector<std::shared_ptr<BleCharacteristic>> characteristics;
};

// A Bluetooth LE peripheral the central found or the system knows. Operations fail with
// DeviceError (TimeoutError when the system gave up waiting).
class BlePeripheral : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // The system's identifier of the peripheral (its address on most systems).
    virtual QString remoteId() const = 0;
    // The name the system keeps for the peripheral; empty when it knows none.
    virtual QString platformName() const = 0;
    // The name the peripheral advertised; empty when none was seen.
    virtual QString advertisedName() const = 0;

    virtual BleConnectionState connectionState() const = 0;
    // Connects with the system's default options; completes once the link is up.
    virtual QCoro::Task<> connectToDevice() = 0;
    // Ends the link; completes once it is down. Harmless when not connected.
    virtual QCoro::Task<> disconnectFromDevice() = 0;
    // Discovers the services with their characteristics (needs a link).
    virtual QCoro::Task<std::vector<BleService>> discoverServices() = 0;
    // The signal strength in dBm, waiting at most `timeout` (failing with TimeoutError after
    // it); none when the system cannot tell.
    virtual QCoro::Task<std::optional<int>> readRssi(std::chrono::milliseconds timeout) = 0;
    // Whether readRssi() measures the connected link; false when it can only repeat the
    // strength of the last advertisement, which does not change while connected.
    virtual bool readsLiveRssi() const { return true; }

  signals:
    // Every change of connectionState().
    void connectionStateChanged(vg::BleConnectionState state);
};

}  // namespace vg
