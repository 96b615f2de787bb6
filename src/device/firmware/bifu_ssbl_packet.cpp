/*
 * Lays out each packet in a byte vector sized at construction. The base constructor fills the
 * header except the checksum, the derived ones write their payload at fixed offsets, then call
 * updateChecksum().
 */
#include "device/firmware/bifu_ssbl_packet.h"

#include <algorithm>
#include <numeric>

#include "core/errors.h"

namespace vg {

BiFuSSBLPacket::BiFuSSBLPacket(BiFuSSBLPacketType type, std::size_t payloadLength)
    : bytes_(headerLength + payloadLength, 0) {
    const auto total = static_cast<std::uint16_t>(bytes_.size());
    // Low byte first: a full frame of 140 bytes is stored as 8C 00.
    bytes_[4] = static_cast<std::uint8_t>(total & 0xFF);
    bytes_[5] = static_cast<std::uint8_t>(total >> 8);
    bytes_[6] = static_cast<std::uint8_t>(type);
    bytes_[7] = 0;
}

void BiFuSSBLPacket::putU32(std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void BiFuSSBLPacket::updateChecksum() {
    // Starting at byte 4 leaves out the checksum itself, so a repeated call gives the same sum.
    const std::uint32_t sum = std::accumulate(bytes_.begin() + 4, bytes_.end(), std::uint32_t{0});
    putU32(0, sum);
}

BiFuSSBLInitPacket::BiFuSSBLInitPacket(std::uint32_t imageLength, std::uint32_t imageSum,
                                       std::string_view keyText)
    : BiFuSSBLPacket(BiFuSSBLPacketType::init, 28) {
    // The text takes bytes 8 to 23, just before the word at 24; the limit keeps it from running
    // into that.
    const std::size_t copied = std::min(keyText.size(), keyTextLength);
    std::copy_n(keyText.begin(), copied, bytes_.begin() + 8);
    putU32(24, 1);
    putU32(28, imageLength);
    putU32(32, imageSum);
    updateChecksum();
}

BiFuSSBLFramePacket::BiFuSSBLFramePacket(std::uint32_t offset, std::span<const std::uint8_t> data)
    : BiFuSSBLPacket(BiFuSSBLPacketType::frame, 4 + data.size()) {
    if (data.empty() || data.size() > maxDataLength)
        throw ArgumentError("A frame carries 1 to 128 bytes, not " + std::to_string(data.size()));
    putU32(8, offset);
    std::copy(data.begin(), data.end(), bytes_.begin() + 12);
    updateChecksum();
}

BiFuSSBLCommitPacket::BiFuSSBLCommitPacket() : BiFuSSBLPacket(BiFuSSBLPacketType::commit, 0) {
    updateChecksum();
}

}  // namespace vg
