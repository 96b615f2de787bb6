/*
 * Every packet starts as a vector of zeros sized to its full length, so each builder writes only
 * its non-zero fields; replies are judged by size and one byte.
 */
#include "device/firmware/ble_ota_packet.h"

#include <algorithm>
#include <string>

#include "core/errors.h"

namespace vg {

namespace {

BleBytes header(std::size_t length, std::uint8_t type) {
    BleBytes bytes(length, 0);
    // Low byte first, counting the whole packet: a full frame is 12 + 128 = 140 bytes, stored as
    // 8C 00.
    bytes[4] = static_cast<std::uint8_t>(length & 0xFF);
    bytes[5] = static_cast<std::uint8_t>(length >> 8);
    bytes[6] = type;
    return bytes;
}

}  // namespace

BleBytes BleOtaPacket::init(std::uint32_t imageLength) {
    BleBytes bytes = header(36, 1);
    // Low byte first: 0x00012345 becomes 45 23 01 00.
    for (std::size_t i = 0; i < 4; ++i)
        bytes[28 + i] = static_cast<std::uint8_t>(imageLength >> (8 * i));
    return bytes;
}

BleBytes BleOtaPacket::frame(std::span<const std::uint8_t> data) {
    if (data.empty() || data.size() > maxFrameData)
        throw ArgumentError("A frame carries 1 to 128 bytes, not " + std::to_string(data.size()));
    BleBytes bytes = header(12 + data.size(), 2);
    std::copy(data.begin(), data.end(), bytes.begin() + 12);
    return bytes;
}

BleBytes BleOtaPacket::commit() {
    return header(8, 3);
}

bool BleOtaPacket::isSuccess(const BleBytes& reply) {
    return reply.size() == 8 && reply[7] == 1;
}

}  // namespace vg
