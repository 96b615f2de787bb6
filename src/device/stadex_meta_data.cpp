/*
 * Turns a plate's metadata reply into a value and that value into text.
 */
#include "device/stadex_meta_data.h"

#include "core/errors.h"

namespace vg {

StadexMetaData StadexMetaData::fromBytes(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kReplyLength = 5;
    // The length is tested first, so bytes[4] is not read from a short reply. The bytes 1, 4, 2,
    // 1, 1 give firmware 1.4.2, a second plate and a CS5530.
    if (bytes.size() != kReplyLength || bytes[4] > 1)
        throw FormatError("Invalid metadata bytes");
    const DeviceFirmwareVersion firmware(bytes[0], bytes[1], bytes[2]);
    return StadexMetaData(firmware, bytes[3] == 1,
                          bytes[4] == 1 ? ADCType::CS5530 : ADCType::ADS1220);
}

std::string StadexMetaData::toString() const {
    return "StadexMetaData: " + firmwareVersion.versionString() +
           ", anotherConnected: " + (anotherConnected ? "true" : "false") +
           ", adcType: " + vg::toString(adcType);
}

}  // namespace vg
