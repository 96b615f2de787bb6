// The gain rule and the calibration records: order of keys, real numbers, time stamps, the
// channel check before anything is sent.
#include <gtest/gtest.h>

#include <QTimeZone>
#include <regex>

#include "core/debug_log.h"
#include "core/errors.h"
#include "mfg_services/calibration_calculator.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/finish.h"
#include "mfg_services/in_memory_cloud_functions.h"
#include "support/manual_clock.h"

namespace vg {
namespace {

using test::finish;
using test::finishVoid;

// Gives the text of the refusal, or an empty string when the calculation went through, so a
// refusal that fails to happen shows up as a plain text mismatch. An exception of another type is
// not caught here and fails the test by itself.
std::string gainFailure(double gain, double reading, double target) {
    try {
        CalibrationCalculator::calculateNewGain(gain, reading, target);
    } catch (const ArgumentError& e) {
        return failureText(e);
    }
    return "";
}

// The expected values follow gain * target / |reading|, rounded and then held between 1000 and
// 65534. For the first row that is 32768 * 21000 / 20000 = 34406.4, which gives 34406. Readings of
// 0.1 and -0.1 are the smallest sizes used here that are still accepted. The 1e300 row has a
// quotient far beyond the range of int and must still come out as the maximum.
TEST(CalibrationCalculatorTest, NewGainIsRoundedAndClamped) {
    struct Case {
        double gain, reading, target;
        int expected;
    };
    const Case cases[] = {
        {32768, -20000, 21000, 34406},
        {32768, 20000, 21000, 34406},  // the sign of the reading does not matter
        {1000, 0.1, 0.099, 1000},      // 990 is raised to the minimum
        {1000, -0.1, 0.0999, 1000},
        {65534, 1000, 1000.1, 65534},  // 65540.5 is lowered to the maximum
        {65534, 65534, 65535, 65534},  // 65535 is lowered too
        {2001, 2, 1, 1001},            // 1000.5 rounds away from zero
        {32768, 1, 1e300, 65534},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalibrationCalculator::calculateNewGain(c.gain, c.reading, c.target), c.expected)
            << c.gain << " " << c.reading << " " << c.target;
}

TEST(CalibrationCalculatorTest, RefusesEachBadInputInOrder) {
    // All three inputs are bad here, and the gain is the one reported.
    EXPECT_EQ(gainFailure(0, 0, 0), "Invalid argument(s): Current gain must be positive: 0.0");
    EXPECT_EQ(gainFailure(-5, 10, 10), "Invalid argument(s): Current gain must be positive: -5.0");
    // Target and reading are both zero; the target is named, so it is checked before the reading.
    EXPECT_EQ(gainFailure(32768, 0, 0), "Invalid argument(s): Target weight must be positive: 0.0");
    // Just under the 0.1 that the calculation accepts. The limit applies to the size of the
    // reading, so -0.05 is refused as well.
    EXPECT_EQ(gainFailure(32768, 0.0999, 21000),
              "Invalid argument(s): Current reading too close to zero: 0.0999. Please ensure "
              "weight is on sensor.");
    EXPECT_EQ(gainFailure(32768, -0.05, 21000),
              "Invalid argument(s): Current reading too close to zero: -0.05. Please ensure "
              "weight is on sensor.");
    // Not-a-number inputs are refused with the same words instead of reaching the rounding.
    EXPECT_EQ(gainFailure(std::nan(""), 1, 1),
              "Invalid argument(s): Current gain must be positive: NaN");
    // A comparison such as |reading| < 0.1 is false for NaN, so a check written only that way
    // would let it through.
    EXPECT_EQ(gainFailure(1, std::nan(""), 1),
              "Invalid argument(s): Current reading too close to zero: NaN. Please ensure weight "
              "is on sensor.");
}

// GoogleTest builds a new fixture for each test, so calls() starts out empty and its indexes count
// from the test's own first call. The service is constructed from the cloud and the clock, which
// must therefore stay declared before it.
class CalibrationServiceTest : public ::testing::Test {
  protected:
    // The source of pc_name in the records. SetUp runs after the members are built, so the service
    // has to read the variable later than its construction for this name to appear.
    void SetUp() override { qputenv("COMPUTERNAME", "CAL-BENCH"); }
    void TearDown() override { qunsetenv("COMPUTERNAME"); }

    test::InMemoryCloudFunctions cloud_;
    test::ManualClock clock_{QDateTime(QDate(2025, 3, 9), QTime(23, 30, 5, 120), Qt::UTC)};
    CalibrationService service_{cloud_, clock_};
};

TEST_F(CalibrationServiceTest, TheRecordKeepsKeyOrderRealsAndTimestamp) {
    DebugLog::Capture log;
    // Gain and offsets are passed as integers on purpose: the record must still show them as
    // reals, 32768.0 and 0.0.
    EXPECT_TRUE(finishVoid(service_.recordChannelCalibration(0, DeviceType::plate,
                                                             "PL-R070125-0001", 32768, 0, 0))
                    .value.has_value());
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(cloud_.calls().size(), 1u);
    EXPECT_EQ(cloud_.calls()[0].functionName, "record_channel_calibration");
    // Each row carries a key of its own after the record's fields, so that the cloud stores a
    // repeat of it once; the fields keep their order before it.
    const auto withoutKey = [](nlohmann::ordered_json data) {
        // The data is taken by value, so the erase leaves the recorded call intact and its key can
        // still be compared further down. A missing key reads as an empty string and fails the
        // length check.
        EXPECT_TRUE(data.value("recordKey", std::string()).size() >= 16) << data.dump();
        data.erase("recordKey");
        return data;
    };
    // The dumped text is compared because JSON numbers compare by value: 32768 and 32768.0 would
    // be equal as JSON, and only the text tells them apart.
    EXPECT_EQ(withoutKey(cloud_.calls()[0].data).dump(),
              R"({"serial_number":"PL-R070125-0001","device_type":"stadex","channel":0,)"
              R"("gain":32768.0,"tare_offset":0.0,"reference_weight":0.0,)"
              R"("timestamp":"2025-03-09T23:30:05.120Z","user_email":"unknown",)"
              R"("pc_name":"CAL-BENCH"})");
    // The log counts channels from one, while the record keeps the zero-based number: channel 0 is
    // logged as channel 1.
    EXPECT_TRUE(log.contains("Calibration recorded for PL-R070125-0001 channel 1: gain=32768.0"));

    // The last of the three numbers, -12.5, ends up in tare_offset, although in the record that
    // field comes straight after the gain. The argument order and the field order differ, so take
    // care when reordering either.
    finishVoid(service_.recordChannelCalibration(3, DeviceType::bleHub, "BRIDGE-R2B1-0125-0001",
                                                 34406, 20000, -12.5, "reference_plate"));
    const nlohmann::ordered_json record = withoutKey(cloud_.calls()[1].data);
    EXPECT_NE(cloud_.calls()[1].data.at("recordKey"), cloud_.calls()[0].data.at("recordKey"));
    EXPECT_EQ(record.at("device_type"), "unknown");
    EXPECT_EQ(record.at("method"), "reference_plate");
    EXPECT_EQ(record.at("tare_offset").dump(), "-12.5");
    // back() is the value of the last member, so this pins the optional method behind all other
    // fields.
    EXPECT_EQ(record.back(), "reference_plate");
    EXPECT_TRUE(std::regex_search(record.at("timestamp").get<std::string>(),
                                  std::regex(R"(\.\d{3}(\d{3})?Z$)")));
    // Without a method the member is left out altogether, not sent as null.
    EXPECT_FALSE(cloud_.calls()[0].data.contains("method"));
}

// Berlin is two hours ahead of UTC in July, so 08:00 becomes 06:00. The 5 ms must be padded to
// .005.
TEST_F(CalibrationServiceTest, TimestampIsUtcWithOneZ) {
    const QDateTime local(QDate(2025, 7, 1), QTime(8, 0, 0, 5), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(CalibrationService::timestampText(local), "2025-07-01T06:00:00.005Z");
}

// -1 and 4 are the nearest values on either side of the valid range. The refusal arrives as the
// task's error, and it leaves no log line, unlike a call that fails on its way to the cloud.
TEST_F(CalibrationServiceTest, ChannelsOutsideZeroToThreeAreRefusedBeforeSending) {
    DebugLog::Capture log;
    for (int channel : {-1, 4}) {
        EXPECT_EQ(
            finishVoid(service_.recordChannelCalibration(channel, DeviceType::plate, "S", 1, 1, 1))
                .error,
            "Exception: Invalid channel number. Must be 0-3.");
    }
    EXPECT_TRUE(cloud_.calls().empty());
    EXPECT_TRUE(log.lines().empty());
}

// Both bleHub and notOurDevice map to "unknown", so a key cannot always be turned back into its
// device type.
TEST_F(CalibrationServiceTest, DeviceTypeKeysAreTheCalibrationServicesOwn) {
    const std::pair<DeviceType, std::string> keys[] = {
        {DeviceType::groin, "adlox"},    {DeviceType::nordic, "harnex"},
        {DeviceType::cable, "tenvo"},    {DeviceType::plate, "stadex"},
        {DeviceType::bleHub, "unknown"}, {DeviceType::notOurDevice, "unknown"},
    };
    for (const auto& [type, key] : keys)
        EXPECT_EQ(CalibrationService::deviceTypeKey(type), key);
}

TEST_F(CalibrationServiceTest, QueryPassesTheReplyOnAndLogsFailures) {
    DebugLog::Capture log;
    // No reply was set up for this call, so the in-memory cloud answers by itself that the device
    // is not calibrated.
    const auto reply = finish(service_.getDeviceCalibration(DeviceType::groin, "GR-R040125-0003"));
    EXPECT_EQ(cloud_.calls()[0].data.dump(),
              R"({"serial_number":"GR-R040125-0003","device_type":"adlox"})");
    EXPECT_EQ(reply.value->at("calibrated"), false);
    EXPECT_TRUE(log.contains(
        "Calibration check for GR-R040125-0003: No calibration found for this device"));

    // This reply carries no message, and the log line then ends in "Success".
    cloud_.replyNextCall({{"calibrated", true}});
    finish(service_.getDeviceCalibration(DeviceType::groin, "GR-R040125-0003"));
    EXPECT_TRUE(log.contains("Calibration check for GR-R040125-0003: Success"));

    // The failure is logged and still handed to the caller, with the same text in both places.
    cloud_.failNextCall("Request failed");
    EXPECT_EQ(finish(service_.getDeviceCalibration(DeviceType::groin, "X")).error,
              "Exception: Request failed");
    EXPECT_TRUE(log.contains("Error getting calibration data: Exception: Request failed"));
}

}  // namespace
}  // namespace vg
