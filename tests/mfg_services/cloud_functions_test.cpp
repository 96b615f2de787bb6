// The manufacturing cloud functions over HTTP against vg-cloud on 127.0.0.1: the serial-number
// and calibration services with the application's caller, the administrator right enforced
// by the server, signed-out calls that send nothing, fault replies and the 30 s limit on the
// test's clock.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>
#include <regex>

#include "core/debug_log.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/rest_cloud_function_caller.h"
#include "mfg_services/serial_number_service.h"
#include "support/account_rig.h"
#include "support/running_task.h"
#include "vg-cloud/registry_table.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::AccountRig;
using test::RunningTask;

const QString kAdminEmail = QStringLiteral("admin@alpha.example");
const QString kAdminPassword = QStringLiteral("admin-pass");
// Shared by the coach test and the bare 403 fault below, so both ways of being refused must give
// the same words.
const char* const kDenied =
    "Exception: Permission denied. You may not have access to this function.";

// The order of the members matters: both services are built by caller(), which uses the clock and
// the rig, so these two must be declared first. They also outlive the services that way. Both
// callers use the rig's one session, so a sign-in or sign-out through the rig counts for both
// services.
class CloudFunctionsTest : public ::testing::Test {
  protected:
    CloudFunctionsTest() {
        qputenv("COMPUTERNAME", "BENCH-3");
        // The manufacturing calls alone: a failed one must not be hidden by other traffic.
        rig_.signIn(kAdminEmail, kAdminPassword);
    }
    ~CloudFunctionsTest() override { qunsetenv("COMPUTERNAME"); }

    // Each service gets a caller of its own to own. The HTTP client runs on the manual clock,
    // which lets a test pass the 30 s limit without waiting for it.
    std::unique_ptr<RestCloudFunctionCaller> caller(
        RestCloudFunctionCaller::LogStyle log = RestCloudFunctionCaller::serialNumberLog()) {
        return std::make_unique<RestCloudFunctionCaller>(rig_.urls(), rig_.auth(),
                                                         HttpClient(clock_), std::move(log));
    }

    // Runs a task that waits on vg-cloud to its end; its failure's text form, empty when none.
    template <typename T>
    static std::string failureOf(QCoro::Task<T> task) {
        // The task's value is dropped; an empty text means success. EXPECT is used in place of
        // ASSERT because ASSERT can only leave a function that returns void.
        RunningTask<T> running(std::move(task));
        EXPECT_TRUE(running.waitUntilDone());
        return running.errorText();
    }
    template <typename T>
    static T valueOf(QCoro::Task<T> task) {
        // For tasks that are expected to succeed; a test that expects a failure goes through
        // failureOf instead.
        RunningTask<T> running(std::move(task));
        EXPECT_TRUE(running.waitUntilDone());
        return running.value();
    }

    // Counts only the calls to the functions, so the sign-ins made by the fixture and the tests do
    // not add to the number.
    int functionRequests() const { return rig_.requestsTo(QStringLiteral("/functions/")); }

    // The calibration rows vg-cloud keeps, as the JSON text they arrived in.
    QList<QByteArray> calibrationRows() { return rig_.cloud.server().registry().calibrationRows(); }

    // January 2025 is the month that the serial numbers below carry as 0125, as in
    // PL-R070125-0042. Moving this date to another month changes which serial is expected next.
    test::ManualClock clock_{QDateTime(QDate(2025, 1, 20), QTime(10, 0), Qt::UTC)};
    AccountRig rig_{clock_, test::CloudServer::defaultSeed(), AccountRig::Parts::sessionOnly};
    SerialNumberService serials_{caller(), clock_};
    CalibrationService calibration_{caller(RestCloudFunctionCaller::calibrationLog()), clock_};
};

// 0042 is recorded before 0007, so the highest number and the latest one differ. The next serial
// must be 0043: going by the latest would give 0008, and going by the count of these two would
// give 0003.
TEST_F(CloudFunctionsTest, TheNextPlateSerialFollowsTheHighestRecordedThisMonth) {
    DebugLog::Capture log;
    for (const char* serial : {"PL-R070125-0042", "PL-R070125-0007"}) {
        EXPECT_EQ(failureOf(serials_.recordSerialNumber(serial, DeviceType::plate)), "");
        // Puts the two records at different times on the test's clock.
        clock_.advance(1s);
    }
    EXPECT_EQ(valueOf(serials_.getNextSerialNumber(DeviceType::plate)), "PL-R070125-0043");

    // The list runs from the newest record to the oldest, so 0007 comes first although its number
    // is lower.
    const std::vector<SerialNumberForCloud> recent =
        valueOf(serials_.getRecentSerialNumbers(DeviceType::plate, 5));
    // At least two, so that other plate records on the server do no harm, while recent[0] is sure
    // to exist.
    ASSERT_GE(recent.size(), 2u);
    EXPECT_EQ(recent[0].serialNumber, "PL-R070125-0007");
    EXPECT_EQ(recent[0].pcName, "BENCH-3");
    EXPECT_EQ(recent[0].userEmail, kAdminEmail.toStdString());

    // The log names the URL, the keys, the status and the token's length, never the token.
    const std::string url = rig_.urls().getFunctionUrl("get_serial_numbers").toStdString();
    EXPECT_TRUE(log.contains("Calling Cloud Function via REST: " + url));
    // The keys are logged in the order in which they were put into the request; this line belongs
    // to the queries and the next one to the recording.
    EXPECT_TRUE(log.contains("Request data keys: device_type, limit"));
    EXPECT_TRUE(log.contains("Request data keys: serial_number, device_type, user_email, pc_name"));
    EXPECT_TRUE(log.contains("Response status: 200"));
    EXPECT_TRUE(log.contains("Response body: {\"result\":{\"serial_numbers\":["));
    // Fetched again after the calls; the logged length must match it. An empty token could not
    // slip through the loop below, because searching for an empty string finds it at position 0
    // and the comparison with npos would fail.
    const std::string token = valueOf(rig_.auth().getIdToken()).toStdString();
    EXPECT_TRUE(log.contains("Got auth token (length: " + std::to_string(token.size()) + ")"));
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(CloudFunctionsTest, TheServerTakesTheRecordersAddressFromTheToken) {
    // Two wrong addresses are offered, one through the service's own field and one through the
    // extra data. Neither may show up in the stored record, which has to name the account that is
    // signed in. The extra "batch" member must not make the call fail.
    serials_.userEmail = "someone@else.example";
    nlohmann::ordered_json extra = {{"user_email", "forged@else.example"}, {"batch", 7}};
    EXPECT_EQ(failureOf(serials_.recordSerialNumber("PL-R070125-0001", DeviceType::plate, extra)),
              "");
    const std::vector<SerialNumberForCloud> recent =
        valueOf(serials_.getRecentSerialNumbers(DeviceType::plate, 1));
    // With a limit of 1, the one row returned must be the record just made.
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].serialNumber, "PL-R070125-0001");
    EXPECT_EQ(recent[0].userEmail, kAdminEmail.toStdString());

    // A serial recorded twice is refused with the registry's text.
    EXPECT_EQ(failureOf(serials_.recordSerialNumber("PL-R070125-0001", DeviceType::plate)),
              "Exception: Serial number PL-R070125-0001 is already recorded");
}

TEST_F(CloudFunctionsTest, ACoachIsRefusedByAllFourFunctions) {
    rig_.signOut();
    rig_.signIn(QStringLiteral("coach@alpha.example"), QStringLiteral("coach-pass"));
    // Counted beforehand because the registry may already hold rows; only a change in the number
    // would show that a refused record was stored.
    const int before = calibrationRows().size();
    DebugLog::Capture log;

    EXPECT_EQ(failureOf(serials_.getRecentSerialNumbers(DeviceType::plate, 3)), kDenied);
    EXPECT_EQ(failureOf(serials_.recordSerialNumber("PL-R070125-0099", DeviceType::plate)),
              kDenied);
    EXPECT_EQ(failureOf(calibration_.getDeviceCalibration(DeviceType::plate, "PL-R070524-0001")),
              kDenied);
    EXPECT_EQ(failureOf(calibration_.recordChannelCalibration(
                  0, DeviceType::plate, "PL-R070524-0001", 30000.0, 20000.0, 12.0)),
              kDenied);
    // All four requests reached the server, so the refusals are its own and not an early check in
    // the client.
    EXPECT_EQ(functionRequests(), 4);
    EXPECT_EQ(calibrationRows().size(), before);
    // A failure is logged twice, once by the caller and once by the service, both with the same
    // text.
    EXPECT_TRUE(log.contains(std::string("REST API call failed: ") + kDenied));
    EXPECT_TRUE(log.contains(std::string("Error recording calibration: ") + kDenied));
}

// Both services must fail at the token, before a request is made. The two calls have different log
// styles, but the error text is the same.
TEST_F(CloudFunctionsTest, SignedOutCallsSendNothing) {
    rig_.signOut();
    DebugLog::Capture log;
    EXPECT_EQ(failureOf(serials_.getRecentSerialNumbers(DeviceType::plate, 3)),
              "Exception: User not authenticated");
    EXPECT_EQ(failureOf(calibration_.getDeviceCalibration(DeviceType::cable, "TV-1")),
              "Exception: User not authenticated");
    EXPECT_EQ(functionRequests(), 0);
    // The token's failure reaches the caller without the call's own failure line.
    EXPECT_FALSE(log.contains("REST API call failed"));
}

TEST_F(CloudFunctionsTest, FaultRepliesGiveTheirTexts) {
    // The fault holds what the server should do, without the path, which the loop adds. An empty
    // expected text stands for a network failure whose exact words are left open.
    struct Case {
        const char* name;
        QJsonObject fault;
        std::string expected;
    };
    // The rows show which part of a reply decides the text. 401 and 403 have fixed texts, even
    // when the body brings an error of its own. For other failures a JSON "error" is quoted,
    // whatever its type, so the number 42 reads "42"; without one the text is "Request failed". An
    // HTML page has nothing to quote, so with 502 the status is named, and with 200 the text asks
    // whether the function is deployed.
    const Case cases[] = {
        {"html page with 200",
         {{"action", "html"}},
         "Exception: API returned HTML instead of JSON. Check if the Cloud Function is deployed."},
        {"html page with 502",
         {{"action", "html"}, {"status", 502}},
         "Exception: Failed with HTTP 502"},
        {"error text",
         {{"status", 500}, {"body", QJsonObject{{"error", "Registry offline"}}}},
         "Exception: Registry offline"},
        {"error of another type",
         {{"status", 500}, {"body", QJsonObject{{"error", 42}}}},
         "Exception: 42"},
        {"no error member",
         {{"status", 500}, {"body", QJsonObject{}}},
         "Exception: Request failed"},
        {"401 whatever the body says",
         {{"status", 401}, {"body", QJsonObject{{"error", "token expired"}}}},
         "Exception: Authentication failed. Please log in again."},
        {"403", {{"status", 403}}, kDenied},
        {"result that is no object",
         {{"status", 200}, {"body", QJsonObject{{"result", QJsonValue::Null}}}},
         "Exception: The cloud function's reply is not a JSON object"},
        // Every try closed (the network layer may try a closed connection once more).
        {"connection closed", {{"action", "close"}, {"times", -1}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject rule = c.fault;
        rule.insert("path", "/functions/get_serial_numbers");
        // A row without "times" gets a rule that answers one request. The -1 in the last row is
        // only a marker for this loop: the member is removed before the rule is sent, which leaves
        // it without a limit, so a repeated try is closed as well.
        if (!rule.contains("times"))
            rule.insert("times", 1);
        else
            rule.remove("times");
        // Only one rule is in force at a time, so nothing left from the row before can answer this
        // call.
        rig_.cloud.clearFaults();
        rig_.cloud.addFault(rule);
        DebugLog::Capture log;
        const std::string failure =
            failureOf(serials_.getRecentSerialNumbers(DeviceType::cable, 3));
        if (c.expected.empty()) {
            // A network failure, told without the URL.
            EXPECT_EQ(failure.rfind("Exception: ", 0), 0u) << failure;
            // The address of the test server stands for the whole URL here; if it is absent, the
            // URL was not copied into the text.
            EXPECT_EQ(failure.find("127.0.0.1"), std::string::npos) << failure;
        } else {
            EXPECT_EQ(failure, c.expected);
        }
        EXPECT_TRUE(log.contains("REST API call failed: " + failure));
        EXPECT_TRUE(log.contains("Error getting serial numbers: " + failure));
    }
    // A reply without "result" is read as the payload itself.
    rig_.cloud.clearFaults();
    // The list is empty but present, so the call has to succeed with no entries and not fail over
    // the missing wrapper.
    rig_.cloud.addFault(QJsonObject{{"path", "/functions/get_serial_numbers"},
                                    {"status", 200},
                                    {"body", QJsonObject{{"serial_numbers", QJsonArray{}}}},
                                    {"times", 1}});
    EXPECT_TRUE(valueOf(serials_.getRecentSerialNumbers(DeviceType::cable, 3)).empty());
}

TEST_F(CloudFunctionsTest, AHeldReplyFailsAfterThirtySecondsOfTheClock) {
    // No "times" member here, so the rule stays until clearFaults() removes it; the second query
    // below depends on that.
    rig_.cloud.addFault(
        QJsonObject{{"path", "/functions/get_device_calibration"}, {"action", "hang"}});
    DebugLog::Capture log;
    RunningTask<nlohmann::ordered_json> query(
        calibration_.getDeviceCalibration(DeviceType::plate, "PL-R070524-0001"));
    // The request has to be under way before the clock moves, otherwise the time added would not
    // count towards its limit.
    ASSERT_TRUE(rig_.waitForRequests("/functions/", 1));
    // One millisecond short of the limit. settle() then lets pending work run, so a limit that
    // ends too early would be noticed by the next check.
    clock_.advance(29'999ms);
    AccountRig::settle();
    EXPECT_FALSE(query.isDone());
    // 29,999 ms + 1 ms reaches exactly 30 s, which must already be enough.
    clock_.advance(1ms);
    ASSERT_TRUE(query.waitUntilDone());
    // A timeout keeps its own prefix, where the other failures start with "Exception: ".
    EXPECT_EQ(query.errorText(), "TimeoutException: No reply within 30 s");
    EXPECT_TRUE(log.contains("REST API call failed: TimeoutException: No reply within 30 s"));
    EXPECT_TRUE(
        log.contains("Error getting calibration data: TimeoutException: No reply within 30 s"));

    // The aborted request leaves the caller usable.
    rig_.cloud.clearFaults();
    const nlohmann::ordered_json reply =
        valueOf(calibration_.getDeviceCalibration(DeviceType::plate, "PL-R070524-0001"));
    // The default is false, so a reply that lacks the member fails here too.
    EXPECT_EQ(reply.value("calibrated", false), true);
    EXPECT_EQ(reply.value("message", ""), "All 4 channels of PL-R070524-0001 are calibrated");
}

TEST_F(CloudFunctionsTest, ACallStillWaitingWhenItsServiceGoesIsCancelled) {
    rig_.cloud.addFault(QJsonObject{{"path", "/functions/get_serial_numbers"}, {"action", "hang"}});
    // A service of its own, not the fixture's, so that the test can destroy it while a call is
    // open.
    auto serials = std::make_unique<SerialNumberService>(caller(), clock_);
    RunningTask<std::vector<SerialNumberForCloud>> query(
        serials->getRecentSerialNumbers(DeviceType::cable, 5));
    ASSERT_TRUE(rig_.waitForRequests("/functions/", 1));
    // Destroying the service also destroys the caller it owns, and that has to end the waiting
    // request.
    serials.reset();
    // Checked without waiting: the task must already be finished when reset() returns, so that
    // nothing resumes later inside a service that is gone.
    ASSERT_TRUE(query.isDone());
    EXPECT_EQ(query.errorText(), "Exception: Request cancelled (OperationCanceledError)");
}

TEST_F(CloudFunctionsTest, TheCalibrationRecordArrivesInItsOrderWithRealsAndTimestamp) {
    DebugLog::Capture log;
    // Records one channel and returns the newest row of the registry, which is the one just added
    // as long as the call succeeded.
    const auto record = [&](int channel, double gain, std::optional<std::string> method) {
        EXPECT_EQ(failureOf(calibration_.recordChannelCalibration(
                      channel, DeviceType::plate, "PL-R070125-0042", gain, 0.0, 0.0, method)),
                  "");
        return calibrationRows().constLast().toStdString();
    };
    const std::string manual = record(0, 32768.0, std::nullopt);
    // The seconds and the fraction are left open, while the date, hour and minute come from the
    // test's clock. regex_match needs the whole text to fit, so a method, a recordKey or any other
    // member after pc_name would fail the test.
    const std::regex manualForm(
        R"(\{"serial_number":"PL-R070125-0042","device_type":"stadex","channel":0,)"
        R"("gain":32768\.0,"tare_offset":0\.0,"reference_weight":0\.0,)"
        R"("timestamp":"2025-01-20T10:00:\d{2}\.\d{3}(\d{3})?Z","user_email":"admin@alpha\.example",)"
        R"("pc_name":"BENCH-3"\})");
    EXPECT_TRUE(std::regex_match(manual, manualForm)) << manual;

    const std::string reference = record(3, 40960.0, "reference_plate");
    EXPECT_NE(reference.find(R"("channel":3,"gain":40960.0,)"), std::string::npos) << reference;
    // The closing brace is part of the search text, which proves that the method is the last
    // member of the row.
    EXPECT_NE(reference.find(R"("pc_name":"BENCH-3","method":"reference_plate"})"),
              std::string::npos)
        << reference;

    // The calibration client's own token line, and no reply bodies.
    EXPECT_TRUE(log.contains("Got auth token for calibration (length: "));
    // The serial-number caller does log reply bodies; the difference comes from the log style
    // given to caller() in the fixture.
    EXPECT_FALSE(log.contains("Response body: "));
    EXPECT_TRUE(log.contains("Calibration recorded for PL-R070125-0042 channel 4: gain=40960.0"));
}

}  // namespace
}  // namespace vg
