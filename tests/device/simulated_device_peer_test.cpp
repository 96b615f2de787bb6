// The simulated device is what the device-link tests believe about the devices, so its lines
// are checked against the line format the application parses.
#include "support/simulated_device_peer.h"

#include <gtest/gtest.h>

#include <set>

#include "device/force_conversions.h"
#include "support/manual_clock.h"
#include "support/simulated_serial_port.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::SimulatedDevicePeer;

constexpr DeviceCommand kSimulatedDevicePeerStart{13, 1, 0};

// The complete lines of the output: the text between two line feeds.
std::vector<std::string> completeLines(const std::vector<std::uint8_t>& bytes) {
    // A line counts only when a feed stands on both sides of it. "ab\ncd\r\nef" gives just "cd\r":
    // "ab" comes before the first feed, and "ef" may still be growing. Carriage returns stay in
    // the text, so the lengths compared below include them.
    std::vector<std::string> lines;
    const std::string text(bytes.begin(), bytes.end());
    std::size_t from = text.find('\n');
    while (from != std::string::npos) {
        const std::size_t to = text.find('\n', from + 1);
        if (to == std::string::npos)
            break;
        lines.push_back(text.substr(from + 1, to - from - 1));
        // The feed that closes this line opens the next, so n feeds give n - 1 lines. That is why
        // the rate test expects one complete line fewer than the peer has sent.
        from = to;
    }
    return lines;
}

// Splits at each single blank instead of skipping runs of them, so two blanks in a row leave an
// empty token between them. The spoiled-line test needs this to see a doubled blank as a third
// token.
std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t blank = line.find(' '); blank != std::string::npos;
         blank = line.find(' ', from)) {
        parts.push_back(line.substr(from, blank - from));
        from = blank + 1;
    }
    parts.push_back(line.substr(from));
    return parts;
}

class SimulatedDevicePeerTest : public testing::Test {
  protected:
    // Streams for `duration` and returns the complete lines.
    std::vector<std::string> stream(SimulatedDevicePeer& peer, std::chrono::milliseconds duration) {
        // Loads, gains and the rate must be set on the peer before this call, because the clock
        // advances here and the lines are taken with it.
        peer.receive(kSimulatedDevicePeerStart);
        clock.advance(duration);
        return completeLines(peer.take(peer.waiting()));
    }

    test::ManualClock clock;
};

TEST_F(SimulatedDevicePeerTest, LinesHaveTheLengthsAndTokensOfEachDevice) {
    struct Case {
        SimulatedDevicePeer::Profile profile;
        std::size_t length;
        std::size_t tokenCount;
    };
    // The plate lengths follow from fixed columns: 9 characters for the first token, 36 for the
    // four cells of a plate and 1 for the carriage return. That is 9 + 36 + 1 = 46 for one plate
    // and 9 + 36 + 36 + 1 = 82 for two.
    const std::vector<Case> cases = {
        {SimulatedDevicePeer::cable(), 18, 2},
        {SimulatedDevicePeer::groin(), 18, 2},
        {SimulatedDevicePeer::nordic(), 18, 2},
        {SimulatedDevicePeer::plate(ADCType::CS5530, false), 46, 5},
        {SimulatedDevicePeer::plate(ADCType::ADS1220, true), 82, 9},
    };
    for (const Case& c : cases) {
        SimulatedDevicePeer peer(clock, c.profile);
        peer.setLoad(400.0, 300.0);
        const auto lines = stream(peer, 1s);
        // Without this a peer that sent nothing would pass, because the loop below would have no
        // line to check.
        ASSERT_GT(lines.size(), 10u);
        for (const std::string& line : lines) {
            ASSERT_EQ(line.size(), c.length) << line;
            ASSERT_EQ(line.back(), '\r');
            const auto parts = tokens(line);
            ASSERT_EQ(parts.size(), c.tokenCount) << line;
            for (const std::string& part : parts) {
                // stod throws on an empty token and otherwise reports how many characters it read.
                // One may be left over for the carriage return; "12x45" would read 2 of 5 and
                // fail.
                std::size_t used = 0;
                std::stod(part, &used);
                EXPECT_GE(used, part.size() - 1) << part;  // all but a closing carriage return
            }
        }
    }
}

TEST_F(SimulatedDevicePeerTest, StreamsAtTheRateItWasSet) {
    struct Case {
        SimulatedDevicePeer::Profile profile;
        std::uint8_t code;
        double perSecond;
    };
    const std::vector<Case> cases = {
        {SimulatedDevicePeer::plate(ADCType::CS5530), 10, 960},
        {SimulatedDevicePeer::plate(ADCType::CS5530), 1, 60},
        {SimulatedDevicePeer::cable(), 6, 988.4},
        {SimulatedDevicePeer::cable(), 2, 88.77},
    };
    for (const Case& c : cases) {
        SimulatedDevicePeer peer(clock, c.profile);
        peer.receive(DeviceCommand{1, c.code, 0});
        const auto lines = stream(peer, 10s);
        // The span of 10 s makes a tolerance of one line tight: 88.77 per second must give 887 or
        // 888 lines, so a rate of 88 or 89 would fail.
        EXPECT_NEAR(static_cast<double>(peer.linesSent()), c.perSecond * 10, 1.0);
        EXPECT_EQ(lines.size() + 1, peer.linesSent());
    }
}

TEST_F(SimulatedDevicePeerTest, LoadsComeBackAsNewtonsWithALittleNoise) {
    SimulatedDevicePeer plate(clock, SimulatedDevicePeer::plate(ADCType::CS5530, true));
    plate.setLoad(800.0, 200.0);
    std::set<std::string> plateTwoCells;
    for (const std::string& line : stream(plate, 200ms)) {
        const auto parts = tokens(line);
        double first = 0;
        double second = 0;
        // Tokens 1 to 4 hold the cells of plate 1 and tokens 5 to 8 those of plate 2; token 0 is
        // no cell and is skipped. The load is spread over four cells, so it comes back only as
        // their sum.
        for (int k = 1; k <= 4; ++k) {
            first += ForceConversions::rawAdcToNewton(DeviceType::plate, std::stod(parts[k]));
            second += ForceConversions::rawAdcToNewton(DeviceType::plate, std::stod(parts[k + 4]));
        }
        EXPECT_NEAR(first, 800.0, 0.1);
        EXPECT_NEAR(second, 200.0, 0.1);
        plateTwoCells.insert(line.substr(45));
    }
    EXPECT_GT(plateTwoCells.size(), 1u);  // noise: plate 2 is alive

    // The cable's counts are negative under a pull.
    SimulatedDevicePeer cable(clock, SimulatedDevicePeer::cable());
    cable.setLoad(150.0);
    for (const std::string& line : stream(cable, 100ms))
        EXPECT_NEAR(
            -ForceConversions::rawAdcToNewton(DeviceType::cable, std::stod(tokens(line)[1])), 150.0,
            0.01);
}

TEST_F(SimulatedDevicePeerTest, GainsLoadsAndSensitivityScaleEachChannelsCounts) {
    SimulatedDevicePeer plate(clock, SimulatedDevicePeer::plate(ADCType::CS5530));
    // With the noise off the counts follow from load, sensitivity and gain alone, which allows a
    // tolerance of 0.01 N.
    plate.setNoiseCounts(0);
    plate.setChannelLoads({100.0, 50.0, 20.0, 10.0});
    plate.setSensitivity({0.8, 1.0, 1.25, 1.0});
    // A gain written to channel 4 scales it by gain / 32768.
    plate.receive(DeviceCommand{8, 0xC0, 0x00});  // 49152 = 1.5 × 32768
    const auto lines = stream(plate, 100ms);
    ASSERT_FALSE(lines.empty());
    // Load times sensitivity times gain: 100 × 0.8 = 80, 50 × 1.0 = 50, 20 × 1.25 = 25 and 10 ×
    // 1.0 × 1.5 = 15.
    const double newtons[] = {80.0, 50.0, 25.0, 15.0};
    for (const std::string& line : lines) {
        const auto parts = tokens(line);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(
                ForceConversions::rawAdcToNewton(DeviceType::plate, std::stod(parts[k + 1])),
                newtons[k], 0.01)
                << line;
    }
    EXPECT_EQ(plate.gains(), (std::vector<int>{32768, 32768, 32768, 49152}));

    // The smaller devices scale their channels the same way.
    SimulatedDevicePeer groin(clock, SimulatedDevicePeer::groin());
    groin.setNoiseCounts(0);
    groin.setLoad(100.0, 40.0);
    groin.receive(DeviceCommand{6, 0x40, 0x00});  // channel 2 at half gain
    for (const std::string& line : stream(groin, 50ms)) {
        const auto parts = tokens(line);
        EXPECT_NEAR(ForceConversions::rawAdcToNewton(DeviceType::groin, std::stod(parts[0])), 100.0,
                    0.01);
        EXPECT_NEAR(ForceConversions::rawAdcToNewton(DeviceType::groin, std::stod(parts[1])), 20.0,
                    0.01);
    }
}

TEST_F(SimulatedDevicePeerTest, TheIdleRateCommandSlowsEveryChipToItsIdleRate) {
    for (const auto& [adc, perSecond] :
         {std::pair{ADCType::CS5530, 60.0}, std::pair{ADCType::ADS1220, 20.0}}) {
        SimulatedDevicePeer peer(clock, SimulatedDevicePeer::plate(adc));
        // The peer is first set to a faster rate, so the idle rate found afterwards can come only
        // from the idle command.
        peer.receive(DeviceCommand{1, 10, 0});
        EXPECT_FALSE(peer.isAtIdleRate());
        peer.receive(DeviceCommands::setSampleRateIdle());
        EXPECT_TRUE(peer.isAtIdleRate());
        stream(peer, 10s);
        EXPECT_NEAR(static_cast<double>(peer.linesSent()), perSecond * 10, 1.0);
    }
}

TEST_F(SimulatedDevicePeerTest, AFrozenSecondPlateRepeatsItsCounts) {
    SimulatedDevicePeer plate(clock, SimulatedDevicePeer::plate(ADCType::CS5530, true));
    plate.freezeSecondPlate(true);
    std::set<std::string> plateOne;
    std::set<std::string> plateTwo;
    for (const std::string& line : stream(plate, 500ms)) {
        // Positions 9 to 44 hold plate 1's cells, and plate 2's run from 45 to the end. A set
        // keeps one copy of equal texts, so a size of 1 means that the cells never changed.
        plateOne.insert(line.substr(9, 36));
        plateTwo.insert(line.substr(45));
    }
    EXPECT_GT(plateOne.size(), 1u);
    EXPECT_EQ(plateTwo.size(), 1u);
}

TEST_F(SimulatedDevicePeerTest, SpoiledLines) {
    struct Case {
        SimulatedDevicePeer::LineFault fault;
        std::size_t length;
        std::size_t tokenCount;
        bool numeric;
    };
    // A sound cable line has 18 characters and two tokens. A doubled blank keeps the length but
    // adds an empty token, a '#' keeps both but is no number, and the short line lacks one
    // character.
    for (const Case& c : {Case{SimulatedDevicePeer::LineFault::doubleBlank, 18, 3, true},
                          Case{SimulatedDevicePeer::LineFault::notANumber, 18, 2, false},
                          Case{SimulatedDevicePeer::LineFault::shortLine, 17, 2, true}}) {
        SimulatedDevicePeer peer(clock, SimulatedDevicePeer::cable());
        peer.receive(kSimulatedDevicePeerStart);
        clock.advance(30ms);
        // The fault is set in the middle of the stream, so sound lines surround the spoiled one.
        // It is then complete in the output, and the peer is seen to return to sound lines.
        peer.spoilNextLine(c.fault);
        clock.advance(30ms);
        const auto lines = completeLines(peer.take(peer.waiting()));
        ASSERT_GE(lines.size(), 3u);
        std::size_t spoiled = 0;
        for (const std::string& line : lines) {
            if (line.size() == 18 && tokens(line).size() == 2 &&
                line.find('#') == std::string::npos)
                continue;
            ++spoiled;
            EXPECT_EQ(line.size(), c.length) << line;
            EXPECT_EQ(tokens(line).size(), c.tokenCount) << line;
            EXPECT_EQ(line.find('#') == std::string::npos, c.numeric) << line;
        }
        EXPECT_EQ(spoiled, 1u);
    }
}

TEST_F(SimulatedDevicePeerTest, ThePortFailsOnceTheDeviceIsUnplugged) {
    auto peer = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
    test::SimulatedSerialPort port("/dev/ttyUSB0", peer);
    port.open();
    port.nonblockingWrite(kSimulatedDevicePeerStart);
    clock.advance(100ms);
    peer->unplugAfter(10);  // in the middle of a line
    // Bytes sent before the cable came out can still be read, and the port fails only once they
    // are gone. Asking for 100 returns the 10 there are.
    EXPECT_EQ(port.inputWaiting(), 10u);
    EXPECT_EQ(port.nonblockingRead(100).size(), 10u);
    try {
        port.inputWaiting();
        ADD_FAILURE() << "read from an unplugged device";
    } catch (const SerialPortError& e) {
        EXPECT_EQ(e.kind(), SerialPortError::Kind::deviceDisconnected);
        EXPECT_NE(std::string(e.what()).find("device disconnected"), std::string::npos);
    }
    EXPECT_THROW(port.nonblockingWrite(kSimulatedDevicePeerStart), SerialPortError);

    port.close();
    EXPECT_THROW(port.open(), SerialPortError);
}

TEST_F(SimulatedDevicePeerTest, SilenceAndGarbage) {
    SimulatedDevicePeer peer(clock, SimulatedDevicePeer::plate());
    peer.setSilent(true);
    peer.receive(kSimulatedDevicePeerStart);
    peer.receive(DeviceCommand{10, 0, 0});
    clock.advance(1s);
    EXPECT_EQ(peer.waiting(), 0u);
    EXPECT_EQ(peer.commands().size(), 2u);  // heard, not answered

    peer.setSilent(false);
    const std::vector<std::uint8_t> garbage = {0xFF, 'x', 0};
    peer.injectGarbage(garbage);
    EXPECT_EQ(peer.take(10), garbage);
}

// The bootloader checks what it is sent, so that an upload it accepts is a correct one.
TEST_F(SimulatedDevicePeerTest, TheBootloaderChecksEveryPacketAndListensAtItsOwnRate) {
    SimulatedDevicePeer peer(clock, SimulatedDevicePeer::plate());
    // The 2 ms let the answer arrive before it is taken. An empty result means that none came.
    const auto send = [&](const std::vector<std::uint8_t>& bytes) {
        peer.receive(bytes);
        clock.advance(2ms);
        return peer.take(64);
    };
    const auto u32 = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    // The length in byte 4 must be set before the sum, which runs from byte 4 to the end and lands
    // in bytes 0 to 3, lowest first. An 8-byte COMMIT gives 8 + 3 = 11.
    const auto sealed = [&](std::vector<std::uint8_t> bytes) {
        bytes[4] = static_cast<std::uint8_t>(bytes.size());
        std::uint32_t sum = 0;
        for (std::size_t i = 4; i < bytes.size(); ++i)
            sum += bytes[i];
        u32(bytes, 0, sum);
        return bytes;
    };
    std::vector<std::uint8_t> init(36, 0);
    init[6] = 1;
    const std::string key = SimulatedDevicePeer::bootloaderKey;
    std::copy(key.begin(), key.end(), init.begin() + 8);
    // The words at 28 and 32 fit the image sent below: 2 bytes with a sum of 7 + 9 = 16. The
    // packet is sealed last, because its checksum covers these fields.
    u32(init, 24, 1);
    u32(init, 28, 2);
    u32(init, 32, 7 + 9);
    init = sealed(init);

    // The plate's bootloader listens at 115200 baud only.
    send({2, 0, 0});
    ASSERT_TRUE(peer.inBootloader());
    EXPECT_EQ(peer.bootloaderBaud(), 115200);
    // At the old line rate the packet arrives garbled: no answer comes, and its 36 bytes are
    // counted as such.
    EXPECT_TRUE(send(init).empty());
    EXPECT_EQ(peer.garbledBytes(), 36u);
    SerialPortConfig bootloader;
    bootloader.baudRate = 115200;
    peer.setLineSettings(bootloader);

    const auto reply = send(init);
    ASSERT_EQ(reply.size(), 8u);
    EXPECT_EQ(reply[7], 1);
    // A frame at the wrong offset, one with a bad checksum, a COMMIT before the image is whole.
    EXPECT_EQ(send(sealed({0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0, 7}))[7], 0);
    auto corrupt = sealed({0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 7});
    // Changing the data after sealing makes the true sum 13 + 2 + 8 = 23, while the packet still
    // states 22.
    corrupt[12] = 8;
    EXPECT_EQ(send(corrupt)[7], 0);
    EXPECT_EQ(send(sealed({0, 0, 0, 0, 0, 0, 3, 0}))[7], 0);
    EXPECT_FALSE(peer.imageCommitted());
    EXPECT_EQ(peer.bootloaderFaults().size(), 3u);

    // The refused packets left nothing in the image: the upload begins at offset 0, goes on at
    // offset 1, and the COMMIT passes now that both bytes are there.
    EXPECT_EQ(send(sealed({0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 7}))[7], 1);
    EXPECT_EQ(send(sealed({0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0, 9}))[7], 1);
    EXPECT_EQ(send(sealed({0, 0, 0, 0, 0, 0, 3, 0}))[7], 1);
    EXPECT_TRUE(peer.imageCommitted());
    EXPECT_EQ(peer.flashedImage(), (std::vector<std::uint8_t>{7, 9}));

    // A cable device ignores 2, 0, 0 and enters its loader with 11, 0, 0 at the line's rate.
    SimulatedDevicePeer cable(clock, SimulatedDevicePeer::cable());
    cable.receive(std::vector<std::uint8_t>{2, 0, 0});
    EXPECT_FALSE(cable.inBootloader());
    cable.receive(std::vector<std::uint8_t>{11, 0, 0});
    EXPECT_EQ(cable.bootloaderBaud(), 1'000'000);
}

}  // namespace
}  // namespace vg
