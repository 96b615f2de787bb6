#pragma once

#include <qcoro/qcorotask.h>
#include <exception>
#include <string>

#include "device/ble/ble_peripheral.h"
#include "device/ble/ble_types.h"
#include "device/device_errors.h"

namespace vg {

// Small helpers the Bluetooth link's classes share.

// Lets a started task run on by itself: the caller does not wait for it. The task must catch
// its own failures (a failure left in it is dropped with it).
inline void startDetached(QCoro::Task<> task) {
    static_cast<void>(task);
}

// The discovered service with this UUID (compared as BleUuid does), or none.
const BleService* findService(const std::vector<BleService>& services, const char* uuid);
// The service's characteristic with this UUID; none without the service or the
// characteristic.
std::shared_ptr<BleCharacteristic> findCharacteristic(const BleService* service, const char* uuid);
// The service's first characteristic; none without the service or characteristics.
std::shared_ptr<BleCharacteristic> firstCharacteristic(const BleService* service);

// The characteristic found, or a DeviceError with the text of its absence.
inline std::shared_ptr<BleCharacteristic> required(std::shared_ptr<BleCharacteristic> found,
                                                   const char* missingText) {
    if (!found)
        throw DeviceError(missingText);
    return found;
}

// The bytes as character codes, one character per byte.
std::string charCodes(const BleBytes& bytes);

}  // namespace vg
