#pragma once

#include <cstdint>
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
    // Numbers the connection the device was read over (nextConnectionNumber()), so that two
    // records of a device without a serial can still tell one unbroken connection from a
    // board plugged in since; 0 for a device that no connection read.
    std::uint64_t connectionNumber = 0;

    // A number no connection of this process has had yet; each connection takes one when it
    // builds its device.
    static std::uint64_t nextConnectionNumber();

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

// Whether two records are of one physical board. Boards are swapped all day at the same port,
// so only what the board itself says counts: the same type and hub, and either the same known
// serial (knownSerialNumber), or, where a serial is unknown, one unbroken connection. A device
// with a serial that reconnects is the same; a board without one that reconnects cannot be
// told from another plugged in its place, and is not. Serials alone: isSameSerialNumber.
bool isSameDevice(const Device& a, const Device& b);
// Whether two records were read over one unbroken connection: the same connection number. A
// record no connection numbered (0) shares a connection with none, not even another such one.
bool isSameConnection(const Device& a, const Device& b);

}  // namespace vg
