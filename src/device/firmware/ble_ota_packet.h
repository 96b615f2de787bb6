#pragma once

#include <cstdint>
#include <span>

#include "device/ble/ble_types.h"

namespace vg {

// The packets of the Bluetooth firmware update: the header layout of the serial bootloader
// packets with other field values. No checksum is written (bytes 0–3 stay 0), INIT carries
// only the image length (bytes 28–31), and every FRAME's offset field is 0: the devices
// place the frames in the order they arrive.
class BleOtaPacket {
  public:
    static constexpr std::size_t maxFrameData = 128;

    // 36 bytes: 36 as the length, type 1, the image length at 28.
    static BleBytes init(std::uint32_t imageLength);
    // 12 + n bytes, type 2, offset field 0, the n bytes (1 to 128; ArgumentError otherwise).
    static BleBytes frame(std::span<const std::uint8_t> data);
    // 00 00 00 00 08 00 03 00.
    static BleBytes commit();
    // A reply acknowledges its packet: exactly 8 bytes, byte 7 equal to 1.
    static bool isSuccess(const BleBytes& reply);
};

}  // namespace vg
