#include "core/csv_export_utils.h"

#include <gtest/gtest.h>

#include <limits>

namespace vg {
namespace {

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
    const std::vector<ForceSample> samples{
        ForceSample(512.34561, 100.0, std::nullopt, 0.01), ForceSample(-0.00004),
        ForceSample(std::numeric_limits<double>::quiet_NaN(), 2.5)};
    const std::string expected = "fp1,fp2\n512.3456,100.0000\n-0.0000\nNaN,2.5000\n";
    EXPECT_EQ(CsvExportUtils::exportForceDataToCsv(2, DeviceType::plate, samples), expected);
    // The two snapshot columns give the same bytes.
    EXPECT_EQ(CsvExportUtils::exportForceDataToCsv(2, DeviceType::plate, ForceColumns::of(samples)),
              expected);
}

}  // namespace
}  // namespace vg
