#pragma once

#include <array>
#include <cstdint>

namespace vg {

// A command of the devices' serial and Bluetooth protocol: always three bytes, the first
// being the command code.
using DeviceCommand = std::array<std::uint8_t, 3>;

// Builders of the device commands. The sample-rate command comes from
// SampleRate::toCmdIntList().
class DeviceCommands {
  public:
    static constexpr std::uint8_t CMD_SET_SAMPLE_RATE = 1;
    // Every device but the cable device switches to its serial bootloader.
    static constexpr std::uint8_t CMD_ENTER_BOOTLOADER = 2;
    // Set-ADC-gain codes are this plus the channel (5 to 8).
    static constexpr std::uint8_t CMD_SET_ADC_GAIN_CHANNEL_0 = 5;
    // Plates answer their five-byte metadata, the smaller devices their firmware byte.
    static constexpr std::uint8_t CMD_REQUEST_METADATA = 10;
    // The cable device restarts into its firmware loader.
    static constexpr std::uint8_t CMD_UPLOAD_FIRMWARE = 11;
    static constexpr std::uint8_t CMD_GET_ALL_ADC_GAINS = 12;
    static constexpr std::uint8_t CMD_CONTROL_LOG = 13;
    static constexpr std::uint8_t CMD_LOAD_CELLS = 14;

    static constexpr int adcChannelCount = 4;
    static constexpr int maxAdcGain = 0xFFFF;

    // 13, 1, 0: the device starts streaming samples.
    static DeviceCommand startLogging() { return {CMD_CONTROL_LOG, 1, 0}; }
    // 13, 0, 0: the device stops streaming.
    static DeviceCommand stopLogging() { return {CMD_CONTROL_LOG, 0, 0}; }
    // 10, 0, 0.
    static DeviceCommand requestMetadata() { return {CMD_REQUEST_METADATA, 0, 0}; }
    // 12, 0, 0: answered with two bytes per channel, low byte first.
    static DeviceCommand getAllAdcGains() { return {CMD_GET_ALL_ADC_GAINS, 0, 0}; }
    // 1, 1, 0: rate code 1, 60 Hz on a CS5530.
    static DeviceCommand setSampleRateIdle() { return {CMD_SET_SAMPLE_RATE, 1, 0}; }
    // 5 + channel, gain bits 15–8, gain bits 7–0. Throws ArgumentError "Invalid channel: 4"
    // for a channel outside 0–3 and "Invalid gain: 70000" for a gain outside 0–65535 (it
    // would be written cut to 16 bits, a different gain than asked for).
    static DeviceCommand setAdcGain(int channel, int gain);
};

}  // namespace vg
