/*
 * Looks up parts of a discovered service list by linear search, where the first match wins, and
 * answers absence with null, which the characteristic lookups also accept as their service.
 */
#include "device/ble/ble_support.h"

#include "core/errors.h"
#include "device/ble/ble_uuid.h"
#include "device/device_errors.h"

namespace vg {

// The result points into `services`, so it is valid only while that vector lives and is not
// changed.
const BleService* findService(const std::vector<BleService>& services, const char* uuid) {
    for (const BleService& service : services) {
        if (BleUuid::matches(service.uuid, QString::fromLatin1(uuid)))
            return &service;
    }
    return nullptr;
}

std::shared_ptr<BleCharacteristic> findCharacteristic(const BleService* service, const char* uuid) {
    if (service == nullptr)
        return nullptr;
    for (const auto& characteristic : service->characteristics) {
        if (BleUuid::matches(characteristic->uuid(), QString::fromLatin1(uuid)))
            return characteristic;
    }
    return nullptr;
}

std::shared_ptr<BleCharacteristic> firstCharacteristic(const BleService* service) {
    if (service == nullptr || service->characteristics.empty())
        return nullptr;
    return service->characteristics.front();
}

// Zero bytes are kept, since the length comes from the range.
std::string charCodes(const BleBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace vg
