/*
 * Checks how the text a device sends turns into force samples, from single number tokens up to
 * whole lines. The token tests call the two decimal readers directly. The line tests go through
 * parse() of the fixture, which appends a chunk to a carry-over buffer and lets the parser move
 * complete lines from there into a container. Device, buffer and container persist across the
 * calls within one test, so a step that needs a fresh start resets them itself. The last test
 * calls the sample builders without any line cutting.
 */
#include "device/data_parser_extension.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "device/decimal_token.h"
#include "device/force_conversions.h"
#include "support/manual_clock.h"

namespace vg {
namespace {

// --- number tokens ---

TEST(DecimalTokenTest, ReadsEveryPaddingAsDecimal) {
    struct Case {
        const char* token;
        std::int64_t integer;
    };
    // Zero padding must not switch the base: "010" is 10 and not octal 8, and "000000008" is valid
    // although 8 is no octal digit. Surrounding blanks and the carriage return are ignored. The
    // last two cases are the limits of a 64-bit integer.
    for (const Case c : {Case{"0012345", 12345}, Case{"+0012345", 12345}, Case{"-0000001", -1},
                         Case{"0000000", 0}, Case{"+0000010", 10}, Case{"010", 10},
                         Case{"000000008", 8}, Case{"000000009", 9}, Case{"  42\r", 42},
                         Case{"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
                         Case{"9223372036854775807", std::numeric_limits<std::int64_t>::max()}}) {
        EXPECT_EQ(readDecimalInteger(c.token), c.integer) << c.token;
        // A double cannot hold every integer beyond 2^53, so the two limits are checked as
        // integers only.
        if (c.integer > -1'000'000'000 && c.integer < 1'000'000'000) {
            EXPECT_EQ(readDecimalNumber(c.token), static_cast<double>(c.integer)) << c.token;
        }
    }
    EXPECT_EQ(readDecimalNumber("+0012.5"), 12.5);
    EXPECT_EQ(readDecimalNumber("-1e3"), -1000.0);
    // Digits may be missing on one side of the decimal point, though not on both: "." is refused
    // further down.
    EXPECT_EQ(readDecimalNumber(".5\r"), 0.5);
    EXPECT_EQ(readDecimalNumber("5."), 5.0);
}

// Whole counts take a shorter road than other numbers; they must read to the very double the
// decimal reading gives, the sign of zero included, up to and past the digits a double holds.
TEST(DecimalTokenTest, ReadsWholeCountsToTheSameDoubleAsTheDecimalReading) {
    // The fixed seed gives the same digits on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    // The odd values sit at the edges: 9007199254740991 is 2^53 - 1 and still exact, while
    // 9007199254740993 is 2^53 + 1 and has to be rounded. The nines and the power of ten mark the
    // step from 15 to 16 digits, and the 20-digit value no longer fits a signed 64-bit integer.
    std::vector<std::string> digitRuns = {"0",
                                          "00000000",
                                          "9007199254740991",
                                          "9007199254740993",
                                          "999999999999999",
                                          "1000000000000000",
                                          "12345678901234567890"};
    // Twenty runs for each length from 1 to 19; leading zeros can occur, as in the padded counts
    // of a real line.
    for (int length = 1; length <= 19; ++length) {
        for (int k = 0; k < 20; ++k) {
            std::string digits;
            for (int i = 0; i < length; ++i)
                digits.push_back(static_cast<char>('0' + random() % 10));
            digitRuns.push_back(digits);
        }
    }
    for (const std::string& digits : digitRuns) {
        double expected = 0;
        // std::from_chars() accepts no plus sign, so it reads the bare digits and the sign is
        // applied afterwards.
        std::from_chars(digits.data(), digits.data() + digits.size(), expected);
        for (const char* sign : {"", "+", "-"}) {
            const std::string token = sign + digits + "\r";
            const double want = std::string_view(sign) == "-" ? -expected : expected;
            const double read = readDecimalNumber(token);
            EXPECT_EQ(read, want) << token;
            // 0.0 and -0.0 compare equal, so the sign of "-0" needs a check of its own.
            EXPECT_EQ(std::signbit(read), std::signbit(want)) << token;
        }
    }
}

TEST(DecimalTokenTest, RefusesWhatIsNoDecimalNumber) {
    // Whole-number reading refuses fractions and exponents even when their value is whole, as in
    // "1e3", and the first value past each 64-bit limit instead of wrapping around.
    for (const char* token : {"", " ", "\r", "+", "-", "+-1", "--1", "0x1F", "1F", "12a", "1 2",
                              "1.5", "1e3", "9223372036854775808", "-9223372036854775809", "#12"})
        EXPECT_THROW(readDecimalInteger(token), FormatError) << token;
    // The words for infinity and not-a-number are refused although common number readers take
    // them; "1e999" is refused because it exceeds the range of a double.
    for (const char* token : {"", "+", "0x10", "inf", "-inf", "nan", "NaN", "Infinity", "1e", "1e+",
                              ".", "e5", "1.2.3", "12a", "1e999", "#12"})
        EXPECT_THROW(readDecimalNumber(token), FormatError) << token;
}

TEST(DecimalTokenTest, NamesTheTokenPrintably) {
    try {
        readDecimalNumber("+00#2\x01");
        FAIL();
    } catch (const FormatError& e) {
        // The control character appears as the four visible characters \x01, so the message stays
        // readable in a log.
        EXPECT_STREQ(e.what(), "Invalid number: \"+00#2\\x01\"");
    }
}

// --- sample lines ---

std::string textOf(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::shared_ptr<const Device> deviceOf(DeviceType type, bool secondPlate = false) {
    auto device = std::make_shared<Device>();
    device->deviceType = type;
    device->serialNumber = "SERIAL";
    // Only plates get metadata; for other types secondPlate has no effect.
    if (type == DeviceType::plate)
        device->metaData = StadexMetaData({1, 4, 2}, secondPlate, ADCType::CS5530);
    return device;
}

// "TTTTTTTTT" and four or eight signed counts: 46 or 82 characters with the carriage return.
std::string plateLine(std::int64_t ms, std::initializer_list<int> counts) {
    char text[16];
    std::snprintf(text, sizeof text, "%09lld", static_cast<long long>(ms));
    std::string line = text;
    for (int count : counts) {
        // A blank, the sign and seven digits: 1000 becomes " +0001000", nine characters. Four
        // counts thus give 9 + 4 * 9 + 1 = 46 characters and eight give 9 + 8 * 9 + 1 = 82.
        std::snprintf(text, sizeof text, " %+08d", count);
        line += text;
    }
    // The carriage return counts towards the line length; the line feeds around the line are left
    // to the caller.
    return line + "\r";
}

// Feeds chunks to the parser as a connection would, with a cable device unless the test replaces
// it.
class SampleLineTest : public testing::Test {
  protected:
    // The parser removes what it has consumed from the buffer, so the next call continues where
    // this one stopped. The result covers this call alone, while the container keeps adding up.
    SampleLineParse parse(std::string_view chunk) {
        buffer.insert(buffer.end(), chunk.begin(), chunk.end());
        return device->deviceType == DeviceType::plate
                   ? DataParserExtension::parseUsbStadexData(container, buffer, device)
                   : DataParserExtension::parseUsbData1And2Channel(container, buffer, device);
    }
    std::vector<ForceSample> samples() const {
        const auto recent = container.last100Samples();
        return {recent.begin(), recent.end()};
    }

    // Must stay above the container, which takes the clock on construction; members are built in
    // the order of their declaration.
    test::ManualClock clock;
    ForceDataContainer container{clock};
    std::shared_ptr<const Device> device = deviceOf(DeviceType::cable);
    std::vector<std::uint8_t> buffer;
};

TEST_F(SampleLineTest, CutsCompleteLinesAndKeepsTheOneStillArriving) {
    // A line feed, 18 characters, a line feed and 5 more characters.
    const SampleLineParse result = parse("\n00001234 +0012345\r\n00001");
    EXPECT_EQ(result.samples, 1u);
    EXPECT_FALSE(result.failed());
    // The line feed that ends one line also opens the next, so it stays in the buffer with the
    // unfinished text.
    EXPECT_EQ(textOf(buffer), "\n00001");
    ASSERT_EQ(samples().size(), 1u);
    EXPECT_EQ(samples()[0].sampleTimeSec(), 1.234);

    // The rest of the line arrives.
    EXPECT_EQ(parse("235 -0000100\r\n").samples, 1u);
    EXPECT_EQ(textOf(buffer), "\n");
    EXPECT_EQ(samples()[1].sampleTimeSec(), 1.235);
}

TEST_F(SampleLineTest, AnIncompleteBufferStaysAsItIs) {
    EXPECT_EQ(parse("garbage without line feed").samples, 0u);
    EXPECT_EQ(textOf(buffer), "garbage without line feed");
    // One line feed is not enough: a line counts as complete once there is a line feed on both
    // sides of it.
    EXPECT_EQ(parse("\n00001234 +00").samples, 0u);
    EXPECT_EQ(textOf(buffer), "garbage without line feed\n00001234 +00");
    // Garbage before the first line feed goes with the first line.
    EXPECT_EQ(parse("12345\r\n").samples, 1u);
    EXPECT_EQ(textOf(buffer), "\n");
}

TEST_F(SampleLineTest, CableForcesChangeSignGroinAndNordicKeepTheirs) {
    const double tenNewtonsCable = ForceConversions::newtonToRawAdc(DeviceType::cable, 10.0);
    char line[32];
    // The line carries whole counts, so the force is rounded to the nearest one; the tolerance of
    // 0.001 N below absorbs that rounding.
    std::snprintf(line, sizeof line, "\n00000500 %+08ld\r\n", std::lround(tenNewtonsCable));
    parse(line);
    ASSERT_EQ(samples().size(), 1u);
    EXPECT_NEAR(samples()[0].forceChan1().newtons(), -10.0, 0.001);
    EXPECT_FALSE(samples()[0].forceChan2());
    EXPECT_FALSE(samples()[0].loadCellValues());
    EXPECT_EQ(samples()[0].sampleTimeSec(), 0.5);

    for (const DeviceType type : {DeviceType::groin, DeviceType::nordic}) {
        device = deviceOf(type);
        container.reset();
        buffer.clear();
        // These devices send two forces and no time. The line still has 18 characters, 8 + 1 + 8 +
        // 1, so the device type and not the length decides what the first column means.
        parse("\n+0100000 -0050000\r\n");
        ASSERT_EQ(samples().size(), 1u) << toString(type);
        EXPECT_DOUBLE_EQ(samples()[0].forceChan1().newtons(),
                         ForceConversions::rawAdcToNewton(type, 100000));
        EXPECT_DOUBLE_EQ(samples()[0].forceChan2()->newtons(),
                         ForceConversions::rawAdcToNewton(type, -50000));
        EXPECT_FALSE(samples()[0].sampleTimeSec());
    }
}

TEST_F(SampleLineTest, PlatesSumTheirCellsPerPlate) {
    device = deviceOf(DeviceType::plate, false);
    const std::string one = plateLine(1500, {1000, 2000, -3000, 4000});
    // Lines of another length are skipped without an error, so a helper that built the wrong
    // length would otherwise show up only as a missing sample.
    ASSERT_EQ(one.size(), DataParserExtension::onePlateLineLength);
    parse("\n" + one + "\n");
    ASSERT_EQ(samples().size(), 1u);
    const auto n = [](double count) {
        return ForceConversions::rawAdcToNewton(DeviceType::plate, count);
    };
    const ForceSample s = samples()[0];
    // Each cell is converted before the sum and added from left to right, since the last bits of a
    // double can depend on that order.
    EXPECT_DOUBLE_EQ(s.forceChan1().newtons(), ((n(1000) + n(2000)) + n(-3000)) + n(4000));
    EXPECT_FALSE(s.forceChan2());
    ASSERT_EQ(s.loadCellValues()->size(), 4u);
    EXPECT_DOUBLE_EQ((*s.loadCellValues())[2], n(-3000));
    EXPECT_EQ(s.sampleTimeSec(), 1.5);

    // With a second plate: 82-character lines; the one-plate lines are skipped silently.
    device = deviceOf(DeviceType::plate, true);
    // The buffer is deliberately not cleared: it still holds the closing line feed of the first
    // part, which opens the first line of the next chunk.
    container.reset();
    const std::string two = plateLine(1501, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(two.size(), DataParserExtension::twoPlateLineLength);
    const SampleLineParse result = parse(one + "\n" + two + "\n" + one + "\n");
    EXPECT_EQ(result.samples, 1u);
    EXPECT_FALSE(result.failed());
    ASSERT_EQ(samples().size(), 1u);
    // Cells five to eight belong to the second plate and form its sum; the cell values of both
    // plates stay in one list.
    EXPECT_DOUBLE_EQ(samples()[0].forceChan2()->newtons(), ((n(5) + n(6)) + n(7)) + n(8));
    EXPECT_EQ(samples()[0].loadCellValues()->size(), 8u);
    EXPECT_DOUBLE_EQ((*samples()[0].loadCellValues())[7], n(8));
}

TEST_F(SampleLineTest, ABadLineIsDroppedAloneAndReported) {
    struct Case {
        const char* line;  // 18 characters
        const char* error;
    };
    // Each line has the right length, so it gets past the length check and fails later. Two blanks
    // in a row yield an empty token and so three instead of two; without a blank there is one, and
    // a second carriage return makes up the length. In the last case the time is refused because
    // it must be a whole number.
    for (const Case c : {Case{"00001234  +001234\r", "Unexpected data length: 3, expected: 2"},
                         Case{"00001234+0012345\r\r", "Unexpected data length: 1, expected: 2"},
                         Case{"00001234 +00#2345\r", "Invalid number: \"+00#2345\""},
                         Case{"0000.234 +0012345\r", "Invalid number: \"0000.234\""}}) {
        container.reset();
        buffer.clear();
        const std::string good = "00001000 +0000001\r";
        // The bad line sits between two good ones, which shows that neither the line before it nor
        // the one after it is lost.
        const SampleLineParse result = parse("\n" + good + "\n" + c.line + "\n" + good + "\n00001");
        EXPECT_EQ(result.samples, 2u) << c.line;
        ASSERT_EQ(result.errors.size(), 1u) << c.line;
        EXPECT_EQ(result.errors[0], c.error);
        EXPECT_EQ(samples().size(), 2u);
        // The bad line is gone: the next chunk parses cleanly.
        EXPECT_EQ(textOf(buffer), "\n00001");
        // Completes the kept "00001" to "00001000 +0000001", the third good sample.
        EXPECT_FALSE(parse("000 +0000001\r\n").failed());
        EXPECT_EQ(samples().size(), 3u);
    }
}

TEST_F(SampleLineTest, LinesOfAnotherLengthAreSkippedSilently) {
    const SampleLineParse result =
        parse("\n0001234 +0012345\r\n00001234 +0012345\r\n00001234 +00123456\r\n\n");
    EXPECT_EQ(result.samples, 1u);
    EXPECT_FALSE(result.failed());
    EXPECT_EQ(samples().size(), 1u);
}

TEST_F(SampleLineTest, BytesArrivingOneByOneGiveTheSameSamples) {
    device = deviceOf(DeviceType::plate, true);
    // Text before the first line feed must vanish without costing the first sample.
    std::string stream = "junk";
    for (int i = 0; i < 20; ++i)
        stream += "\n" + plateLine(i, {i, -i, 3 * i, 7, 8, 9, 10, 11 * i});
    // Without this closing line feed the twentieth line would remain in the buffer.
    stream += "\n";
    for (char c : stream)
        parse(std::string_view(&c, 1));
    ASSERT_EQ(samples().size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(samples()[i].sampleTimeSec(), i / 1000.0);
    EXPECT_EQ(textOf(buffer), "\n");
}

TEST_F(SampleLineTest, CarryOverStaysBounded) {
    const std::string noLineFeed(3000, 'x');
    parse(noLineFeed);
    EXPECT_EQ(buffer.size(), 3000u);
    // The 3000 bytes held so far were within the limit; with 3001 more the buffer is emptied as a
    // whole, not trimmed to size.
    parse("\n" + noLineFeed);
    EXPECT_TRUE(buffer.empty());
    // A line after the dropped bytes is read as usual.
    parse("tail of an overlong line\n00001234 +0012345\r\n");
    EXPECT_EQ(samples().size(), 1u);
}

TEST_F(SampleLineTest, RandomInputNeverEscapesTheParser) {
    std::mt19937 random(7);
    // The line feed is listed three times so that line ends come up often enough for lines to be
    // cut.
    const std::string alphabet = "0123456789+- \r\n\n\n.#e";
    for (const DeviceType type : {DeviceType::cable, DeviceType::groin, DeviceType::plate}) {
        device = deviceOf(type, type == DeviceType::plate);
        buffer.clear();
        for (int chunk = 0; chunk < 2000; ++chunk) {
            std::string bytes(random() % 200, '\0');
            // About one byte in four takes any value at all; the rest come from the characters of
            // real lines, so that some input gets as far as the number reading.
            for (char& c : bytes)
                c = random() % 4 == 0 ? static_cast<char>(random())
                                      : alphabet[random() % alphabet.size()];
            EXPECT_NO_THROW(parse(bytes));
            // Checked after each chunk, as the buffer is carried from one to the next and could
            // grow over the 2000 rounds.
            ASSERT_LE(buffer.size(), DataParserExtension::maxCarryOver);
        }
    }
}

TEST(SampleBuildersTest, RefuseAnotherTokenCount) {
    test::ManualClock clock;
    ForceDataContainer container(clock);
    // Three tokens suit none of the builders called here.
    const std::vector<std::string_view> three = {"1", "2", "3"};
    EXPECT_THROW(DataParserExtension::placeSingleChannelDataInContainer(
                     container, three, deviceOf(DeviceType::cable)),
                 FormatError);
    EXPECT_THROW(DataParserExtension::placeDualChannelDataInContainer(container, three,
                                                                      deviceOf(DeviceType::groin)),
                 FormatError);
    EXPECT_THROW(
        DataParserExtension::addDualChannelPlateData(container, three, deviceOf(DeviceType::plate)),
        FormatError);
    // A refused line must leave no partial sample behind.
    EXPECT_FALSE(container.hasAnySample());
}

}  // namespace
}  // namespace vg
