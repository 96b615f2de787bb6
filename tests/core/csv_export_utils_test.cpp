/*
 * Compares the CSV text built from force samples, and the UTC text of single moments, with strings
 * written out in full, so a changed separator, digit or line end fails a test. The first tests
 * export without a start time and so get no time column. The large case table passes a start Date
 * and a timestamp format, which select no time column, seconds or UTC. Its exports run while the
 * table is being built, and the loop after it only compares the finished strings.
 */
#include "core/csv_export_utils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace vg {
namespace {

// Plate columns are numbered fp1, fp2, while cable and groin share the names cha1, cha2. The
// channel count alone decides how many names appear, since no sample is passed.
TEST(CsvExportUtils, HeaderNamesPlateAndCableChannels) {
    struct Case {
        int channels;
        DeviceType type;
        const char* header;
    };
    for (const Case& c :
         {Case{1, DeviceType::plate, "fp1\n"}, Case{2, DeviceType::plate, "fp1,fp2\n"},
          Case{1, DeviceType::cable, "cha1\n"}, Case{2, DeviceType::groin, "cha1,cha2\n"}}) {
        // No samples: the header line alone.
        EXPECT_EQ(CsvExportUtils::exportForceDataToCsv(c.channels, c.type,
                                                       std::span<const ForceSample>{}),
                  c.header);
    }
}

TEST(CsvExportUtils, ForcesHaveFourDecimalsAndAMissingSecondChannelIsLeftOut) {
    // The first sample's time of 0.01 must not show up, because this overload takes no timestamp
    // format. -0.00004 rounds to zero but keeps its sign as -0.0000, and a row without channel 2
    // ends after its first cell with no trailing comma.
    const std::vector<ForceSample> samples{
        ForceSample(512.34561, 100.0, std::nullopt, 0.01), ForceSample(-0.00004),
        ForceSample(std::numeric_limits<double>::quiet_NaN(), 2.5)};
    const std::string expected = "fp1,fp2\n512.3456,100.0000\n-0.0000\nNaN,2.5000\n";
    EXPECT_EQ(CsvExportUtils::exportForceDataToCsv(2, DeviceType::plate, samples), expected);
    // The two snapshot columns give the same bytes.
    EXPECT_EQ(CsvExportUtils::exportForceDataToCsv(2, DeviceType::plate, ForceColumns::of(samples)),
              expected);
}

// 2024-03-05 14:07:09.250 UTC.
Date csvTestStart() {
    using namespace std::chrono;
    // The 250 ms part makes the fraction visible in the expected UTC cells, where a whole second
    // could hide a lost one.
    return sys_days{year{2024} / 3 / 5} + hours(14) + minutes(7) + seconds(9) + milliseconds(250);
}

TEST(CsvExportUtils, TimedAndCornerFilesByTheirBytes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Date start = csvTestStart();
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected;
    };
    // Seconds are written with five decimals, so 0.01 becomes 0.01000, while forces keep four.
    const std::vector<ForceSample> cable{ForceSample(512.34561, std::nullopt, std::nullopt, 0.01)};
    // The second row is shorter than its header: it holds 3.0000 alone, although the header still
    // names fp2.
    const std::vector<ForceSample> mixedPlate{ForceSample(1.0, 2.0, std::nullopt, 0.0),
                                              ForceSample(3.0, std::nullopt, std::nullopt, 0.001)};
    // The total force of 10.0 appears nowhere in a corner file. Four cells are padded with zeros
    // to eight, and missing cells give eight zeros, so each row fills its header. The times 0.5
    // and 0.25 are out of order on purpose of the check: rows stay in input order.
    const std::vector<ForceSample> corners{
        ForceSample(10.0, std::nullopt, LoadCells{1.0, 2.0, 3.0, 4.0}, 0.0),
        ForceSample(10.0, std::nullopt, std::nullopt, 0.5),
        ForceSample(10.0, std::nullopt, LoadCells{1, 2, 3, 4, 5, 6, 7, 8.12345}, 0.25)};
    // 0.0000015 s is 1.5 microseconds, which rounds to 2 and moves 09.250 to 09.250002. A moment
    // on a whole millisecond is written with three fraction digits, any other here with six.
    const std::vector<ForceSample> utc{ForceSample(nan, std::nullopt, std::nullopt, 0.0),
                                       ForceSample(1.0, std::nullopt, std::nullopt, 0.0000015),
                                       ForceSample(2.0, std::nullopt, std::nullopt)};
    const std::vector<Case> cases{
        {"one channel, seconds",
         CsvExportUtils::exportForceDataToCsv(1, DeviceType::cable, cable, start,
                                              RawDataTimestampFormat::milliseconds),
         "seconds,cha1\n0.01000,512.3456\n"},
        {"plate, a sample without channel 2",
         CsvExportUtils::exportForceDataToCsv(2, DeviceType::plate, mixedPlate, start,
                                              RawDataTimestampFormat::none),
         "fp1,fp2\n1.0000,2.0000\n3.0000\n"},
        {"corners: four values, none, eight",
         CsvExportUtils::exportCopDataToCsv(corners, start, RawDataTimestampFormat::none),
         "fp1_bl,fp1_br,fp1_fr,fp1_fl,fp2_bl,fp2_br,fp2_fr,fp2_fl\n"
         "1.0000,2.0000,3.0000,4.0000,0.0000,0.0000,0.0000,0.0000\n"
         "0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000\n"
         "1.0000,2.0000,3.0000,4.0000,5.0000,6.0000,7.0000,8.1235\n"},
        {"no samples, seconds: the header alone",
         CsvExportUtils::exportForceDataToCsv(2, DeviceType::plate, {}, start,
                                              RawDataTimestampFormat::milliseconds),
         "seconds,fp1,fp2\n"},
        {"no corner samples, UTC: the header alone",
         CsvExportUtils::exportCopDataToCsv({}, start, RawDataTimestampFormat::utc),
         "UTC,fp1_bl,fp1_br,fp1_fr,fp1_fl,fp2_bl,fp2_br,fp2_fr,fp2_fl\n"},
        {"UTC: the start itself, microseconds rounded half away, absent time as 0, NaN",
         CsvExportUtils::exportForceDataToCsv(1, DeviceType::plate, utc, start,
                                              RawDataTimestampFormat::utc),
         "UTC,fp1\n2024-03-05T14:07:09.250Z,NaN\n2024-03-05T14:07:09.250002Z,1.0000\n"
         "2024-03-05T14:07:09.250Z,2.0000\n"},
        {"corners with seconds",
         CsvExportUtils::exportCopDataToCsv(std::span(corners).subspan(1, 1), start,
                                            RawDataTimestampFormat::milliseconds),
         "seconds,fp1_bl,fp1_br,fp1_fr,fp1_fl,fp2_bl,fp2_br,fp2_fr,fp2_fl\n"
         "0.50000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bytes, c.expected) << c.what;
        // "\n" line ends only, and no byte-order mark.
        EXPECT_EQ(c.bytes.find('\r'), std::string::npos) << c.what;
        // rfind with position 0 can match only at the very start, so this is a "does not start
        // with" test.
        EXPECT_NE(c.bytes.rfind("\xEF\xBB\xBF", 0), 0u) << c.what;
    }
}

TEST(CsvExportUtils, UtcCellsOfFarYearsAndNegativeTimes) {
    using namespace std::chrono;
    const Date epoch{};
    EXPECT_EQ(CsvExportUtils::utcCell(epoch, 0.0), "1970-01-01T00:00:00.000Z");
    // Minus half a microsecond rounds away from zero to -1 microsecond, which crosses back into
    // 1969. Rounding to even would give 0 and leave the epoch unchanged.
    EXPECT_EQ(CsvExportUtils::utcCell(epoch, -0.0000005), "1969-12-31T23:59:59.999999Z");
    // Microseconds are used because a 64-bit count of nanoseconds reaches only about 292 years
    // either side of 1970. A year beyond four digits is written with a sign and six digits.
    const sys_time<microseconds> farFuture = sys_days{year{12345} / 1 / 2};
    EXPECT_EQ(CsvExportUtils::utcText(farFuture + 1500ms), "+012345-01-02T00:00:01.500Z");
    const sys_time<microseconds> beforeYearZero = sys_days{year{-1} / 12 / 31};
    EXPECT_EQ(CsvExportUtils::utcText(beforeYearZero), "-000001-12-31T00:00:00.000Z");
    // Year 0 still takes the plain four-digit form; the signed form starts at year -1.
    EXPECT_EQ(CsvExportUtils::utcText(sys_days{year{0} / 1 / 1}), "0000-01-01T00:00:00.000Z");
    // A time that is no number does not move the moment.
    EXPECT_EQ(CsvExportUtils::utcCell(epoch, std::numeric_limits<double>::quiet_NaN()),
              "1970-01-01T00:00:00.000Z");
}

}  // namespace
}  // namespace vg
