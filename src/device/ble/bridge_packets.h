#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/force_sample.h"

namespace vg {

// The binary sample packets the wireless hub notifies: start byte 0x0D, the packet kind, one
// unused byte, the kind's count of little-endian single-precision forces in newtons, and a
// checksum byte (the sum of all bytes before it, modulo 256). One notification may hold several
// packets and stray bytes; a packet split over two notifications is lost.
enum class PackageType { PACKAGE_1_CHA, PACKAGE_2_CHA, PACKAGE_4_CHA, PACKAGE_8_CHA };

// "PACKAGE_8_CHA"
std::string name(PackageType type);
// The forces a packet of the kind carries: 1, 2, 4 or 8.
std::size_t forceValueCount(PackageType type);
// Start byte, kind, unused byte, the forces and the checksum: 8, 12, 20 or 36 bytes.
std::size_t packetSize(PackageType type);

inline constexpr std::uint8_t bridgePacketStartByte = 0x0D;

// What the parse of one notification found.
struct BridgeDataParse {
    // One sample per packet whose checksum holds, in packet order.
    std::vector<ForceSample> samples;
    // The log lines of the parse ("package too short: [13, 1, 0]", "checksum error: …").
    std::vector<std::string> log;
    // "Unknown package type: 4": a kind byte outside 0–3 ended the parse of the notification.
    std::optional<std::string> failure;
};

// Parses the packets of one notification; nothing is carried over between notifications.
// Packets of a wrong checksum, packets cut short and PACKAGE_4_CHA packets (not supported)
// are dropped and the parse goes on; a notification of fewer than 8 bytes gives nothing.
// Through the hub (`isBridge`), the hub's value order is turned into the plates' one: channel 1
// is the sum of values 5–8 (or value 2 of a two-channel packet), channel 2 that of values 1–4
// (or value 1), and the load cells are values 5–8 then 1–4.
BridgeDataParse parseBridgePackets(std::span<const std::uint8_t> notification, bool isBridge);

// The sample of one packet's forces (given in packet order), as the table above places them;
// none for PACKAGE_4_CHA. `values` holds forceValueCount(type) numbers.
std::optional<ForceSample> bridgeSample(PackageType type, std::span<const float> values,
                                        bool isBridge);

// The packet of the kind carrying these forces (forceValueCount(type) of them), with its
// checksum: what the hub sends.
std::vector<std::uint8_t> makeBridgePacket(PackageType type, std::span<const float> values);

}  // namespace vg
