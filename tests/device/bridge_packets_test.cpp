// The wireless hub's sample packets: one notification parsed by itself, into samples placed
// by the hub's value order.
#include "device/ble/bridge_packets.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "bridge_packet_reference.h"

namespace vg {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Puts the parts end to end in the order given, to stand for a single notification that carries
// several packets or stray bytes.
Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Searching backwards from position 0 can only match at the start of a line, so this is a prefix
// test. Expectations can leave out the rest of a log line.
bool logged(const BridgeDataParse& parse, const std::string& start) {
    for (const std::string& line : parse.log) {
        if (line.rfind(start, 0) == 0)
            return true;
    }
    return false;
}

// The bytes 0, 0, 128, 63 are 0x3F800000 in little-endian order, which is 1.0f, and the checksum
// is 13 + 128 + 63 = 204. The channels the packet doesn't carry must be absent, not zero.
TEST(BridgePackets, OneChannelPacketOfThePart) {
    const BridgeDataParse parse = parseBridgePackets(Bytes{13, 0, 0, 0, 0, 128, 63, 204}, true);
    ASSERT_EQ(parse.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(parse.samples[0].forceChan1().newtons(), 1.0);
    EXPECT_FALSE(parse.samples[0].forceChan2().has_value());
    EXPECT_FALSE(parse.samples[0].loadCellValues().has_value());
    EXPECT_FALSE(parse.failure);
}

// The packet holds 100.0 (0x42C80000) and then -2.5 (0xC0200000). Its bytes add up to 504, and 504
// - 256 = 248 is the last one. The same bytes are parsed both ways, so only the hub flag can swap
// the channels.
TEST(BridgePackets, TwoChannelPacketIsReversedThroughTheHub) {
    const Bytes packet{13, 1, 0, 0, 0, 200, 66, 0, 0, 32, 192, 248};
    struct Case {
        bool isBridge;
        double channel1;
        double channel2;
    };
    for (const Case& c : {Case{true, -2.5, 100.0}, Case{false, 100.0, -2.5}}) {
        const BridgeDataParse parse = parseBridgePackets(packet, c.isBridge);
        ASSERT_EQ(parse.samples.size(), 1u) << c.isBridge;
        EXPECT_DOUBLE_EQ(parse.samples[0].forceChan1().newtons(), c.channel1);
        EXPECT_DOUBLE_EQ(parse.samples[0].forceChan2()->newtons(), c.channel2);
    }
}

// Through the hub the two halves trade places, but the four cells within each half keep their
// order; it isn't a full reversal. Each channel's force is the sum of its half: 1.5 + 2.25 + 3 + 4
// = 10.75 and 10 + 20.5 + 30 + 40 = 100.5.
TEST(BridgePackets, EightChannelPacketPutsTheSecondHalfFirstThroughTheHub) {
    const std::array<float, 8> values{1.5f, 2.25f, 3.0f, 4.0f, 10.0f, 20.5f, 30.0f, 40.0f};
    const Bytes packet = test::referencePacket(3, values);
    ASSERT_EQ(packet.size(), 36u);

    const BridgeDataParse hub = parseBridgePackets(packet, true);
    ASSERT_EQ(hub.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(hub.samples[0].forceChan1().newtons(), 100.5);
    EXPECT_DOUBLE_EQ(hub.samples[0].forceChan2()->newtons(), 10.75);
    const std::vector<double> hubCells{10.0, 20.5, 30.0, 40.0, 1.5, 2.25, 3.0, 4.0};
    const LoadCells cells = *hub.samples[0].loadCellValues();
    EXPECT_EQ(std::vector<double>(cells.values().begin(), cells.values().end()), hubCells);

    const BridgeDataParse direct = parseBridgePackets(packet, false);
    ASSERT_EQ(direct.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(direct.samples[0].forceChan1().newtons(), 10.75);
    EXPECT_DOUBLE_EQ(direct.samples[0].forceChan2()->newtons(), 100.5);
    EXPECT_DOUBLE_EQ((*direct.samples[0].loadCellValues())[0], 1.5);
}

// The stray bytes hold no 13, so the parser can skip them to reach the first start byte. The
// second packet must then be found right where the first one ends.
TEST(BridgePackets, PacketsBackToBackAndStrayBytesBefore) {
    const std::array<float, 1> first{5.0f};
    const std::array<float, 2> second{6.0f, 7.0f};
    const BridgeDataParse parse = parseBridgePackets(
        joined({Bytes{1, 2, 3}, test::referencePacket(0, first), test::referencePacket(1, second)}),
        false);
    ASSERT_EQ(parse.samples.size(), 2u);
    EXPECT_DOUBLE_EQ(parse.samples[0].forceChan1().newtons(), 5.0);
    EXPECT_DOUBLE_EQ(parse.samples[1].forceChan2()->newtons(), 7.0);
}

TEST(BridgePackets, ChecksumOneOffDropsOnlyThatPacket) {
    const std::array<float, 1> value{5.0f};
    Bytes bad = test::referencePacket(0, value);
    // The right sum for 5.0f is 13 + 160 + 64 = 237, so the packet now carries 238. The log line
    // names both, lists the packet without its checksum, and gives 16 as the length of the whole
    // notification, two packets of 8 bytes.
    bad.back() = static_cast<std::uint8_t>(bad.back() + 1);
    const BridgeDataParse parse = parseBridgePackets(
        joined({bad, test::referencePacket(0, std::array<float, 1>{9.0f})}), false);
    ASSERT_EQ(parse.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(parse.samples[0].forceChan1().newtons(), 9.0);
    EXPECT_TRUE(logged(parse,
                       "checksum error: [13, 0, 0, 0, 0, 160, 64] crc: 238 calc: 237 "
                       "arrayLen: 16"));
}

TEST(BridgePackets, ChecksumIsTheSumModulo256) {
    // 13 + 255 + 32 = 300, which the checksum byte carries as 44.
    const BridgeDataParse parse = parseBridgePackets(Bytes{13, 0, 0, 255, 32, 0, 0, 44}, false);
    ASSERT_EQ(parse.samples.size(), 1u);
    // The four value bytes form a subnormal number of about 1.2e-41, so the bits are compared: a
    // tolerance would also accept zero.
    EXPECT_EQ(
        std::bit_cast<std::uint32_t>(static_cast<float>(parse.samples[0].forceChan1().newtons())),
        0x20FFu);
}

// Two kinds of short input. Seven bytes are fewer than the smallest packet (3 + 4 + 1 = 8) and are
// dropped without a log line. Ten bytes of a twelve-byte packet are long enough to be looked at,
// so they are logged, but they don't count as a failure.
TEST(BridgePackets, ShortNotificationsGiveNothing) {
    const BridgeDataParse seven = parseBridgePackets(Bytes{13, 0, 0, 0, 0, 128, 63}, false);
    EXPECT_TRUE(seven.samples.empty());
    EXPECT_TRUE(seven.log.empty());

    const Bytes full{13, 1, 0, 0, 0, 200, 66, 0, 0, 32, 192, 248};
    const BridgeDataParse cut = parseBridgePackets(std::span(full).first(10), false);
    EXPECT_TRUE(cut.samples.empty());
    EXPECT_TRUE(logged(cut, "package too short: [13, 1, 0, 0, 0, 200, 66, 0, 0, 32]"));
    EXPECT_TRUE(logged(cut, "no progress"));
    EXPECT_FALSE(cut.failure);
}

TEST(BridgePackets, ShortPacketGivesWayToTheNextStartByte) {
    // The start of an eight-channel packet cut short, then a whole one-channel packet: too
    // short from the first start byte on, so the parse goes on from the next one.
    const Bytes cut{13, 3, 0, 0, 0};
    // Kind 3 needs 36 bytes and only 5 + 8 = 13 are there. The next start byte is at index 5,
    // where the whole packet begins.
    const BridgeDataParse parse = parseBridgePackets(
        joined({cut, test::referencePacket(0, std::array<float, 1>{3.0f})}), false);
    ASSERT_EQ(parse.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(parse.samples[0].forceChan1().newtons(), 3.0);
    EXPECT_TRUE(logged(parse, "package too short: "));
}

// With an unknown kind the packet's length is unknown too, and the parse stops: even the good
// packet behind it is lost. The same good packet parsed in a new call gives its sample, so no
// state carries over.
TEST(BridgePackets, UnknownKindEndsOnlyItsNotification) {
    const Bytes good = test::referencePacket(0, std::array<float, 1>{2.0f});
    const BridgeDataParse broken =
        parseBridgePackets(joined({Bytes{13, 4, 0, 0, 0, 0, 0, 0}, good}), false);
    EXPECT_TRUE(broken.samples.empty());
    EXPECT_EQ(broken.failure, "Unknown package type: 4");

    const BridgeDataParse next = parseBridgePackets(good, false);
    EXPECT_EQ(next.samples.size(), 1u);
    EXPECT_FALSE(next.failure);
}

TEST(BridgePackets, FourChannelPacketsAreNotSupported) {
    const std::array<float, 4> values{1, 2, 3, 4};
    // The packet is whole, 3 + 16 + 1 = 20 bytes with a right checksum, so its kind alone is why
    // no sample comes out.
    const BridgeDataParse parse = parseBridgePackets(test::referencePacket(2, values), true);
    EXPECT_TRUE(parse.samples.empty());
    EXPECT_TRUE(logged(parse, "Unsupported package type: PACKAGE_4_CHA"));
}

TEST(BridgePackets, NoStartByte) {
    // Twelve bytes of value 7, more than the smallest packet, so it is the missing start byte that
    // ends the parse and not the length.
    const BridgeDataParse parse = parseBridgePackets(Bytes(12, 7), false);
    EXPECT_TRUE(parse.samples.empty());
    EXPECT_TRUE(logged(parse, "no newline found"));
    // A start byte in the last position ends the parse too.
    Bytes last(11, 7);
    // At index 11 of 12 the start byte has no kind byte after it, and looking for one would read
    // past the end.
    last.push_back(13);
    EXPECT_TRUE(parseBridgePackets(last, false).samples.empty());
}

// The expected bytes come from the separate test reference, so a mistake shared by the
// application's builder and parser would still show. The four-channel kind is included: it can be
// built even though the parser gives no samples for it.
TEST(BridgePackets, BuilderMakesWhatTheParserReads) {
    const std::array<float, 8> values{1, 2, 3, 4, 5, 6, 7, 8};
    for (PackageType type : {PackageType::PACKAGE_1_CHA, PackageType::PACKAGE_2_CHA,
                             PackageType::PACKAGE_4_CHA, PackageType::PACKAGE_8_CHA}) {
        const auto count = forceValueCount(type);
        const Bytes packet = makeBridgePacket(type, std::span(values).first(count));
        EXPECT_EQ(packet.size(), packetSize(type));
        EXPECT_EQ(packet, test::referencePacket(static_cast<std::uint8_t>(type),
                                                std::span(values).first(count)))
            << name(type);
    }
}

}  // namespace
}  // namespace vg
