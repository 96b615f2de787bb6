// The version check against vg-cloud's version record, on the manual clock.
#include "account/force_update_provider.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include "core/debug_log.h"
#include "core/semantic_version.h"
#include "l10n/localization_scope.h"
#include "support/cloud_server.h"
#include "support/manual_clock.h"
#include "support/recording_dialog_host.h"
#include "support/recording_file_launcher.h"
#include "support/running_task.h"
#include "support/sent_requests.h"
#include "vg-cloud/data_tree.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// Joins the running platform's name, the kind and a fixed ending: on a platform named linux,
// "required" gives linux_required_version. Tests built on it follow whichever platform they run
// on.
QString platformKey(const char* kind) {
    return ForceUpdateProvider::platformName() + QLatin1Char('_') + QLatin1String(kind) +
           QStringLiteral("_version");
}

// Member order matters here. The clock is declared before the server that is constructed with it,
// and the provider comes last so that it is destroyed first, while the dialogs, launcher and
// window flag it refers to still exist.
class ForceUpdateProviderTest : public testing::Test {
  protected:
    ForceUpdateProviderTest() : cloud_(clock_) {
        // Texts are loaded only when no scope is current. The snackbar test compares English
        // wording, so it relies on the current scope being English.
        if (!LocalizationScope::hasCurrent()) {
            texts_ = std::make_unique<LocalizationScope>();
            texts_->load(Locale("en"));
        }
        settings_.databaseUrl = cloud_.databaseUrl();
        // The running version that every record in these tests is compared with.
        settings_.version = QStringLiteral("2.8.0");
        settings_.build = QStringLiteral("77");
        settings_.downloadPage = QStringLiteral("https://downloads.example/vigrant");
    }

    // Takes any JSON value, since tests also store null and plain text. Call it before create or
    // start, because the provider begins to read as soon as it is constructed.
    void setRecord(const QJsonValue& record) {
        cloud_.server().tree().write(
            {QStringLiteral("vigrant_versions"), QStringLiteral("vigrant_2")}, record);
    }

    // Creates the provider, which starts reading the record.
    ForceUpdateProvider& create() {
        // Assigning here destroys the previous provider, so a reference returned by an earlier
        // call is dead afterwards. The window check reads hasWindow_ each time it is called, which
        // lets a test change the answer while the provider is running.
        provider_ = std::make_unique<ForceUpdateProvider>(settings_, HttpClient(clock_), dialogs_,
                                                          launcher_, [this] { return hasWindow_; });
        return *provider_;
    }

    // Creates the provider and waits until it has read the record (or given up).
    ForceUpdateProvider& start() {
        create();
        // The manual clock stands still during this wait, so no timed message can come due in it.
        // An EXPECT is used because ASSERT macros need a function that returns void. The
        // processEvents call that follows runs work queued by the end of the read, so later
        // advances count from there.
        EXPECT_TRUE(test::waitUntil([&] { return provider_->isInitialized(); }));
        QCoreApplication::processEvents();
        return *provider_;
    }

    // Moving the clock makes timers due; the event pass afterwards delivers what they queued, so a
    // test can check the result directly.
    void advance(std::chrono::milliseconds step) {
        clock_.advance(step);
        QCoreApplication::processEvents();
    }

    test::ManualClock clock_;
    test::CloudServer cloud_;
    std::unique_ptr<LocalizationScope> texts_;
    BuildSettings settings_;
    test::RecordingDialogHost dialogs_;
    test::RecordingFileLauncher launcher_;
    bool hasWindow_ = true;
    std::unique_ptr<ForceUpdateProvider> provider_;
};

TEST_F(ForceUpdateProviderTest, TheRunningPlatformsPairDecides) {
    struct Case {
        const char* required;
        const char* recommended;
        bool isRequired;
        bool isRecommended;
    };
    // An update is flagged only when the record's version is above 2.8.0. For 2.10.0 the number 10
    // beats 8, although as text it would sort lower. Both pre-releases of 2.8.0 rank below the
    // release, so neither counts. Malformed texts become 0.0.0, which is never above the running
    // version.
    const Case cases[] = {
        {"2.8.0", "2.8.0", false, false},
        {"2.8.1", "2.8.1", true, true},
        {"2.0.0", "2.10.0", false, true},  // numbers, not texts
        {"2.8.0-beta.1", "2.8.0-rc.2", false, false},
        {"2.8", "v2.9.0", false, false},  // not a version: 0.0.0
    };
    for (const Case& c : cases) {
        // The iOS entry of 9.0.0 is bait: if another platform's keys were used, an update would be
        // required in each case.
        setRecord(QJsonObject{{platformKey("required"), c.required},
                              {platformKey("recommended"), c.recommended},
                              {"ios_required_version", "9.0.0"}});
        const ForceUpdateProvider& provider = start();
        EXPECT_EQ(provider.isUpdateRequired(), c.isRequired) << c.required;
        EXPECT_EQ(provider.isUpdateRecommended(), c.isRecommended) << c.recommended;
        // The recommended text is returned as stored, so even the malformed v2.9.0 comes back
        // unchanged.
        EXPECT_EQ(provider.latestRecommendedVersion(), QString::fromLatin1(c.recommended));
        advance(1s);  // lets a message that was due show
    }
    EXPECT_EQ(provider_->currentVersionWithBuild(), "2.8.0 (77)");
}

TEST_F(ForceUpdateProviderTest, TheMessageShowsHalfASecondAfterTheNextFrame) {
    setRecord(QJsonObject{{platformKey("recommended"), "2.10.0"}});
    ForceUpdateProvider& provider = start();
    EXPECT_FALSE(provider.isUpdateRequired());
    // Checks both sides of the limit: nothing at 499 ms, and exactly one message at 500 ms.
    advance(499ms);
    EXPECT_TRUE(dialogs_.snackbars().empty());
    advance(1ms);
    ASSERT_EQ(dialogs_.snackbars().size(), 1u);
    const TitledSnackbar& bar = dialogs_.snackbars().front();
    EXPECT_EQ(bar.title, "Update available");
    EXPECT_EQ(bar.message, "A new version is available (2.10.0)");
    EXPECT_EQ(bar.position, SnackbarPosition::bottom);
    EXPECT_EQ(bar.icon, "info_outline");
    ASSERT_TRUE(bar.action.has_value());
    EXPECT_EQ(bar.action->label, "Update now");
    // Pressing the action must open the configured download page, and open it once.
    bar.action->onPressed();
    ASSERT_EQ(launcher_.urls.size(), 1);
    EXPECT_EQ(launcher_.urls.front(), QUrl("https://downloads.example/vigrant"));
}

TEST_F(ForceUpdateProviderTest, WithoutAWindowItGivesUpAfterTwentySeconds) {
    setRecord(QJsonObject{{platformKey("recommended"), "2.9.0"}});
    // Set before start, so the provider finds no window from its first check onwards.
    hasWindow_ = false;
    DebugLog::Capture log;
    start();
    // Uses up the half second before the message is due; the twenty seconds are counted from here.
    // The loop then covers 199 steps of 100 ms, or 19.9 s, and the single step after it reaches 20
    // s.
    advance(500ms);
    for (int step = 0; step < 199; ++step)
        advance(100ms);
    EXPECT_FALSE(log.contains("_showUpdateRecommendedFlushbar: Timeout"));
    advance(100ms);
    EXPECT_TRUE(log.contains("ForceUpdateProvider - _showUpdateRecommendedFlushbar: Timeout"));
    // A window that appears after the timeout must not bring the message back.
    hasWindow_ = true;
    advance(1s);
    EXPECT_TRUE(dialogs_.snackbars().empty());
}

TEST_F(ForceUpdateProviderTest, AnUnreadableRecordLeavesEveryVersionAtZero) {
    // Builds a new provider for the record and faults set just before the call. The extra second
    // is twice the message delay, so a wrongly scheduled snackbar would have shown by the last
    // check.
    const auto expectAllZero = [&](const char* what) {
        const ForceUpdateProvider& provider = start();
        for (const char* key : ForceUpdateProvider::versionKeys)
            EXPECT_EQ(provider.version(key), "0.0.0") << what << " " << key;
        EXPECT_FALSE(provider.isUpdateRecommended()) << what;
        advance(1s);
        EXPECT_TRUE(dialogs_.snackbars().empty()) << what;
    };
    setRecord(QJsonValue());  // no record at all
    expectAllZero("missing");
    setRecord(QStringLiteral("2.9.0"));
    expectAllZero("not an object");
    // The record itself is valid and newer than 2.8.0, so the zeros can come only from the failed
    // request. The fault applies once, to the read this provider makes.
    setRecord(QJsonObject{{platformKey("recommended"), "2.9.0"}});
    cloud_.addFault(QJsonObject{{"path", "vigrant_versions"}, {"status", 500}, {"times", 1}});
    expectAllZero("status 500");
}

// A record that never comes ends its read at the database's silence limit, as an unreadable
// one: every version stays 0.0.0.
TEST_F(ForceUpdateProviderTest, ARecordWithoutReplyEndsAtTheRequestLimitAtZero) {
    setRecord(QJsonObject{{platformKey("recommended"), "2.9.0"}});
    cloud_.addFault(QJsonObject{{"path", "vigrant_versions"}, {"action", "hang"}, {"times", 1}});
    // The clock moves past the connect limit only once the client has seen its request leave.
    const test::SentRequests sent;
    // Uses create, not start: start would wait for a read that cannot end until the clock moves.
    // The request log is set up first so that it sees this request leave.
    const ForceUpdateProvider& provider = create();
    ASSERT_TRUE(
        test::waitUntil([&] { return sent.count(QStringLiteral("vigrant_versions")) > 0; }));
    // One millisecond short of the limit the read must still be open; the next millisecond ends
    // it. The wait after that gives the client time to handle the expiry.
    advance(CloudDatabase::stallTimeout - 1ms);
    EXPECT_FALSE(provider.isInitialized());
    advance(1ms);
    ASSERT_TRUE(test::waitUntil([&] { return provider.isInitialized(); }));
    for (const char* key : ForceUpdateProvider::versionKeys)
        EXPECT_EQ(provider.version(key), "0.0.0") << key;
    EXPECT_FALSE(provider.isUpdateRecommended());
}

TEST_F(ForceUpdateProviderTest, AValueThatIsNoTextStopsTheReading) {
    // The macOS version is kept and those for Windows and Linux stay at zero, so reading runs in
    // the provider's own order and stops at the number under the iOS key. QJsonObject sorts its
    // keys, which would have put iOS before macOS.
    setRecord(QJsonObject{{"macos_recommended_version", "3.0.0"},
                          {"ios_recommended_version", 3},
                          {"windows_recommended_version", "2.9.0"},
                          {"linux_recommended_version", "2.9.0"}});
    const ForceUpdateProvider& provider = start();
    EXPECT_EQ(provider.version("macos_recommended_version"), "3.0.0");
    EXPECT_EQ(provider.version("windows_recommended_version"), "0.0.0");
    EXPECT_EQ(provider.version("linux_recommended_version"), "0.0.0");
    EXPECT_FALSE(provider.isUpdateRecommended());
}

TEST(SemanticVersion, OrdersNumbersThenPreReleases) {
    // Text that does not parse turns into 0.0.0 here, so the malformed texts below are checked
    // with parse, which reports failure.
    const auto v = [](const char* text) { return SemanticVersion::parseOrZero(text); };
    EXPECT_LT(v("2.9.0"), v("2.10.0"));
    EXPECT_LT(v("2.8.0-rc.1"), v("2.8.0"));
    // When all shared parts are equal, the longer pre-release ranks higher.
    EXPECT_LT(v("2.8.0-alpha"), v("2.8.0-alpha.1"));
    EXPECT_LT(v("2.8.0-alpha.2"), v("2.8.0-alpha.10"));
    // A numeric pre-release part ranks below one with letters, whatever its value.
    EXPECT_LT(v("2.8.0-9"), v("2.8.0-alpha"));
    // Build metadata after the plus sign plays no part in the comparison.
    EXPECT_EQ(v("2.8.0+77"), v("2.8.0"));
    // Exactly three numbers are needed, without a prefix or leading zeros, and a hyphen must be
    // followed by a pre-release. The last text has a twenty-digit number that does not fit in 64
    // bits, and it must be refused rather than wrapped.
    for (const char* bad :
         {"", "2.8", "2.8.0.1", "v2.8.0", "02.8.0", "2.8.0-", "2.x.0", "99999999999999999999.0.0"})
        EXPECT_FALSE(SemanticVersion::parse(bad).has_value()) << bad;
}

}  // namespace
}  // namespace vg
