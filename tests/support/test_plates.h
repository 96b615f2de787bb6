#pragma once

#include <memory>

#include "device/device.h"

namespace vg::test {

// A force plate (dual unless told otherwise) whose rate request resolves to `rate` on `chip`.
inline std::shared_ptr<Device> plateAt(BaseRate rate = BaseRate::ADS1220_1000HZ_CS5530_960HZ,
                                       ADCType chip = ADCType::CS5530, bool secondPlate = true) {
    auto device = std::make_shared<Device>();
    device->deviceType = DeviceType::plate;
    device->serialNumber = "PLATE-TEST-01";
    device->metaData = StadexMetaData(DeviceFirmwareVersion(1, 6, 0), secondPlate, chip);
    device->setLastSentSampleRate(SampleRate(rate, chip));
    return device;
}

// A dual plate set behind the wireless hub, at 960 Hz.
inline Device hubPlate() {
    Device device;
    device.deviceType = DeviceType::plate;
    device.serialNumber = "PL-R010124-0001";
    device.bridgeSerialNumber = "BR-R010124-0001";
    device.productName = "Stadex";
    device.isBridge = true;
    device.metaData = StadexMetaData({1, 6, 0}, true, ADCType::CS5530);
    device.setLastSentSampleRate(
        SampleRate(BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530));
    return device;
}

}  // namespace vg::test
