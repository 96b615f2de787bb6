// The serial-number registry client over the cloud-function call: payloads, replies, the
// next serial of the month and the failures that reach the screens.
#include <gtest/gtest.h>

#include <QSysInfo>

#include "core/debug_log.h"
#include "mfg_services/finish.h"
#include "mfg_services/in_memory_cloud_functions.h"
#include "mfg_services/serial_number_service.h"
#include "support/manual_clock.h"

namespace vg {
namespace {

using test::finish;
using test::finishVoid;
using test::InMemoryCloudFunctions;
using test::ManualClock;

// Runs the registry client against an in-memory cloud and checks both what it sends and what it
// makes of the answers. A test adds rows or sets the outcome of the next call, runs the service's
// coroutine through finish or finishVoid, then looks at the value or error text and at the calls
// the cloud kept. The outcome has to be set before the call it is meant for. The fixture pins the
// clock and the computer name, because the month goes into new serials and the name into recorded
// payloads.
class SerialNumberServiceTest : public ::testing::Test {
  protected:
    void SetUp() override { qputenv("COMPUTERNAME", "STATION-7"); }
    // The variable belongs to the whole process. TearDown also runs after a failed ASSERT, so the
    // name does not leak into later tests.
    void TearDown() override { qunsetenv("COMPUTERNAME"); }

    InMemoryCloudFunctions cloud_;
    // January 2025 gives the date code 0125 that the expected serials carry.
    ManualClock clock_{QDateTime(QDate(2025, 1, 20), QTime(10, 0))};
    // Members are built in the order they are declared, so the cloud and the clock must stay above
    // the service that is given them.
    SerialNumberService service_{cloud_, clock_};
};

TEST_F(SerialNumberServiceTest, NextPlateSerialFollowsTheHighestOfTheMonth) {
    cloud_.addSerialRow("stadex", {{"serial_number", "PL-R070125-0042"}});
    cloud_.addSerialRow("stadex", {{"serial_number", "PL-R070125-0007"}});
    cloud_.addSerialRow("stadex", {{"serial_number", "PL-R071224-0100"}});
    // A row without a serial number must be passed over and not fail the whole lookup.
    cloud_.addSerialRow("stadex", {{"timestamp", "2025-01-02T10:00:00.000Z"}});
    // This counter is higher than any plate row's, but it lies under another device type; if it
    // were counted, the result would be 0501.
    cloud_.addSerialRow("adlox", {{"serial_number", "PL-R070125-0500"}});

    // The December row has another stem, so 0042 is the highest that counts, although 0100 is
    // larger.
    EXPECT_EQ(finish(service_.getNextSerialNumber(DeviceType::plate)).value, "PL-R070125-0043");
    ASSERT_EQ(cloud_.calls().size(), 1u);
    EXPECT_EQ(cloud_.calls()[0].functionName, "get_serial_numbers");
    // The dumped text is compared, so the key order matters as well as the values.
    EXPECT_EQ(cloud_.calls()[0].data.dump(), R"({"device_type":"stadex","limit":1000})");

    // The rows are the same but the legacy stem matches none of them, so counting starts at 0001.
    EXPECT_EQ(finish(service_.getNextSerialNumber(DeviceType::plate, "R5B1")).value,
              "PLATE-R5B1-0125-0001");
    EXPECT_EQ(finish(service_.getNextSerialNumber(DeviceType::bleHub)).value,
              "BRIDGE-R2B1-0125-0001");
}

TEST_F(SerialNumberServiceTest, UnsupportedTypesFailBeforeAnythingIsSent) {
    DebugLog::Capture log;
    // This text is the one formFor throws, without "for serial numbers"; the two calls after it
    // fail with the longer wording.
    EXPECT_EQ(finish(service_.getNextSerialNumber(DeviceType::notOurDevice)).error,
              "Exception: Unsupported device type: DeviceType.notOurDevice");
    EXPECT_EQ(finish(service_.getRecentSerialNumbers(DeviceType::notOurDevice, 3)).error,
              "Exception: Unsupported device type for serial numbers: DeviceType.notOurDevice");
    EXPECT_EQ(finishVoid(service_.recordSerialNumber("X", DeviceType::notOurDevice)).error,
              "Exception: Unsupported device type for serial numbers: DeviceType.notOurDevice");
    EXPECT_TRUE(cloud_.calls().empty());
    EXPECT_TRUE(
        log.contains("Error getting next serial number: Exception: Unsupported device "
                     "type: DeviceType.notOurDevice"));
    EXPECT_TRUE(log.contains("Error recording serial number: Exception: Unsupported"));
}

TEST_F(SerialNumberServiceTest, RecentSerialsKeepTheReplyOrderAndDefaults) {
    cloud_.addSerialRow("vgwireless", {{"serial_number", "BRIDGE-R2B1-0125-0001"},
                                       {"user_email", "a@example.org"},
                                       {"pc_name", "BENCH"},
                                       {"timestamp", "2025-01-03T09:00:00.000Z"}});
    cloud_.addSerialRow("vgwireless", {{"serial_number", "BRIDGE-R2B1-0125-0002"}});
    // The row added last comes back first, and the service hands the list on in that order. Fields
    // missing from a row are filled in, here the e-mail with "unknown".
    const auto recent = finish(service_.getRecentSerialNumbers(DeviceType::bleHub, 3)).value;
    ASSERT_EQ(recent->size(), 2u);
    EXPECT_EQ((*recent)[0].serialNumber, "BRIDGE-R2B1-0125-0002");
    EXPECT_EQ((*recent)[0].userEmail, "unknown");
    EXPECT_EQ((*recent)[1].pcName, "BENCH");
    EXPECT_EQ(cloud_.calls()[0].data.dump(), R"({"device_type":"vgwireless","limit":3})");

    DebugLog::Capture log;
    // The first entry that is not an object ends the call, so the error names 1 and never gets to
    // 2.
    cloud_.replyNextCall({{"serial_numbers", {1, 2}}});
    EXPECT_EQ(finish(service_.getRecentSerialNumbers(DeviceType::bleHub, 3)).error,
              "Exception: A serial-number record is not an object: 1");
    // A reply without the expected key is an error and not an empty list, which would look as if
    // no serial had been issued yet.
    cloud_.replyNextCall({{"rows", nlohmann::ordered_json::array()}});
    EXPECT_EQ(finish(service_.getRecentSerialNumbers(DeviceType::bleHub, 3)).error,
              "Exception: The reply holds no list of serial numbers");
    EXPECT_TRUE(log.contains("Error getting serial numbers: Exception: The reply holds no list"));
}

TEST_F(SerialNumberServiceTest, RecordPayloadKeepsItsKeyOrderAndExtras) {
    service_.userEmail = "admin@example.org";
    // An ordered_json keeps the order of insertion, where a plain json object would sort its keys.
    // The extras therefore follow the four fixed fields.
    const nlohmann::ordered_json extra = {{"color_variant", "Grey"}, {"notes", "first batch"}};
    EXPECT_TRUE(finishVoid(service_.recordSerialNumber("PL-R070125-0001", DeviceType::plate, extra))
                    .value.has_value());
    EXPECT_EQ(cloud_.calls().back().data.dump(),
              R"({"serial_number":"PL-R070125-0001","device_type":"stadex",)"
              R"("user_email":"admin@example.org","pc_name":"STATION-7",)"
              R"("color_variant":"Grey","notes":"first batch"})");

    // An extra entry of the same key replaces the value in its place.
    service_.userEmail.reset();
    // With the variable gone the name depends on the machine, so the expected text below is put
    // together with getPCName.
    qunsetenv("COMPUTERNAME");
    // recordPayload only builds the object, so the merge can be checked without a call. The
    // replaced e-mail keeps its third place, ahead of pc_name.
    const auto payload = service_.recordPayload("GR-R040125-0001", DeviceType::groin,
                                                {{"user_email", "other@example.org"}});
    EXPECT_EQ(payload.dump(), R"({"serial_number":"GR-R040125-0001","device_type":"adlox",)"
                              R"("user_email":"other@example.org","pc_name":")" +
                                  SerialNumberService::getPCName() + R"("})");
    EXPECT_EQ(service_.recordPayload("S", DeviceType::groin, {}).at("user_email"), "unknown");
}

TEST_F(SerialNumberServiceTest, OnlyTheJsonValueTrueCountsAsRecorded) {
    DebugLog::Capture log;
    // The text "true" does not count as success, and neither does a reply that has no success
    // entry. An error that is not text is shown as its JSON, so 42 gives "Exception: 42"; an empty
    // expected string means that recording succeeded.
    const std::pair<nlohmann::ordered_json, std::string> replies[] = {
        {{{"success", false}}, "Exception: Failed to record serial number"},
        {{{"success", "true"}}, "Exception: Failed to record serial number"},
        {{{"success", false}, {"error", "Serial number already exists"}},
         "Exception: Serial number already exists"},
        {{{"error", 42}}, "Exception: 42"},
        {{{"success", true}}, ""},
    };
    for (const auto& [reply, error] : replies) {
        // The set reply serves one call only, so it is renewed on each round.
        cloud_.replyNextCall(reply);
        EXPECT_EQ(finishVoid(service_.recordSerialNumber("S", DeviceType::cable)).error, error)
            << reply.dump();
    }
    EXPECT_TRUE(log.contains("Error recording serial number: Exception: Failed to record"));
    EXPECT_TRUE(log.contains("Serial number recorded successfully"));

    // A failed call reaches the caller unchanged.
    cloud_.failNextCall("Permission denied. You may not have access to this function.");
    EXPECT_EQ(finishVoid(service_.recordSerialNumber("S", DeviceType::cable)).error,
              "Exception: Permission denied. You may not have access to this function.");
}

// The registry's answer that it will not record a serial is told apart from a call that got
// no answer: only the first is a refusal, and only "… is already recorded" says that the
// registry holds the serial.
TEST_F(SerialNumberServiceTest, ARefusalIsToldApartFromACallWithoutAnswer) {
    // No reply stands for a call that fails, which must not be taken for a refusal.
    struct Case {
        std::optional<nlohmann::ordered_json> reply;
        bool refused;
        bool alreadyRecorded;
    };
    const Case cases[] = {
        {nlohmann::ordered_json{{"success", false},
                                {"error", "Serial number S is already recorded"}},
         true, true},
        {nlohmann::ordered_json{{"success", false}, {"error", "Quota exceeded"}}, true, false},
        {nlohmann::ordered_json{{"success", false}}, true, false},
        {std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        if (c.reply)
            cloud_.replyNextCall(*c.reply);
        else
            cloud_.failNextCall("registry offline");
        // Three states are kept apart: empty when no refusal was caught, false for a refusal on
        // other grounds, true when the registry already holds the serial.
        std::optional<bool> alreadyRecorded;
        bool failed = false;
        // The coroutine reaches the captured variables through the lambda object, so that object
        // has to outlive it. Here finishVoid runs it to its end while the lambda is still in
        // scope.
        auto attempt = [&]() -> QCoro::Task<> {
            try {
                std::string serial = "S";
                nlohmann::ordered_json noExtra = nlohmann::ordered_json::object();
                std::optional<std::string> noKey;
                co_await service_.recordSerialNumber(std::move(serial), DeviceType::groin,
                                                     std::move(noExtra), std::move(noKey));
            } catch (const SerialRecordRefused& refused) {
                alreadyRecorded = refused.alreadyRecorded();
            } catch (...) {
                failed = true;
            }
        };
        // Both handlers swallow their exception, so an error here would come from outside the
        // recording call. The outcome itself is read from the two variables.
        EXPECT_EQ(finishVoid(attempt()).error, "");
        EXPECT_EQ(alreadyRecorded.has_value(), c.refused) << c.reply.value_or("none").dump();
        EXPECT_EQ(alreadyRecorded.value_or(false), c.alreadyRecorded);
        // Every case must end in one of the two handlers; a serial recorded by mistake would leave
        // both variables untouched and fail here.
        EXPECT_EQ(failed, !c.refused);
    }
}

TEST(ComputerNameTest, FallsBackToTheHostName) {
    qputenv("COMPUTERNAME", "WORKSHOP-PC");
    EXPECT_EQ(SerialNumberService::getPCName(), "WORKSHOP-PC");
    // The second lookup sees the change because getPCName reads the environment on each call.
    qunsetenv("COMPUTERNAME");
    const QString host = QSysInfo::machineHostName();
    // The host name can be empty, and then the fixed text "Unknown-PC" is used, so the name is
    // never blank.
    EXPECT_EQ(SerialNumberService::getPCName(), host.isEmpty() ? "Unknown-PC" : host.toStdString());
}

}  // namespace
}  // namespace vg
