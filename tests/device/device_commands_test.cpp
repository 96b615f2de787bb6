/*
 * Checks both directions of the device's byte protocol: the three-byte commands built for sending,
 * and the five-byte metadata reply read back. Input that does not fit must throw, an ArgumentError
 * for a bad command argument and a FormatError for a bad reply, with the exact message text.
 */
#include "device/device_commands.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "device/stadex_meta_data.h"

namespace vg {
namespace {

TEST(DeviceCommandsTest, FixedCommands) {
    // Start and stop share the first byte, 13; the second byte tells them apart.
    EXPECT_EQ(DeviceCommands::startLogging(), (DeviceCommand{13, 1, 0}));
    EXPECT_EQ(DeviceCommands::stopLogging(), (DeviceCommand{13, 0, 0}));
    EXPECT_EQ(DeviceCommands::requestMetadata(), (DeviceCommand{10, 0, 0}));
    EXPECT_EQ(DeviceCommands::getAllAdcGains(), (DeviceCommand{12, 0, 0}));
    EXPECT_EQ(DeviceCommands::setSampleRateIdle(), (DeviceCommand{1, 1, 0}));
}

TEST(DeviceCommandsTest, SetAdcGainSendsTheGainHighByteFirst) {
    // The first byte is 5 plus the channel, so channel 2 gives 7. The gain 4660 is 0x1234 and
    // splits into 0x12 and 0x34.
    EXPECT_EQ(DeviceCommands::setAdcGain(2, 4660), (DeviceCommand{7, 0x12, 0x34}));
    EXPECT_EQ(DeviceCommands::setAdcGain(0, 0), (DeviceCommand{5, 0, 0}));
    EXPECT_EQ(DeviceCommands::setAdcGain(3, 65535), (DeviceCommand{8, 0xFF, 0xFF}));
    EXPECT_EQ(DeviceCommands::setAdcGain(1, 256), (DeviceCommand{6, 1, 0}));
}

TEST(DeviceCommandsTest, SetAdcGainRejectsWhatItCannotSend) {
    struct Case {
        int channel;
        int gain;
        const char* message;
    };
    // The rows sit just outside the limits: channels run from 0 to 3 and gains from 0 to 65535,
    // the most two bytes can hold.
    for (const Case& c : {Case{4, 100, "Invalid channel: 4"}, Case{-1, 100, "Invalid channel: -1"},
                          Case{0, 65536, "Invalid gain: 65536"}, Case{0, -1, "Invalid gain: -1"}}) {
        try {
            DeviceCommands::setAdcGain(c.channel, c.gain);
            // Reached when nothing was thrown; without it an accepted argument would pass the test
            // unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const ArgumentError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(StadexMetaDataTest, FromBytes) {
    // Three version bytes, then the second-plate flag, then the chip: 1 for CS5530, 0 for ADS1220.
    const std::vector<std::uint8_t> dual = {1, 4, 2, 1, 1};
    const StadexMetaData a = StadexMetaData::fromBytes(dual);
    EXPECT_EQ(a.firmwareVersion, DeviceFirmwareVersion(1, 4, 2));
    EXPECT_FALSE(a.firmwareVersion.isInvalid());
    EXPECT_TRUE(a.anotherConnected);
    EXPECT_EQ(a.adcType, ADCType::CS5530);
    EXPECT_EQ(a.toString(),
              "StadexMetaData: 1.4.2, anotherConnected: true, adcType: ADCType.CS5530");

    // Only 1 means a second plate.
    const std::vector<std::uint8_t> single = {1, 4, 2, 2, 0};
    const StadexMetaData b = StadexMetaData::fromBytes(single);
    EXPECT_EQ(b.firmwareVersion, DeviceFirmwareVersion(1, 4, 2));
    EXPECT_FALSE(b.anotherConnected);
    EXPECT_EQ(b.adcType, ADCType::ADS1220);
}

TEST(StadexMetaDataTest, FromBytesRejectsMalformedReplies) {
    // The lengths 0, 4 and 6 miss the required five bytes; the last two replies have the right
    // length but a chip byte other than 0 or 1.
    const std::vector<std::vector<std::uint8_t>> replies = {
        {}, {1, 4, 2, 1}, {1, 4, 2, 1, 1, 0}, {1, 4, 2, 1, 2}, {1, 4, 2, 1, 255}};
    for (const auto& reply : replies) {
        try {
            StadexMetaData::fromBytes(reply);
            ADD_FAILURE() << "accepted " << reply.size() << " bytes";
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "Invalid metadata bytes");
        }
    }
}

}  // namespace
}  // namespace vg
