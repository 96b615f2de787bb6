#include "device/device.h"

#include "core/errors.h"

namespace vg {

const SampleRate& Device::lastSentSampleRate() const {
    if (!lastSentSampleRate_)
        throw StateError("No sample rate has been sent to the device " + serialNumber + " yet");
    return *lastSentSampleRate_;
}

int Device::channels() const {
    switch (deviceType) {
        case DeviceType::plate:
            if (!metaData)
                return 0;
            return metaData->anotherConnected ? 2 : 1;
        case DeviceType::groin:
        case DeviceType::nordic:
            return 2;
        case DeviceType::cable:
        case DeviceType::bleHub:
        case DeviceType::notOurDevice:
            return 1;
    }
    return 1;
}

ADCType Device::adcType() const {
    return metaData ? metaData->adcType : adcTypeFromSerialNumber(serialNumber);
}

bool isSameDevice(const Device& a, const Device& b) {
    return a.deviceType == b.deviceType && a.serialNumber == b.serialNumber &&
           a.isBridge == b.isBridge && a.bridgeSerialNumber == b.bridgeSerialNumber;
}

}  // namespace vg
