#pragma once

#include <optional>
#include <string>

#include "core/device_type.h"
#include "device/adc_type.h"
#include "device/device_firmware_version.h"
#include "device/known_serial_number.h"
#include "device/sample_rate.h"
#include "device/stadex_meta_data.h"

namespace vg {

// The model of a connected device. Its connection builds it when it connects and then updates
// it in place (metadata, firmware version, the rate last sent); everyone else shares it
// read-only through a std::shared_ptr<const Device>, and the force data container keeps the
// recording's device alive after a disconnect.
class Device {
  public:
    DeviceType deviceType = DeviceType::notOurDevice;
    // The USB serial text ("?" when the port reports none), the Bluetooth platform name or the
    // simulated serial. What the device lends to a screen, a label or a record is
    // knownSerialNumber(device): a place-holder is no serial.
    std::string serialNumber;
    // Serial of the wireless hub the device is reached through.
    std::optional<std::string> bridgeSerialNumber;
    std::string productName;
    bool isSimulated = false;
    // The Bluetooth peer is the wireless hub.
    bool isBridge = false;
    std::optional<StadexMetaData> metaData;
    DeviceFirmwareVersion firmwareVersion = DeviceFirmwareVersion::createInvalidVersion();

    // The rate last requested from the device; the container times logged samples with it.
    // Throws StateError while no rate has been sent.
    const SampleRate& lastSentSampleRate() const;
    bool hasLastSentSampleRate() const { return lastSentSampleRate_.has_value(); }
    void setLastSentSampleRate(const SampleRate& rate) { lastSentSampleRate_ = rate; }

    // Force channels of the device: a plate has 0 until its metadata is read, then 2 with a
    // second plate attached and 1 without; groin and nordic devices 2; all others 1.
    int channels() const;
    // The metadata's chip when the metadata is known, else the chip judged from the serial.
    ADCType adcType() const;

  private:
    std::optional<SampleRate> lastSentSampleRate_;
};

// Whether two records are of one physical device: the same type, serial and hub serial. A
// device that reconnects is the same; another one plugged in its place is not. Two devices
// without a serial (knownSerialNumber) both hold the place-holder and compare as the same
// here: a caller that must tell such devices apart needs more than these records.
bool isSameDevice(const Device& a, const Device& b);

}  // namespace vg
