// The cable device's Bluetooth sample lines: one notification parsed by itself.
#include "device/ble/cable_lines.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>

#include "device/data_parser_extension.h"
#include "device/force_conversions.h"

namespace vg {
namespace {

// Copies the text's characters one for one into a byte vector, so a notification can be written as
// a literal; empty text gives an empty vector.
std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// 18 characters and the line feed at index 18.
const std::string kLine = "00001234 -0012345\r\n";

TEST(CableLines, LinesOfTheRightShape) {
    struct Case {
        const char* what;
        std::string notification;
        std::size_t lines;
    };
    // The "two blanks" and "no blank" rows also have their line feed at index 18, so the number of
    // blanks alone rejects them. In the short-line row the index counts from each line's own
    // start: "12 34" is dropped and the line after it still counts.
    const std::vector<Case> cases = {
        {"line feed at index 18, one blank", kLine, 1},
        {"line feed at index 12", "0001 +001234\n", 0},
        {"two lines", kLine + kLine, 2},
        {"a partial tail is dropped", kLine + "00001300 -00", 1},
        {"two blanks", "0001234  -0012345\r\n", 0},
        {"no blank", "000012345-0012345\r\n", 0},
        {"a short line before a good one", "12 34\n" + kLine, 1},
        {"nothing but a line feed", "\n", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cutCableLines(bytes(c.notification)).size(), c.lines) << c.what;

    // The cut falls at the blank and drops it; the second part keeps its "\r\n".
    const auto parts = cutCableLines(bytes(kLine));
    EXPECT_EQ(parts[0][0], "00001234");
    EXPECT_EQ(parts[0][1], "-0012345\r\n");
}

class CableLinesIntoContainer : public testing::Test {
  protected:
    // Delivers what the container has posted while it still exists: this body runs before the
    // member is destroyed.
    ~CableLinesIntoContainer() override { QCoreApplication::sendPostedEvents(); }

    std::shared_ptr<Device> device(DeviceType type) {
        auto device = std::make_shared<Device>();
        device->deviceType = type;
        return device;
    }

    ForceDataContainer container;
};

TEST_F(CableLinesIntoContainer, CableLinesGiveOneChannelPulls) {
    const auto cable = device(DeviceType::cable);
    const SampleLineParse parse =
        DataParserExtension::parseBleData1And2Channel(container, bytes(kLine + kLine), cable);
    EXPECT_EQ(parse.samples, 2u);
    ASSERT_EQ(container.last10Samples().size(), 2u);
    const ForceSample& sample = container.last10Samples().back();
    // The cable reads a pull as negative counts.
    EXPECT_DOUBLE_EQ(sample.forceChan1().newtons(),
                     -ForceConversions::rawAdcToNewton(DeviceType::cable, -12345));
    // The force comes from the second column, and channel 2 stays empty although the line has two
    // columns.
    EXPECT_FALSE(sample.forceChan2().has_value());
}

TEST_F(CableLinesIntoContainer, OtherDevicesGiveTwoChannels) {
    const auto groin = device(DeviceType::groin);
    DataParserExtension::parseBleData1And2Channel(container, bytes("+0001000 -0002000\r\n"), groin);
    ASSERT_EQ(container.last10Samples().size(), 1u);
    const ForceSample& sample = container.last10Samples().back();
    // Here each column feeds its own channel, the first to channel 1 and the second to channel 2,
    // and the signs are kept.
    EXPECT_DOUBLE_EQ(sample.forceChan1().newtons(),
                     ForceConversions::rawAdcToNewton(DeviceType::groin, 1000));
    EXPECT_DOUBLE_EQ(sample.forceChan2()->newtons(),
                     ForceConversions::rawAdcToNewton(DeviceType::groin, -2000));
}

TEST_F(CableLinesIntoContainer, ALineThatIsNoNumberLosesOnlyItself) {
    const auto cable = device(DeviceType::cable);
    // The bad line has the shape of kLine, eight characters, a blank and eight more, so the '#'
    // alone sets it apart. It costs one error, and the line after it still becomes a sample.
    const SampleLineParse parse = DataParserExtension::parseBleData1And2Channel(
        container, bytes("0000#234 -0012345\r\n" + kLine), cable);
    EXPECT_EQ(parse.samples, 1u);
    EXPECT_EQ(parse.errors.size(), 1u);
    EXPECT_EQ(container.last10Samples().size(), 1u);
}

}  // namespace
}  // namespace vg
