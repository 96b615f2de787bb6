#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "device/adc_type.h"
#include "device/device_firmware_version.h"

namespace vg {

// What a force plate reports about itself when asked for its metadata.
class StadexMetaData {
  public:
    StadexMetaData(DeviceFirmwareVersion firmwareVersion, bool anotherConnected, ADCType adcType)
        : firmwareVersion(firmwareVersion), anotherConnected(anotherConnected), adcType(adcType) {}

    // The plate's five-byte answer: firmware major, minor and patch, 1 when a second plate is
    // attached (any other value: none), and the chip (0 = ADS1220, 1 = CS5530). Throws
    // FormatError "Invalid metadata bytes" for any other length or chip byte.
    static StadexMetaData fromBytes(std::span<const std::uint8_t> bytes);

    DeviceFirmwareVersion firmwareVersion;
    // A second plate is attached: samples carry two channels and eight load cells.
    bool anotherConnected;
    ADCType adcType;

    // "StadexMetaData: 1.4.2, anotherConnected: true, adcType: ADCType.CS5530"
    std::string toString() const;

    friend bool operator==(const StadexMetaData&, const StadexMetaData&) = default;
};

}  // namespace vg
