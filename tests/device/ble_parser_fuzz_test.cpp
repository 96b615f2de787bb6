// Damaged notifications of the wireless hub and the cable device, as a noisy radio link could
// deliver them: mutated, truncated and joined packets, every kind byte, a start byte last.
// Run under the sanitizers, this shows that neither parser reads out of bounds or loops for
// ever, and that every sample of the hub's parser comes from a packet whose sum holds (the
// test's own reference reader decides). The seed is fixed; VG_FUZZ_ITERATIONS sets the number
// of cases (20,000 by default, so the suite stays quick; long runs carry the "fuzz"
// label).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bridge_packet_reference.h"
#include "device/ble/bridge_packets.h"
#include "device/ble/cable_lines.h"
#include "support/fuzz_mutator.h"

namespace vg {
namespace {

using Bytes = std::vector<std::uint8_t>;

int iterations(int byDefault) {
    if (const char* text = std::getenv("VG_FUZZ_ITERATIONS")) {
        const int value = std::atoi(text);
        if (value > 0)
            return value;
    }
    return byDefault;
}

Bytes toBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string toText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

bool sameValue(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

bool sameSample(const ForceSample& a, const ForceSample& b) {
    if (!sameValue(a.forceChan1().newtons(), b.forceChan1().newtons()))
        return false;
    if (a.forceChan2().has_value() != b.forceChan2().has_value())
        return false;
    if (a.forceChan2() && !sameValue(a.forceChan2()->newtons(), b.forceChan2()->newtons()))
        return false;
    if (a.loadCellValues().has_value() != b.loadCellValues().has_value())
        return false;
    if (!a.loadCellValues())
        return true;
    const LoadCells cellsA = *a.loadCellValues();
    const LoadCells cellsB = *b.loadCellValues();
    const auto x = cellsA.values();
    const auto y = cellsB.values();
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!sameValue(x[i], y[i]))
            return false;
    }
    return true;
}

// A packet of the kind with forces of every sort: small, large, negative, or any bit pattern.
Bytes randomPacket(test::FuzzMutator& random, std::uint8_t kind) {
    std::vector<float> values;
    for (std::size_t i = 0; i < test::referenceValueCount(kind); ++i) {
        switch (random.below(3)) {
            case 0:
                values.push_back(static_cast<float>(random.below(4000)) - 2000.0f);
                break;
            case 1:
                values.push_back(static_cast<float>(random.below(100)) / 7.0f);
                break;
            default:
                values.push_back(std::bit_cast<float>(
                    static_cast<std::uint32_t>(random.below(65536) << 16 | random.below(65536))));
                break;
        }
    }
    return test::referencePacket(kind, values, static_cast<std::uint8_t>(random.below(256)));
}

// Every sample must be read from a checksum-valid packet, later in the notification than the
// previous sample's packet and not overlapping it.
void expectSamplesFromValidPackets(const Bytes& notification, const BridgeDataParse& parse,
                                   bool isBridge) {
    std::size_t from = 0;
    for (const ForceSample& sample : parse.samples) {
        bool found = false;
        for (std::size_t at = from; at < notification.size(); ++at) {
            const auto values = test::referenceRead(notification, at);
            if (!values)
                continue;
            const auto kind = static_cast<PackageType>(notification[at + 1]);
            const auto expected = bridgeSample(kind, *values, isBridge);
            if (expected && sameSample(*expected, sample)) {
                from = at + test::referencePacketSize(notification[at + 1]);
                found = true;
                break;
            }
        }
        ASSERT_TRUE(found) << "a sample from no valid packet in "
                           << test::printable(toText(notification));
    }
}

TEST(BleParserFuzz, HubPacketsGiveOnlySamplesOfValidPackets) {
    // Start bytes, kind bytes and the bytes around them, more often than at random.
    const std::string alphabet("\x0d\x00\x01\x02\x03\x04\xff\x80\x3f", 9);
    test::FuzzMutator random(20240618);
    const int cases = iterations(20000);
    int withSamples = 0;
    int withFailure = 0;
    for (int i = 0; i < cases; ++i) {
        Bytes clean;
        std::size_t expectedSamples = 0;
        const std::size_t packets = 1 + random.below(4);
        for (std::size_t p = 0; p < packets; ++p) {
            const auto kind = static_cast<std::uint8_t>(random.below(4));
            const Bytes packet = randomPacket(random, kind);
            clean.insert(clean.end(), packet.begin(), packet.end());
            expectedSamples += kind == 2 ? 0 : 1;
        }
        const bool isBridge = random.below(2) == 0;

        // The clean join parses completely.
        const BridgeDataParse whole = parseBridgePackets(clean, isBridge);
        ASSERT_EQ(whole.samples.size(), expectedSamples) << test::printable(toText(clean));
        ASSERT_FALSE(whole.failure);
        expectSamplesFromValidPackets(clean, whole, isBridge);

        Bytes damaged;
        switch (random.below(5)) {
            case 0:
                damaged = toBytes(random.truncated(toText(clean)));
                break;
            case 1:
                damaged = toBytes(random.mutated(toText(clean), alphabet));
                break;
            case 2:
                // A kind byte of any value.
                damaged = clean;
                damaged[1] = static_cast<std::uint8_t>(random.below(256));
                break;
            case 3:
                damaged = toBytes(random.mutated(toText(clean), alphabet));
                damaged.push_back(13);
                break;
            default:
                damaged = toBytes(random.randomText(alphabet, 80));
                break;
        }
        const BridgeDataParse parse = parseBridgePackets(damaged, isBridge);
        expectSamplesFromValidPackets(damaged, parse, isBridge);
        if (parse.failure) {
            ASSERT_EQ(parse.failure->rfind("Unknown package type: ", 0), 0u);
        }
        withSamples += parse.samples.empty() ? 0 : 1;
        withFailure += parse.failure ? 1 : 0;
        if (HasFatalFailure())
            return;
    }
    // Both ways were taken often enough to mean something.
    EXPECT_GT(withSamples, cases / 20);
    EXPECT_GT(withFailure, cases / 100);
}

// The lines the reference finds: each run of 18 characters before a line feed (counted from
// the start or the previous line feed) with exactly one blank.
std::vector<std::string> referenceCableLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n')
            continue;
        const std::string line = text.substr(begin, i - begin);
        if (line.size() == 18 && std::count(line.begin(), line.end(), ' ') == 1)
            lines.push_back(line + "\n");
        begin = i + 1;
    }
    return lines;
}

TEST(BleParserFuzz, CableLinesMatchTheReference) {
    const std::string alphabet = "0123456789 +-\r\n";
    const std::string line = "00001234 -0012345\r\n";
    test::FuzzMutator random(20240619);
    const int cases = iterations(20000);
    int withLines = 0;
    for (int i = 0; i < cases; ++i) {
        std::string text;
        const std::size_t lines = random.below(5);
        for (std::size_t l = 0; l < lines; ++l)
            text += line;
        switch (random.below(4)) {
            case 0:
                text = random.truncated(text);
                break;
            case 1:
            case 2:
                text = random.mutated(text, alphabet);
                break;
            default:
                text = random.randomText(alphabet, 60);
                break;
        }
        const auto parts = cutCableLines(toBytes(text));
        const auto expected = referenceCableLines(text);
        ASSERT_EQ(parts.size(), expected.size()) << test::printable(text);
        for (std::size_t l = 0; l < parts.size(); ++l)
            ASSERT_EQ(parts[l][0] + " " + parts[l][1], expected[l]) << test::printable(text);
        withLines += parts.empty() ? 0 : 1;
    }
    EXPECT_GT(withLines, cases / 20);
}

}  // namespace
}  // namespace vg
