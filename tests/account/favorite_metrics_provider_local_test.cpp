/*
 * Runs a favourites provider against a preferences folder and checks three things after each call:
 * the lists it returns, the text it stores, and how often it announces a change. Tests get a
 * provider from the fixture, which loads it before connecting the counter, so loading never adds
 * to the count. Edits then go through toggle, remove and reorder calls, and the stored JSON is
 * read back from the same folder. The load cases build their own folder and provider, because each
 * needs different stored content before the first read.
 */
#include "account/favorite_metrics_provider_local.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonObject>

#include "core/debug_log.h"
#include "support/preferences_folder.h"
#include "support/qt_application.h"
#include "support/task_result.h"

namespace vg {
namespace {

using FavouritesProvider = FavoriteMetricsProviderLocal;

class FavoriteMetricsTest : public testing::Test {
  protected:
    // The application object has to exist before loadedProvider calls processEvents, which
    // delivers the events that let loading finish.
    FavoriteMetricsTest() { test::qtApplication(); }

    // Construction alone loads nothing: isInitialized stays false until ensureInitialized has run.
    // The counter is connected last, so a test's expected count covers just its own edits. The
    // handler captures the fixture, which outlives the provider because tests hold that in a local
    // variable.
    std::unique_ptr<FavouritesProvider> loadedProvider() {
        auto provider = std::make_unique<FavouritesProvider>(folder_.preferences());
        EXPECT_FALSE(provider->isInitialized());
        test::TaskResult<void> ready(provider->ensureInitialized());
        QCoreApplication::processEvents();
        EXPECT_TRUE(ready.isDone());
        EXPECT_TRUE(provider->isInitialized());
        QObject::connect(provider.get(), &FavoriteMetricsProvider::changed,
                         [this] { ++notifications_; });
        return provider;
    }

    // The preference value is itself a text holding JSON, so it needs a parse of its own. A value
    // that is no valid JSON makes parse throw, which fails the test.
    nlohmann::json storedJson(const char* key) {
        return nlohmann::json::parse(folder_.stored().value(key).toString().toStdString());
    }

    test::PreferencesFolder folder_;
    int notifications_ = 0;
};

TEST_F(FavoriteMetricsTest, AFreshStoreGivesTheDefaultsAndNoIsometricFavourites) {
    auto provider = loadedProvider();
    EXPECT_EQ(provider->jumpMetrics(JumpType::cmj, Stance::DUAL),
              (MetricKeyList{"jump_height_ni", "rsi"}));
    EXPECT_EQ(provider->selectedJumpMetrics(), SelectedJumpMetrics::defaults());
    EXPECT_TRUE(provider->selectedIsometricMetrics().selectedIsometricMetrics.empty());
    // Falling back to the defaults must not write them to the store; only an edit does that.
    EXPECT_FALSE(folder_.hasNewWrites());
}

TEST_F(FavoriteMetricsTest, StoredTextsLoadOrFallBack) {
    struct Case {
        const char* name;
        QJsonObject stored;
        SelectedJumpMetrics jump;
        MetricKeyList isometric;
        // Null means that the load must log nothing at all, not merely that the text is unchecked.
        const char* logged;
    };
    // Starts from empty lists, not from defaults(): a stored object that names one list leaves the
    // others empty instead of filling them with default keys.
    SelectedJumpMetrics onlyCmj;
    onlyCmj.selectedCmjMetrics = {"rsi"};
    // The two keys fail separately when their text is bad: in the first case the broken jump text
    // gives defaults while force_peak still loads. A value that is no text is different. In the
    // last case the number 12 under the isometric key also discards the valid jump list, so
    // defaults come back instead of rsi alone.
    const std::vector<Case> cases = {
        {"malformed JSON gives the defaults",
         {{"selectedJumpMetricsKey", "{\"selectedCmjMetrics\": ["},
          {"selectedIsometricMetricsKey", R"({"selectedIsometricMetrics":["force_peak"]})"}},
         SelectedJumpMetrics::defaults(),
         {"force_peak"},
         "Error loading jump metrics: "},
        {"one list stored: the five others are empty",
         {{"selectedJumpMetricsKey", R"({"selectedCmjMetrics":["rsi"]})"}},
         onlyCmj,
         {},
         nullptr},
        {"a list holding a number gives the defaults",
         {{"selectedJumpMetricsKey", R"({"selectedCmjMetrics":["rsi",4]})"},
          {"selectedIsometricMetricsKey", "[]"}},
         SelectedJumpMetrics::defaults(),
         {},
         "Error loading isometric metrics: "},
        {"a key holding no text fails the whole load",
         {{"selectedJumpMetricsKey", R"({"selectedCmjMetrics":["rsi"]})"},
          {"selectedIsometricMetricsKey", 12}},
         SelectedJumpMetrics::defaults(),
         {},
         "Error loading favourite metrics: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder, so nothing stored by an earlier one can reach the next
        // load.
        test::PreferencesFolder folder;
        folder.writeFile(c.stored);
        // Capturing starts before the provider exists, so messages from construction count as well
        // as those from loading.
        DebugLog::Capture log;
        FavouritesProvider provider(folder.preferences());
        test::TaskResult<void> ready(provider.ensureInitialized());
        QCoreApplication::processEvents();
        ASSERT_TRUE(ready.isDone());
        EXPECT_EQ(provider.selectedJumpMetrics(), c.jump);
        EXPECT_EQ(provider.selectedIsometricMetrics().selectedIsometricMetrics, c.isometric);
        if (c.logged)
            EXPECT_TRUE(log.contains(c.logged));
        else
            EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(FavoriteMetricsTest, LeftAndRightActOnOneSingleLegList) {
    auto provider = loadedProvider();
    const MetricKeyList dual = provider->jumpMetrics(JumpType::cmj, Stance::DUAL);
    QObject::connect(provider.get(), &FavoriteMetricsProvider::changed, [&] {
        // Written before the change is announced.
        EXPECT_TRUE(folder_.hasNewWrites());
    });

    // The key is absent from the single-leg list, so the toggle appends it: three default keys
    // become four with rsi last. The edit is made with LEFT and read with RIGHT to show that both
    // reach the same list.
    provider->toggleSelectedJumpMetric("rsi", JumpType::cmj, Stance::LEFT);
    EXPECT_EQ(provider->jumpMetrics(JumpType::cmj, Stance::RIGHT),
              (MetricKeyList{"jump_height_ni", "peak_power", "avg_landing_rfd", "rsi"}));
    provider->removeSelectedJumpMetric("jump_height_ni", JumpType::cmj, Stance::RIGHT);
    EXPECT_EQ(provider->jumpMetrics(JumpType::cmj, Stance::LEFT),
              (MetricKeyList{"peak_power", "avg_landing_rfd", "rsi"}));
    // The key is present now, so the same call removes it, leaving two of the three default keys.
    provider->toggleSelectedJumpMetric("rsi", JumpType::cmj, Stance::LEFT);
    EXPECT_EQ(provider->jumpMetrics(JumpType::cmj, Stance::LEFT),
              (MetricKeyList{"peak_power", "avg_landing_rfd"}));
    // The two-legged list holds rsi too, so an edit that reached the wrong list would show here.
    EXPECT_EQ(provider->jumpMetrics(JumpType::cmj, Stance::DUAL), dual);
    EXPECT_EQ(notifications_, 3);
    EXPECT_EQ(storedJson("selectedJumpMetricsKey")["selectedCmjSlMetrics"],
              (nlohmann::json{"peak_power", "avg_landing_rfd"}));
}

TEST_F(FavoriteMetricsTest, CmrjTogglesChangeWriteAndAnnounceNothing) {
    auto provider = loadedProvider();
    // No list belongs to this jump type, so toggle and remove have nothing to edit and must skip
    // both the write and the signal.
    provider->toggleSelectedJumpMetric("rsi", JumpType::cmrj, Stance::DUAL);
    provider->removeSelectedJumpMetric("rsi", JumpType::cmrj, Stance::LEFT);
    EXPECT_EQ(provider->selectedJumpMetrics(), SelectedJumpMetrics::defaults());
    EXPECT_TRUE(provider->jumpMetrics(JumpType::cmrj, Stance::DUAL).empty());
    EXPECT_EQ(notifications_, 0);
    EXPECT_FALSE(folder_.hasNewWrites());

    // A reorder for CMRJ changes no list but still writes and announces.
    provider->reorderJumpMetrics(JumpType::cmrj, {"rsi"}, Stance::DUAL);
    EXPECT_EQ(provider->selectedJumpMetrics(), SelectedJumpMetrics::defaults());
    EXPECT_EQ(notifications_, 1);
    EXPECT_TRUE(folder_.hasNewWrites());
}

TEST_F(FavoriteMetricsTest, ReorderTakesExactlyTheGivenKeys) {
    auto provider = loadedProvider();
    // Unknown and repeated keys are kept as given; the list is neither filtered nor made unique.
    provider->reorderJumpMetrics(JumpType::dj, {"rsi", "unknown_key", "rsi"}, Stance::DUAL);
    EXPECT_EQ(provider->jumpMetrics(JumpType::dj, Stance::DUAL),
              (MetricKeyList{"rsi", "unknown_key", "rsi"}));
    // Removal takes the first occurrence only.
    provider->toggleSelectedJumpMetric("rsi", JumpType::dj, Stance::DUAL);
    // The toggle finds rsi at the front and removes that one, so the later rsi stays and no new
    // one is appended.
    EXPECT_EQ(provider->jumpMetrics(JumpType::dj, Stance::DUAL),
              (MetricKeyList{"unknown_key", "rsi"}));
}

TEST_F(FavoriteMetricsTest, IsometricFavouritesSurviveARestartEvenWhenEmpty) {
    {
        // The inner scope destroys this provider before the restart, so the next one can know only
        // what was stored.
        auto provider = loadedProvider();
        provider->toggleSelectedIsometricMetric("force_peak");
        provider->toggleSelectedIsometricMetric("rfd_max");
        provider->reorderIsometricMetrics({"rfd_max", "force_peak"});
        // The outer braces form an object because their one element is a pair that begins with a
        // string. The inner pair holds two plain strings and so stays an array.
        EXPECT_EQ(storedJson("selectedIsometricMetricsKey"),
                  (nlohmann::json{{"selectedIsometricMetrics", {"rfd_max", "force_peak"}}}));
        provider->removeAllIsometricMetrics();
        // Two toggles, one reorder and one removal of all keys announce one change each.
        EXPECT_EQ(notifications_, 4);
    }
    folder_.restart();
    auto restarted = loadedProvider();
    EXPECT_TRUE(restarted->selectedIsometricMetrics().selectedIsometricMetrics.empty());
    // An emptied list is stored as an explicit empty array; the key is not dropped.
    EXPECT_EQ(folder_.stored().value("selectedIsometricMetricsKey"),
              R"({"selectedIsometricMetrics":[]})");
}

}  // namespace
}  // namespace vg
