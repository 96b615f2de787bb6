#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vg {

// The kinds of packet the devices' serial bootloaders take (byte 6 of every packet).
enum class BiFuSSBLPacketType : std::uint8_t { init = 1, frame = 2, commit = 3 };

// One packet of the serial bootloader protocol, byte for byte. Every packet starts with an
// 8-byte header, little-endian: the u32 checksum (the sum of every byte from offset 4 to the
// end, modulo 2^32), the u16 total length, the type and a zero byte; the payload follows.
// The checksum is written last (updateChecksum()), once every other byte is in place.
class BiFuSSBLPacket {
  public:
    static constexpr std::size_t headerLength = 8;

    // Allocates the header and a zero payload of that length and fills bytes 4–7.
    BiFuSSBLPacket(BiFuSSBLPacketType type, std::size_t payloadLength);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::size_t length() const { return bytes_.size(); }
    BiFuSSBLPacketType type() const { return static_cast<BiFuSSBLPacketType>(bytes_[6]); }

    // Writes bytes 0–3 from the bytes after them.
    void updateChecksum();

    friend bool operator==(const BiFuSSBLPacket&, const BiFuSSBLPacket&) = default;

  protected:
    void putU32(std::size_t offset, std::uint32_t value);

    std::vector<std::uint8_t> bytes_;
};

// INIT (36 bytes): the bootloader's 16-character key text, the word 1, the image length and
// the sum of the image's bytes.
class BiFuSSBLInitPacket : public BiFuSSBLPacket {
  public:
    static constexpr std::size_t keyTextLength = 16;

    // At most 16 bytes of the text are copied; bytes it does not fill stay 0.
    BiFuSSBLInitPacket(std::uint32_t imageLength, std::uint32_t imageSum, std::string_view keyText);
};

// FRAME (12 + n bytes): the offset of the data within the image, then 1 to 128 image bytes.
class BiFuSSBLFramePacket : public BiFuSSBLPacket {
  public:
    static constexpr std::size_t maxDataLength = 128;

    // Throws ArgumentError for no data or more than 128 bytes.
    BiFuSSBLFramePacket(std::uint32_t offset, std::span<const std::uint8_t> data);
};

// COMMIT (8 bytes): 0B 00 00 00 08 00 03 00.
class BiFuSSBLCommitPacket : public BiFuSSBLPacket {
  public:
    BiFuSSBLCommitPacket();
};

}  // namespace vg
