#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/firmware/bifu_ssbl_packet.h"

namespace vg {

// Turns a firmware image into the packets of the serial bootloader: one INIT, FRAMEs of 128
// bytes at the offsets 0, 128, 256, … (the last one shorter), one COMMIT. Images under 1,000
// bytes are refused (an empty list): nothing that short is a real program.
class BiFuSSBL {
  public:
    static constexpr std::size_t minimumImageLength = 1000;

    // The packets of the image; empty when it is too short. `keyText` is the text the
    // bootloaders expect in INIT (a setting of the build).
    static std::vector<BiFuSSBLPacket> processBinary(std::span<const std::uint8_t> image,
                                                     std::string_view keyText);
    // The packets of the file's image; empty (with a log line) for a missing, unreadable or
    // too short file.
    static std::vector<BiFuSSBLPacket> processBinaryFromFile(const std::string& path,
                                                             std::string_view keyText);
    // The sum of the bytes modulo 2^32.
    static std::uint32_t calculateChecksum(std::span<const std::uint8_t> bytes);
};

}  // namespace vg
