/*
 * Builds the gain command, checking both arguments before narrowing them to bytes, where an excess
 * would vanish silently.
 */
#include "device/device_commands.h"

#include <string>

#include "core/errors.h"

namespace vg {

DeviceCommand DeviceCommands::setAdcGain(int channel, int gain) {
    if (channel < 0 || channel >= adcChannelCount)
        throw ArgumentError("Invalid channel: " + std::to_string(channel));
    if (gain < 0 || gain > maxAdcGain)
        throw ArgumentError("Invalid gain: " + std::to_string(gain));
    // Channel 2 with gain 1000 (0x03E8) gives 7, 3, 232.
    return {static_cast<std::uint8_t>(CMD_SET_ADC_GAIN_CHANNEL_0 + channel),
            static_cast<std::uint8_t>(gain >> 8), static_cast<std::uint8_t>(gain & 0xFF)};
}

}  // namespace vg
