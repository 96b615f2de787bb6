#pragma once

#include <string>

#include "device/adc_type.h"
#include "device/device_firmware_version.h"

namespace vg {

// What a force plate reports about itself when asked for its metadata.
class StadexMetaData {
  public:
    StadexMetaData(DeviceFirmwareVersion firmwareVersion, bool anotherConnected, ADCType adcType)
        : firmwareVersion(firmwareVersion), anotherConnected(anotherConnected), adcType(adcType) {}

    DeviceFirmwareVersion firmwareVersion;
    // A second plate is attached: samples carry two channels and eight load cells.
    bool anotherConnected;
    ADCType adcType;

    // "StadexMetaData: 1.4.2, anotherConnected: true, adcType: ADCType.CS5530"
    std::string toString() const;

    friend bool operator==(const StadexMetaData&, const StadexMetaData&) = default;
};

}  // namespace vg
