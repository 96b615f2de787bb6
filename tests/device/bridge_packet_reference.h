#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The wireless hub's packets as the tests build and read them, written apart from the
// application's parser: start byte 13, kind, one unused byte, little-endian floats, and the
// sum of all bytes before the last as its last byte.
namespace vg::test {

inline std::size_t referenceValueCount(std::uint8_t kind) {
    static constexpr std::size_t counts[] = {1, 2, 4, 8};
    return kind < 4 ? counts[kind] : 0;
}

inline std::size_t referencePacketSize(std::uint8_t kind) {
    return 3 + 4 * referenceValueCount(kind) + 1;
}

inline std::vector<std::uint8_t> referencePacket(std::uint8_t kind, std::span<const float> values,
                                                 std::uint8_t unused = 0) {
    std::vector<std::uint8_t> packet{13, kind, unused};
    for (float value : values) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            packet.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    unsigned sum = 0;
    for (std::uint8_t b : packet)
        sum += b;
    packet.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    return packet;
}

// The forces of the packet that starts at `at`, when one of kind 0–3 starts there, fits and
// has its sum right.
inline std::optional<std::vector<float>> referenceRead(std::span<const std::uint8_t> bytes,
                                                       std::size_t at) {
    if (at + 1 >= bytes.size() || bytes[at] != 13 || bytes[at + 1] > 3)
        return std::nullopt;
    const std::size_t size = referencePacketSize(bytes[at + 1]);
    if (at + size > bytes.size())
        return std::nullopt;
    unsigned sum = 0;
    for (std::size_t i = at; i < at + size - 1; ++i)
        sum += bytes[i];
    if ((sum & 0xFF) != bytes[at + size - 1])
        return std::nullopt;
    std::vector<float> values;
    for (std::size_t i = 0; i < referenceValueCount(bytes[at + 1]); ++i) {
        std::uint32_t bits = 0;
        for (int b = 0; b < 4; ++b)
            bits |= static_cast<std::uint32_t>(bytes[at + 3 + 4 * i + b]) << (8 * b);
        values.push_back(std::bit_cast<float>(bits));
    }
    return values;
}

}  // namespace vg::test
