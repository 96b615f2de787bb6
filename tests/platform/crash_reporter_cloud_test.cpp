// The crash-report client against vg-cloud's crash sink, in-process on loopback.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "core/secret_register.h"
#include "platform/crash_reporter.h"
#include "support/cloud_server.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/running_task.h"

namespace vg {
namespace {

// Every test gets a new fixture, and with it its own clock and sink, so the event counts below
// cover that test's reports alone.
class CrashReporterCloudTest : public testing::Test {
  protected:
    CrashReporterCloudTest() { test::qtApplication(); }

    // Starts a reporter for the sink's DSN (or the one given).
    void start(CrashReporter& reporter, const QString& dsn) {
        // The environment is left at its default, which the first test expects to arrive as
        // "production".
        CrashReportOptions options;
        options.dsn = dsn;
        options.release = "vigrant@2.8.0+77";
        reporter.start(options);
    }

    // Waits for the sink's reply to every event sent so far.
    static void waitForReplies(CrashReporter& reporter, QSignalSpy& sent, QSignalSpy& failed,
                               qsizetype count) {
        // Refused events count too, so a failure ends the wait instead of running into the
        // ten-second limit. The count is the total since the spies were created, not the number of
        // further events. Waiting runs the event loop, which the client and the in-process sink
        // both need. A failed ASSERT here leaves just this helper, and the calling test continues.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sent.size() + failed.size() >= count; }, 10'000));
        (void)reporter;
    }

    // The clock is declared before the server that is built with it: members are constructed in
    // this order and destroyed in reverse, so the clock outlives the server.
    test::ManualClock clock_;
    test::CloudServer cloud_{clock_};
};

TEST_F(CrashReporterCloudTest, EventsReachTheSinkWithUserTagsContextsAndBreadcrumbs) {
    CrashReporter reporter(clock_);
    start(reporter, cloud_.crashDsn());
    ASSERT_TRUE(reporter.isEnabled());
    reporter.setUser(CrashUser{"uid-7", "coach@example.org"});
    reporter.setTag("organisation_id", "org-1");
    reporter.setContext("organisations", QJsonObject{{"count", 2}});
    reporter.addBreadcrumb(
        {"navigation", "recording page", CrashLevel::info, "navigation", {}, {}});
    // Console output at debug level is filtered out, which is why a single breadcrumb is expected
    // in the event below.
    reporter.addBreadcrumb({"console", "dropped", CrashLevel::debug, "debug", {}, {}});

    // A spy records signals from its construction on, so both are set up before the first capture.
    QSignalSpy sent(&reporter, &CrashReporter::eventSent);
    QSignalSpy failed(&reporter, &CrashReporter::eventFailed);
    // The id comes back at once, before the sink has replied, and must equal the event_id that
    // arrives there.
    const QString exceptionId = reporter.captureException("StateError", "No device connected");
    const QString messageId =
        reporter.captureMessage("Save failed", CrashLevel::warning, {"jump", "3"});
    waitForReplies(reporter, sent, failed, 2);
    EXPECT_EQ(failed.size(), 0);

    const QJsonArray events = cloud_.crashEvents();
    ASSERT_EQ(events.size(), 2);
    const QJsonObject exception = events[0].toObject();
    EXPECT_EQ(exception["event_id"].toString(), exceptionId);
    EXPECT_EQ(exception["level"].toString(), "error");
    EXPECT_EQ(exception["environment"].toString(), "production");
    EXPECT_EQ(exception["release"].toString(), "vigrant@2.8.0+77");
    // Exact equality holds because the reporter stamps events from the injected clock, which the
    // test can read as well.
    EXPECT_EQ(exception["timestamp"].toString(), clock_.now().toUTC().toString(Qt::ISODateWithMs));
    EXPECT_EQ(exception["user"].toObject(),
              (QJsonObject{{"id", "uid-7"}, {"email", "coach@example.org"}}));
    EXPECT_EQ(exception["tags"].toObject(), (QJsonObject{{"organisation_id", "org-1"}}));
    EXPECT_EQ(exception["contexts"].toObject()["organisations"].toObject()["count"].toInt(), 2);
    const QJsonObject thrown = exception["exception"].toObject()["values"].toArray()[0].toObject();
    EXPECT_EQ(thrown["type"].toString(), "StateError");
    EXPECT_EQ(thrown["value"].toString(), "No device connected");
    const QJsonArray crumbs = exception["breadcrumbs"].toArray();
    ASSERT_EQ(crumbs.size(), 1);
    EXPECT_EQ(crumbs[0].toObject()["message"].toString(), "recording page");

    const QJsonObject message = events[1].toObject();
    EXPECT_EQ(message["event_id"].toString(), messageId);
    EXPECT_EQ(message["level"].toString(), "warning");
    // The parameters travel beside the text as a list and are not merged into it.
    EXPECT_EQ(message["message"].toObject(),
              (QJsonObject{{"formatted", "Save failed"}, {"params", QJsonArray{"jump", "3"}}}));
}

TEST_F(CrashReporterCloudTest, NothingIsSentWithAnEmptyDsnOrBeforeTheStart) {
    CrashReporter early(clock_);
    // An empty id tells the caller that no event was made.
    EXPECT_EQ(early.captureMessage("before the start"), "");
    start(early, "");
    EXPECT_EQ(early.captureException("StateError", "no DSN"), "");

    // A reporter that does send, to be sure the sink would have taken the others' events.
    CrashReporter reporter(clock_);
    start(reporter, cloud_.crashDsn());
    QSignalSpy sent(&reporter, &CrashReporter::eventSent);
    QSignalSpy failed(&reporter, &CrashReporter::eventFailed);
    reporter.captureMessage("after the start");
    waitForReplies(reporter, sent, failed, 1);
    const QJsonArray events = cloud_.crashEvents();
    // Exactly one event shows both that the sink was taking events and that neither earlier
    // capture got there.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].toObject()["message"].toObject()["formatted"].toString(),
              "after the start");
}

TEST_F(CrashReporterCloudTest, ARegisteredSecretAppearsInNoEvent) {
    const QString token = "eyJhbGciOiJIUzI1NiJ9.canary-id-token.sig";
    // The register is reached through a static call and not through the reporter, which gets no
    // hint about which of the values below is secret.
    SecretRegister::add(token.toStdString());
    CrashReporter reporter(clock_);
    start(reporter, cloud_.crashDsn());
    // The token is planted in a tag, in two context values, in a breadcrumb and in the exception
    // text, so the parts of an event that carry free text are covered together.
    reporter.setTag("last_token", token);
    reporter.setContext("request", QJsonObject{{"url", "http://127.0.0.1/db/x.json?auth=" + token},
                                               {"header", "Bearer " + token}});
    reporter.addBreadcrumb({"http", "refresh reply " + token, CrashLevel::info, {}, {}, {}});
    QSignalSpy sent(&reporter, &CrashReporter::eventSent);
    QSignalSpy failed(&reporter, &CrashReporter::eventFailed);
    reporter.captureException("FormatException", "Unexpected character in " + token);
    waitForReplies(reporter, sent, failed, 1);
    const QJsonArray events = cloud_.crashEvents();
    ASSERT_EQ(events.size(), 1);
    // The whole event is turned into text, so one search covers all its fields. "canary" sits in
    // the middle of the token, so a token cut short at its ends would still be found. The marker
    // shows that the values were replaced and the event was not simply emptied.
    const QString text = QString::fromUtf8(QJsonDocument(events[0].toObject()).toJson());
    EXPECT_FALSE(text.contains("canary")) << text.toStdString();
    EXPECT_TRUE(text.contains("[redacted]"));
}

TEST_F(CrashReporterCloudTest, AWrongKeyIsRefusedAndOnlyLogged) {
    CrashReporter reporter(clock_);
    QString dsn = cloud_.crashDsn();
    dsn.replace(QRegularExpression("//[^@]+@"), "//not-the-key@");
    start(reporter, dsn);
    QSignalSpy sent(&reporter, &CrashReporter::eventSent);
    QSignalSpy failed(&reporter, &CrashReporter::eventFailed);
    reporter.captureMessage("refused");
    waitForReplies(reporter, sent, failed, 1);
    ASSERT_EQ(failed.size(), 1);
    // The second argument of the signal carries the reason; here it is the HTTP status of the
    // reply.
    EXPECT_EQ(failed[0][1].toString(), "status 401");
    EXPECT_EQ(cloud_.crashEvents().size(), 0);
}

// The services reach the client through the narrow sink: a report is an exception event with
// its own tags and contexts beside the scope's, and the awaited form ends once the server
// took it (or at once when nothing is sent).
TEST_F(CrashReporterCloudTest, SinkReportsCarryTheirTagsAndContextsAndCanBeAwaited) {
    CrashReporter reporter(clock_);
    start(reporter, cloud_.crashDsn());
    reporter.setTag("organisation_id", "org-1");
    CrashReportSink& sink = reporter;

    CrashReportSink::Report report;
    report.type = "BridgeSerialReadFailedException";
    report.message = "Reading the wireless serial number timed out";
    report.context = {{"context", "VG Wireless serial number read failed"},
                      {"bridge_adv_name", "VG BLE"}};
    report.tags = {{"error_stage", "Setting sample rate"}};
    test::RunningTask<void> awaited(sink.reportAndWait(report));
    // The reply needs the event loop, which has not run since the task began, so the task must
    // still be open.
    EXPECT_FALSE(awaited.isDone());
    ASSERT_TRUE(awaited.waitUntilDone());
    // No further wait is needed: once the awaited task is done, the event is already in the sink.
    ASSERT_EQ(cloud_.crashEvents().size(), 1);

    // Created after the awaited report, so the spies see just the next one. That is why the wait
    // asks for one reply while the sink then holds two events.
    QSignalSpy sent(&reporter, &CrashReporter::eventSent);
    QSignalSpy failed(&reporter, &CrashReporter::eventFailed);
    sink.report({.type = "DeviceError", .message = "scan failed", .context = {}, .tags = {}});
    waitForReplies(reporter, sent, failed, 1);

    const QJsonArray events = cloud_.crashEvents();
    ASSERT_EQ(events.size(), 2);
    const QJsonObject event = events[0].toObject();
    const QJsonObject thrown = event["exception"].toObject()["values"].toArray()[0].toObject();
    EXPECT_EQ(thrown["type"].toString(), "BridgeSerialReadFailedException");
    EXPECT_EQ(thrown["value"].toString(), "Reading the wireless serial number timed out");
    // The tags of the scope and of the report are merged into one object.
    EXPECT_EQ(event["tags"].toObject(),
              (QJsonObject{{"organisation_id", "org-1"}, {"error_stage", "Setting sample rate"}}));
    // A report gives its contexts as plain texts, and each is sent as an object: "VG BLE" becomes
    // {"value": "VG BLE"}.
    EXPECT_EQ(
        event["contexts"].toObject(),
        (QJsonObject{{"context", QJsonObject{{"value", "VG Wireless serial number read failed"}}},
                     {"bridge_adv_name", QJsonObject{{"value", "VG BLE"}}}}));
    // The report's own tags and contexts stay with it.
    const QJsonObject second = events[1].toObject();
    EXPECT_EQ(second["tags"].toObject(), (QJsonObject{{"organisation_id", "org-1"}}));
    EXPECT_TRUE(second["contexts"].toObject().isEmpty());

    // Nothing to send: the awaited form ends at once.
    CrashReporter off(clock_);
    start(off, "");
    test::RunningTask<void> nothing(static_cast<CrashReportSink&>(off).reportAndWait(report));
    // Checked without a wait in between, so the task has to finish within its first run.
    EXPECT_TRUE(nothing.isDone());
}

}  // namespace
}  // namespace vg
