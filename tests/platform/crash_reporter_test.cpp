/*
 * Checks what the crash reporter does without a server: which breadcrumbs it keeps, what its scope
 * holds, how a DSN is parsed and when reporting stays off. Several tests start it with empty
 * options. That is enough to make it keep breadcrumbs but leaves sending disabled, so the list can
 * be examined with no network. Breadcrumbs added before start() are lost, whereas tags set before
 * it remain.
 */
#include "platform/crash_reporter.h"

#include <gtest/gtest.h>

#include "core/debug_log.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"

namespace vg {
namespace {

// The fields after the level stay empty, among them the timestamp, which the reporter fills from
// its clock.
Breadcrumb crumb(QString category, CrashLevel level, QString message = {}) {
    return Breadcrumb{std::move(category), std::move(message), level, {}, {}, {}};
}

class CrashReporterTest : public testing::Test {
  protected:
    CrashReporterTest() { test::qtApplication(); }
    test::ManualClock clock_;
};

TEST_F(CrashReporterTest, TheFiftyFirstBreadcrumbPushesOutTheFirst) {
    CrashReporter reporter(clock_);
    reporter.start({});
    for (int i = 1; i <= 51; ++i)
        reporter.addBreadcrumb(crumb("navigation", CrashLevel::info, QString::number(i)));
    // Of the messages 1 to 51 the oldest falls out, leaving 2 to 51, which is 50 entries.
    ASSERT_EQ(reporter.breadcrumbs().size(), 50u);
    EXPECT_EQ(reporter.breadcrumbs().front().message, "2");
    EXPECT_EQ(reporter.breadcrumbs().back().message, "51");
    EXPECT_EQ(reporter.breadcrumbs().back().timestamp, clock_.now());
}

TEST_F(CrashReporterTest, OnlyConsoleOutputAtDebugLevelIsFilteredOut) {
    CrashReporter reporter(clock_);
    reporter.start({});
    // A breadcrumb is dropped when category and level both match; the next two each match in one
    // of them and stay.
    reporter.addBreadcrumb(crumb("console", CrashLevel::debug, "dropped"));
    reporter.addBreadcrumb(crumb("console", CrashLevel::info, "console info"));
    reporter.addBreadcrumb(crumb("http", CrashLevel::debug, "other debug"));
    reporter.addBreadcrumb(crumb("console", CrashLevel::warning, "console warning"));
    std::vector<QString> kept;
    for (const Breadcrumb& b : reporter.breadcrumbs())
        kept.push_back(b.message);
    EXPECT_EQ(kept, (std::vector<QString>{"console info", "other debug", "console warning"}));
}

TEST_F(CrashReporterTest, NothingIsKeptOrSentBeforeTheStartOrWithoutADsn) {
    CrashReporter reporter(clock_);
    reporter.addBreadcrumb(crumb("navigation", CrashLevel::info));
    reporter.setTag("organisation_id", "org-1");
    EXPECT_EQ(reporter.captureMessage("before start"), "");
    EXPECT_TRUE(reporter.breadcrumbs().empty());
    reporter.start({});
    EXPECT_FALSE(reporter.isEnabled());
    EXPECT_EQ(reporter.captureException("StateError", "after start, no DSN"), "");
    // The scope set before the start stays.
    EXPECT_EQ(reporter.tags().value("organisation_id"), "org-1");
}

TEST_F(CrashReporterTest, TheDsnGivesTheEventsAddressAndKey) {
    const CrashDsn dsn = CrashDsn::parse("http://0123abcd@127.0.0.1:4321/42");
    EXPECT_EQ(dsn.key, "0123abcd");
    // The last path part, 42, moves between "/api/" and "/events", and the key is taken out of the
    // address.
    EXPECT_EQ(dsn.eventsUrl.toString(), "http://127.0.0.1:4321/api/42/events");
    EXPECT_EQ(CrashDsn::parse("https://k@ingest.example.org/7").eventsUrl.toString(),
              "https://ingest.example.org/api/7/events");
}

TEST_F(CrashReporterTest, UnusableDsnsLeaveReportingOffWithoutLoggingTheKey) {
    for (const char* dsn : {"not a url", "ftp://k@127.0.0.1/1", "http://127.0.0.1:1/1",
                            "http://k@127.0.0.1:1/", "http://secretkey@crash.example.org/1"}) {
        EXPECT_THROW(CrashDsn::parse(dsn), std::invalid_argument) << dsn;
        DebugLog::Capture capture;
        CrashReporter reporter(clock_);
        CrashReportOptions options;
        options.dsn = QString::fromUtf8(dsn);
        // parse() throws for these texts, but start() must not: it logs that reports are off and
        // returns.
        reporter.start(options);
        EXPECT_FALSE(reporter.isEnabled()) << dsn;
        EXPECT_FALSE(capture.contains("secretkey"));
        EXPECT_TRUE(capture.contains("crash reports are off"));
    }
}

}  // namespace
}  // namespace vg
