/*
 * Derives a device's channel count and chip from its record, and decides whether two records mean
 * one board. Serials decide when both are known; otherwise the comparison falls back on the
 * connection numbers handed out here.
 */
#include "device/device.h"

#include <atomic>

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
    // Reached only by a value outside the enumerators, since every case above returns.
    return 1;
}

ADCType Device::adcType() const {
    return metaData ? metaData->adcType : adcTypeFromSerialNumber(serialNumber);
}

std::uint64_t Device::nextConnectionNumber() {
    // Only ever counts up: a number tells connections apart and carries no other state.
    static std::atomic<std::uint64_t> last{0};
    // The atomic increment gives concurrent callers different numbers, and the first is 1, leaving
    // 0 to mean "not numbered".
    return ++last;
}

bool isSameDevice(const Device& a, const Device& b) {
    if (a.deviceType != b.deviceType || a.isBridge != b.isBridge ||
        a.bridgeSerialNumber != b.bridgeSerialNumber)
        return false;
    if (knownSerialNumber(a) && knownSerialNumber(b))
        return a.serialNumber == b.serialNumber;
    return isSameConnection(a, b);
}

bool isSameConnection(const Device& a, const Device& b) {
    // Without the zero test, two unnumbered records would compare equal.
    return a.connectionNumber != 0 && a.connectionNumber == b.connectionNumber;
}

}  // namespace vg
