/*
 * Cuts a hub notification into force samples, and builds such packets for the opposite direction.
 * parseBridgePackets() runs a NotificationParse, whose run() repeats step() over the unread rest:
 * find a start byte, read the kind, check length and checksum, then hand the forces through
 * accept() to bridgeSample(). A step that finishes a packet moves `begin_` past it, and run()
 * catches one that could not move on. Packet sizes and value counts derive from the numeric values
 * of PackageType, so the order of its enumerators is part of the packet format.
 */
#include "device/ble/bridge_packets.h"

#include <algorithm>
#include <array>
#include <bit>

#include "core/enum_texts.h"
#include "device/byte_text.h"

namespace vg {
namespace {

// The size of the smallest packet, 3 + 4 + 1 bytes; a shorter rest cannot hold a whole one.
constexpr std::size_t kMinimumParseLength = 8;
constexpr std::size_t kHeaderLength = 3;
constexpr std::size_t kMaxValues = 8;

constexpr auto kPackageTypes = enumTexts<PackageType>({
    {PackageType::PACKAGE_1_CHA, "PACKAGE_1_CHA"},
    {PackageType::PACKAGE_2_CHA, "PACKAGE_2_CHA"},
    {PackageType::PACKAGE_4_CHA, "PACKAGE_4_CHA"},
    {PackageType::PACKAGE_8_CHA, "PACKAGE_8_CHA"},
});
static_assert(kPackageTypes.coversEnumerators());

// The byte is unsigned, so the upper bound is the one check needed before the cast. It relies on
// the enumerators running from 0 to 3 without gaps.
std::optional<PackageType> packageTypeOf(std::uint8_t kind) {
    if (kind > static_cast<std::uint8_t>(PackageType::PACKAGE_8_CHA))
        return std::nullopt;
    return static_cast<PackageType>(kind);
}

// Put together by shifts, so the result does not depend on the host's byte order or on alignment:
// 00 00 80 3F gives 0x3F800000, which is 1.0.
float readFloatLE(const std::uint8_t* bytes) {
    const std::uint32_t bits =
        static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
        (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return std::bit_cast<float>(bits);
}

void writeFloatLE(float value, std::vector<std::uint8_t>& out) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

std::uint8_t checksumOf(std::span<const std::uint8_t> bytes) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    return static_cast<std::uint8_t>(sum % 256);
}

double sumOf(std::span<const float> values) {
    double sum = 0.0;
    for (float v : values)
        sum += static_cast<double>(v);
    return sum;
}

// The parse state of one notification: the bytes not consumed yet start at `begin`.
class NotificationParse {
  public:
    NotificationParse(std::span<const std::uint8_t> bytes, bool isBridge)
        : bytes_(bytes), isBridge_(isBridge) {}

    BridgeDataParse run() {
        std::optional<std::size_t> previousLength;
        for (;;) {
            const std::size_t length = bytes_.size() - begin_;
            if (length < kMinimumParseLength)
                break;
            // A packet cut short with no later start byte leaves `begin_` where it was. The same
            // length twice in a row shows this and ends a loop that would otherwise never stop.
            if (previousLength == length) {
                result_.log.emplace_back("no progress");
                break;
            }
            previousLength = length;
            if (!step())
                break;
        }
        // The samples are moved out of the member, so an instance serves for one run.
        return std::move(result_);
    }

  private:
    std::span<const std::uint8_t> rest() const { return bytes_.subspan(begin_); }

    // One pass over the rest; false ends the notification's parse.
    bool step() {
        const auto rest = this->rest();
        const auto start = std::find(rest.begin(), rest.end(), bridgePacketStartByte);
        if (start == rest.end()) {
            result_.log.emplace_back("no newline found");
            return false;
        }
        const auto startIndex = static_cast<std::size_t>(start - rest.begin());
        // The start byte is the last byte, so there is no kind to read.
        if (startIndex + 1 >= rest.size())
            return false;
        const std::uint8_t kind = rest[startIndex + 1];
        const std::optional<PackageType> type = packageTypeOf(kind);
        if (!type) {
            result_.failure = "Unknown package type: " + std::to_string(kind);
            return false;
        }
        const std::size_t size = packetSize(*type);
        // The packet claims more bytes than are left. The parse resumes at the next start byte,
        // which may lie inside the cut packet, because a shorter packet can still follow there.
        if (rest.size() - startIndex < size) {
            result_.log.push_back("package too short: " + byteListText(rest));
            const auto next = std::find(start + 1, rest.end(), bridgePacketStartByte);
            if (next != rest.end())
                begin_ += static_cast<std::size_t>(next - rest.begin());
            return true;
        }
        const auto packet = rest.subspan(startIndex, size);
        // The sum covers everything except the last byte, which holds the expected value.
        const std::uint8_t sum = checksumOf(packet.first(size - 1));
        if (sum != packet[size - 1]) {
            result_.log.push_back("checksum error: " + byteListText(packet.first(size - 1)) +
                                  " crc: " + std::to_string(packet[size - 1]) +
                                  " calc: " + std::to_string(sum) +
                                  " arrayLen: " + std::to_string(rest.size()));
        } else {
            accept(*type, packet);
        }
        // Skips the stray bytes before the packet and the packet itself, also after a wrong
        // checksum: with a start index of 2 and a size of 12, `begin_` moves on by 14.
        begin_ += startIndex + size;
        return true;
    }

    void accept(PackageType type, std::span<const std::uint8_t> packet) {
        std::array<float, kMaxValues> values{};
        const std::size_t count = forceValueCount(type);
        for (std::size_t i = 0; i < count; ++i)
            values[i] = readFloatLE(packet.data() + kHeaderLength + 4 * i);
        // Empty for PACKAGE_4_CHA, which is logged while the parse continues with the next packet.
        if (auto sample =
                bridgeSample(type, std::span<const float>(values.data(), count), isBridge_)) {
            result_.samples.push_back(*sample);
        } else {
            result_.log.push_back("Unsupported package type: " + name(type));
        }
    }

    std::span<const std::uint8_t> bytes_;
    bool isBridge_;
    std::size_t begin_ = 0;
    BridgeDataParse result_;
};

}  // namespace

std::string name(PackageType type) {
    return kPackageTypes.string(type);
}

std::size_t forceValueCount(PackageType type) {
    // The kinds 0, 1, 2 and 3 give 1, 2, 4 and 8.
    return std::size_t{1} << static_cast<unsigned>(type);
}

std::size_t packetSize(PackageType type) {
    return kHeaderLength + 4 * forceValueCount(type) + 1;
}

BridgeDataParse parseBridgePackets(std::span<const std::uint8_t> notification, bool isBridge) {
    return NotificationParse(notification, isBridge).run();
}

std::optional<ForceSample> bridgeSample(PackageType type, std::span<const float> values,
                                        bool isBridge) {
    // The indexing below is unchecked and trusts the caller to pass forceValueCount(type) values.
    // The eight-value kind leaves the switch and is handled after it.
    switch (type) {
        case PackageType::PACKAGE_1_CHA:
            return ForceSample(values[0]);
        case PackageType::PACKAGE_2_CHA:
            return isBridge ? ForceSample(values[1], static_cast<double>(values[0]))
                            : ForceSample(values[0], static_cast<double>(values[1]));
        case PackageType::PACKAGE_4_CHA:
            return std::nullopt;
        case PackageType::PACKAGE_8_CHA:
            break;
    }
    const auto first = values.first(4);
    const auto second = values.subspan(4, 4);
    // With the values 1 to 8 through the hub, channel 1 is 5+6+7+8 = 26, channel 2 is 1+2+3+4 =
    // 10, and the cells read 5, 6, 7, 8, 1, 2, 3, 4. Without the hub the halves stay in packet
    // order.
    const auto channel1Cells = isBridge ? second : first;
    const auto channel2Cells = isBridge ? first : second;
    std::array<double, kMaxValues> cells{};
    std::copy(channel1Cells.begin(), channel1Cells.end(), cells.begin());
    std::copy(channel2Cells.begin(), channel2Cells.end(), cells.begin() + 4);
    return ForceSample(sumOf(channel1Cells), sumOf(channel2Cells), LoadCells(cells));
}

std::vector<std::uint8_t> makeBridgePacket(PackageType type, std::span<const float> values) {
    std::vector<std::uint8_t> packet{bridgePacketStartByte, static_cast<std::uint8_t>(type), 0};
    const std::size_t count = forceValueCount(type);
    // Missing values are sent as zero and surplus ones ignored, so the packet has the size its
    // kind demands.
    for (std::size_t i = 0; i < count; ++i)
        writeFloatLE(i < values.size() ? values[i] : 0.0f, packet);
    // The sum is taken before the byte is appended, so it covers exactly the bytes in front of it.
    packet.push_back(checksumOf(packet));
    return packet;
}

}  // namespace vg
