/*
 * Checks how the jump and isometric comparison providers load, change and write back their metric
 * grids and the jump sync option, and how the jump provider scores the likeness of two force
 * curves. The settings tests seed a preferences folder, build a provider on it, process Qt events
 * so the load can finish, then compare the provider's state with what the store holds. Events have
 * to be processed before a provider counts as loaded. The waveform tests build synthetic jumps
 * from JSON and need no loaded settings, so they call the provider or its static segment function
 * directly.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <functional>

#include "account/isometric_comparison_provider.h"
#include "account/jump_comparison_provider.h"
#include "platform/stored_list.h"
#include "support/bad_stored_lists.h"
#include "support/preferences_folder.h"
#include "support/qt_application.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

class ComparisonProvidersTest : public testing::Test {
  protected:
    // Runs before each test body, so the Qt application is in place before anything processes
    // events.
    ComparisonProvidersTest() { test::qtApplication(); }

    // A provider whose stored settings have been read.
    template <typename Provider>
    std::unique_ptr<Provider> loaded(test::PreferencesFolder& folder) {
        // The load does not finish inside the constructor. The counter is therefore connected
        // between construction and event processing, and must see exactly one announcement for the
        // whole load.
        auto provider = std::make_unique<Provider>(folder.preferences());
        int announced = 0;
        QObject::connect(provider.get(), &ComparisonGridProvider::changed, [&] { ++announced; });
        EXPECT_FALSE(provider->isLoaded());
        QCoreApplication::processEvents();
        EXPECT_TRUE(provider->isLoaded());
        EXPECT_EQ(announced, 1);
        // The lambda holds a reference to the local counter, which dies when this function
        // returns. Without the disconnect, a later grid change would write through a dangling
        // reference.
        QObject::disconnect(provider.get(), &ComparisonGridProvider::changed, nullptr, nullptr);
        return provider;
    }

    // Runs two rounds for each bad value: load and add a key, then restart, reload and remove it
    // again. The added key must not be in the readable keys or the default grid, because adding a
    // key that is already there changes nothing and the expected lists would be wrong.
    template <typename Provider>
    void expectEveryBadGridSurvives(const char* key, const QString& a, const QString& b,
                                    const QString& added) {
        for (const test::BadStoredList& bad : test::badStoredLists(a, b)) {
            SCOPED_TRACE(std::string(key) + ": " + bad.name);
            test::PreferencesFolder folder;
            folder.writeFile({{QLatin1String(key), bad.stored}});
            auto provider = loaded<Provider>(folder);
            const QStringList grid =
                bad.readable.isEmpty() ? Provider::defaultGrid() : bad.readable;
            EXPECT_EQ(provider->selectedMetricKeys(), grid);
            provider->addMetric(added);
            EXPECT_EQ(folder.stored().value(QLatin1String(key)).toArray(),
                      test::keptThenWritten(bad, grid + QStringList{added}));

            // The first provider is destroyed before the restart, so the second round's grid can
            // come only from the store and not from that provider's memory.
            provider.reset();
            folder.restart();
            provider = loaded<Provider>(folder);
            EXPECT_EQ(provider->selectedMetricKeys(), grid + QStringList{added});
            provider->removeMetric(added);
            EXPECT_EQ(folder.stored().value(QLatin1String(key)).toArray(),
                      test::keptThenWritten(bad, grid));
        }
    }

    // Fresh for each test, since gtest builds a new fixture object every time. Tests that loop
    // over cases use a local folder per pass instead, so one case's writes cannot leak into the
    // next.
    test::PreferencesFolder folder_;
};

// Keeps the order of the keys, so comparisons against the store also check the grid's order.
QJsonArray jsonList(const QStringList& keys) {
    return QJsonArray::fromStringList(keys);
}

TEST_F(ComparisonProvidersTest, JumpSettingsLoadAsStored) {
    struct Case {
        const char* name;
        QJsonObject stored;
        JumpSyncOption option;
        QStringList grid;
        // Whether loading alone must write to the store: true when the default grid has to fill
        // in, false when the stored grid can be used as it is.
        bool gridWritten;
    };
    const QStringList mine{"rsi", "jump_height_ni"};
    // The last case's option differs from a valid name only in its capital P, so it pins down that
    // names match case-sensitively and that an unknown one falls back to takeoff without failing
    // the load.
    const std::vector<Case> cases = {
        {"nothing stored",
         {},
         JumpSyncOption::takeoff,
         JumpComparisonProvider::defaultGrid(),
         true},
        {"peakForce and a grid",
         {{"jump_comparison_sync_option", "peakForce"},
          {"jump_comparison_grid_metrics", jsonList(mine)}},
         JumpSyncOption::peakForce,
         mine,
         false},
        {"an unknown option and an empty grid",
         {{"jump_comparison_sync_option", "PeakForce"},
          {"jump_comparison_grid_metrics", QJsonArray()}},
         JumpSyncOption::takeoff,
         JumpComparisonProvider::defaultGrid(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PreferencesFolder folder;
        folder.writeFile(c.stored);
        auto provider = loaded<JumpComparisonProvider>(folder);
        EXPECT_EQ(provider->syncOption(), c.option);
        EXPECT_EQ(provider->selectedMetricKeys(), c.grid);
        // Asked before the store is read, because reading it through stored() settles pending
        // writes and this check would then miss them.
        EXPECT_EQ(folder.hasNewWrites(), c.gridWritten);
        EXPECT_EQ(folder.stored().value("jump_comparison_grid_metrics").toArray(),
                  jsonList(c.grid));
    }
}

TEST_F(ComparisonProvidersTest, IsometricGridsWithOldKeysAreMigratedAndWrittenBack) {
    struct Case {
        QStringList stored;
        QStringList grid;
        bool written;
    };
    // Old keys are replaced in place, so the order survives: peak_force, force_peak_left becomes
    // force_peak, force_peak_left. The third case already has current names and must cause no
    // write; the empty list is replaced by the default grid, which is written.
    const std::vector<Case> cases = {
        {{"peak_force", "force_peak_left"}, {"force_peak", "force_peak_left"}, true},
        {{"impulse", "max_rfd", "time_to_peak"},
         {"impulse_rfd", "rfd_max", "dt_onset_to_peak_force"},
         true},
        {{"force_peak", "rfd_max"}, {"force_peak", "rfd_max"}, false},
        {{}, IsometricComparisonProvider::defaultGrid(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.join(",").toStdString());
        test::PreferencesFolder folder;
        folder.writeFile({{"isometric_comparison_grid_metrics", jsonList(c.stored)}});
        auto provider = loaded<IsometricComparisonProvider>(folder);
        EXPECT_EQ(provider->selectedMetricKeys(), c.grid);
        EXPECT_EQ(folder.hasNewWrites(), c.written);
        EXPECT_EQ(folder.stored().value("isometric_comparison_grid_metrics").toArray(),
                  jsonList(c.grid));
    }
}

// Each grid over each bad stored value: its readable keys are the grid (the default grid, written
// back, when there are none), and every write keeps the items it cannot read before the grid,
// each once, also after a restart.
TEST_F(ComparisonProvidersTest, AGridLoadsItsReadableKeysAndKeepsTheItemsItCannotRead) {
    expectEveryBadGridSurvives<JumpComparisonProvider>("jump_comparison_grid_metrics", "rsi",
                                                       "jump_height_ni", "contact_time");
    expectEveryBadGridSurvives<IsometricComparisonProvider>("isometric_comparison_grid_metrics",
                                                            "force_peak", "rfd_max", "impulse_rfd");
}

TEST_F(ComparisonProvidersTest, AFailedLoadKeepsTheConstructorsValues) {
    // A sync option of another type fails the load; the grid, read item by item, never does.
    folder_.writeFile(
        {{"jump_comparison_sync_option", 3}, {"jump_comparison_grid_metrics", "rsi"}});
    // Built directly because loaded() expects the load to succeed and to announce itself.
    JumpComparisonProvider provider(folder_.preferences());
    int announced = 0;
    QObject::connect(&provider, &ComparisonGridProvider::changed, [&] { ++announced; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(provider.isLoaded());
    EXPECT_EQ(provider.syncOption(), JumpSyncOption::takeoff);
    // Empty rather than the default grid: the defaults arrive only with a load that succeeds.
    EXPECT_TRUE(provider.selectedMetricKeys().isEmpty());
    EXPECT_EQ(announced, 0);
}

TEST_F(ComparisonProvidersTest, ACorruptStoreIsLeftAlone) {
    // The comparison providers never delete a broken file themselves.
    QFile file(folder_.preferences().filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ broken");
    // Closing flushes the broken text to disk before the provider reads the file.
    file.close();
    IsometricComparisonProvider provider(folder_.preferences());
    QCoreApplication::processEvents();
    EXPECT_FALSE(provider.isLoaded());
    EXPECT_FALSE(folder_.preferences().recoveryAttempted());
    EXPECT_TRUE(QFile::exists(folder_.preferences().filePath()));
}

TEST_F(ComparisonProvidersTest, GridChangesAreAnnouncedThenWritten) {
    auto provider = loaded<IsometricComparisonProvider>(folder_);
    // Loading from an empty store writes the default grid. Reading the store here absorbs that
    // write, so the later hasNewWrites() check sees only what this test causes.
    folder_.stored();
    int announced = 0;
    // Runs inside each change, when the store must still hold the previous grid. If the write came
    // first, both lists would be equal and the check would fail.
    QObject::connect(provider.get(), &ComparisonGridProvider::changed, [&, p = provider.get()] {
        ++announced;
        // Announced before the write.
        EXPECT_NE(readStoredTexts(folder_.store(), "isometric_comparison_grid_metrics"),
                  p->selectedMetricKeys());
    });
    const QStringList grid = IsometricComparisonProvider::defaultGrid();

    provider->addMetric("force_peak");  // already there
    provider->removeMetric("unknown");
    // The default grid has four keys, at indexes 0 to 3, so 4 and -1 are both out of range and the
    // calls must be ignored without an announcement or a write.
    provider->reorderMetrics(0, 4);
    provider->reorderMetrics(-1, 2);
    EXPECT_EQ(announced, 0);
    EXPECT_FALSE(folder_.hasNewWrites());

    // The target is the index the key ends up at. With keys a b c d, moving 0 to 3 gives b c d a,
    // and then moving 3 to 1 gives b a c d.
    provider->reorderMetrics(0, 3);
    EXPECT_EQ(provider->selectedMetricKeys(), (QStringList{grid[1], grid[2], grid[3], grid[0]}));
    provider->reorderMetrics(3, 1);
    EXPECT_EQ(provider->selectedMetricKeys(), (QStringList{grid[1], grid[0], grid[2], grid[3]}));
    provider->addMetric("impulse_rfd");
    provider->removeMetric(grid[2]);
    // Two moves, one addition and one removal, each announced once.
    EXPECT_EQ(announced, 4);
    const QStringList expected{grid[1], grid[0], grid[3], "impulse_rfd"};
    EXPECT_EQ(provider->selectedMetricKeys(), expected);
    EXPECT_EQ(folder_.stored().value("isometric_comparison_grid_metrics").toArray(),
              jsonList(expected));
}

TEST_F(ComparisonProvidersTest, TheSyncOptionIsWrittenByNameWhenItChanges) {
    auto provider = loaded<JumpComparisonProvider>(folder_);
    folder_.stored();
    // Takeoff is already the option after loading an empty store, so setting it again must not
    // write.
    provider->setSyncOption(JumpSyncOption::takeoff);
    EXPECT_FALSE(folder_.hasNewWrites());
    provider->setSyncOption(JumpSyncOption::jumpStart);
    EXPECT_EQ(provider->syncOption(), JumpSyncOption::jumpStart);
    EXPECT_EQ(folder_.stored().value("jump_comparison_sync_option"), "jumpStart");
}

// ---- waveform similarity --------------------------------------------------------------------

// A jump of `samples` samples at 100 Hz whose force follows `force` (of the time in seconds);
// onset and takeoff as given (absent when not finite), raw data only when `withRawData`.
SingleJumpResult jump(std::int64_t date, const std::function<double(double)>& force,
                      double onset = 0.5, double takeoff = 1.5, bool withRawData = true,
                      int samples = 200) {
    Json annotations = {{"jump_type", "cmj"}};
    if (std::isfinite(onset))
        annotations["jump_start_time"] = onset;
    if (std::isfinite(takeoff))
        annotations["takeoff_time"] = takeoff;
    Json map = {{"jump_type", "cmj"},
                {"date", date},
                {"plot_annotations", annotations},
                {"metric_table", Json::object()}};
    // Without raw data the plot_data entry is missing altogether, while zero samples leave it
    // present with an empty list. The tests treat these as separate cases.
    if (withRawData) {
        Json values = Json::array();
        // Dividing by 100.0 keeps the fraction; integer division would give all samples within one
        // second the same time.
        for (int i = 0; i < samples; ++i)
            values.push_back(force(i / 100.0));
        map["plot_data"] = {{"fp1", values}};
    }
    // The index argument is fixed, so two jumps from this helper count as the same jump exactly
    // when their dates match.
    return SingleJumpResult::fromJson(map, 0, true, "PL-1", std::nullopt, 100, {});
}

// Varies throughout the jump, which gives the curve the spread that r² needs. At 0.5 s it is 800 +
// 400 · sin(1.5) · 0.5, about 999.5.
double dipAndPush(double t) {
    return 800 + 400 * std::sin(3 * t) * t;
}

TEST(OnsetToTakeoffSegment, RunsFromOnsetToTakeoffOnATakeoffAxis) {
    const auto segment = JumpComparisonProvider::onsetToTakeoffSegment(jump(1, dipAndPush));
    ASSERT_TRUE(segment);
    ASSERT_EQ(segment->times.size(), 101u);  // samples 50 … 150
    // Times are counted from takeoff, so the onset at 0.5 s with takeoff at 1.5 s becomes -1.0 and
    // takeoff itself becomes 0.
    EXPECT_NEAR(segment->times.front(), -1.0, 1e-9);
    EXPECT_NEAR(segment->times.back(), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(segment->forces.front(), dipAndPush(0.5));
}

TEST(OnsetToTakeoffSegment, BoundsWithoutASampleBeyondTheEvents) {
    struct Case {
        const char* name;
        double onset;
        double takeoff;
        std::size_t count;
        double firstTime;
    };
    // The 200 samples run from 0 to 1.99 s. An onset of 5.0 starts at sample 0, and takeoff at 1.0
    // ends at sample 100: 101 samples, the first at 0 - 1.0 = -1.0. Takeoff at -1.0 runs from
    // sample 50 to 199: 150 samples, the first at 0.5 + 1.0 = 1.5.
    const std::vector<Case> cases = {
        {"no sample at or after the onset: from the first sample", 5.0, 1.0, 101, -1.0},
        {"no sample at or before takeoff: to the last sample", 0.5, -1.0, 150, 1.5},
        {"both", 5.0, -1.0, 200, 1.0},
        {"onset after takeoff", 1.2, 1.0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto segment =
            JumpComparisonProvider::onsetToTakeoffSegment(jump(1, dipAndPush, c.onset, c.takeoff));
        // A count of 0 stands for no segment at all, not an empty one, and firstTime is then
        // unused.
        if (c.count == 0) {
            EXPECT_FALSE(segment);
            continue;
        }
        ASSERT_TRUE(segment);
        EXPECT_EQ(segment->times.size(), c.count);
        EXPECT_NEAR(segment->times.front(), c.firstTime, 1e-9);
    }
}

TEST_F(ComparisonProvidersTest, RSquaredIsKeptForTheOrderedPair) {
    JumpComparisonProvider provider(folder_.preferences());
    const SingleJumpResult first = jump(1, dipAndPush);
    // A scaled and shifted copy of the first curve: the same shape at a slightly higher level, so
    // r² stays high without the curves being equal.
    const SingleJumpResult second = jump(2, [](double t) { return dipAndPush(t) * 1.05 + 10; });
    const SingleJumpResult flat = jump(3, [](double) { return 700.0; });

    const auto r = provider.calculateRSquared(first, second);
    ASSERT_TRUE(r);
    EXPECT_GT(*r, 0.8);
    EXPECT_LE(*r, 1.0);
    EXPECT_EQ(provider.calculateRSquared(first, second), r);

    // The second jump is the reference: a flat reference has no spread, so no r²; the other
    // order gives one.
    EXPECT_FALSE(provider.calculateRSquared(first, flat));
    EXPECT_TRUE(provider.calculateRSquared(flat, first));
}

TEST_F(ComparisonProvidersTest, TheCacheComparesJumpsAsTheRecordDoes) {
    JumpComparisonProvider provider(folder_.preferences());
    const SingleJumpResult first = jump(1, dipAndPush);
    // The added slope changes the curve's spread, so the result depends on which of the two jumps
    // is the reference.
    const SingleJumpResult second = jump(2, [](double t) { return dipAndPush(t) + 30 * t; });
    const auto r = provider.calculateRSquared(first, second);
    ASSERT_TRUE(r);
    // The same jump (same date and index) with other samples: the cached value comes back.
    const SingleJumpResult sameFirst = jump(1, [](double) { return 700.0; });
    EXPECT_EQ(provider.calculateRSquared(sameFirst, second), r);
    // The swapped pair is another pair.
    const auto swapped = provider.calculateRSquared(second, first);
    ASSERT_TRUE(swapped);
    EXPECT_NE(*swapped, *r);
}

TEST_F(ComparisonProvidersTest, JumpsWithoutDataGiveNoRSquaredAndAreAskedAgain) {
    JumpComparisonProvider provider(folder_.preferences());
    const SingleJumpResult good = jump(1, dipAndPush);
    // Every lacking jump has date 2 and so forms the same pair with the good one; each must give
    // no value for its own reason.
    const std::vector<std::pair<const char*, SingleJumpResult>> cases = {
        {"no raw data", jump(2, dipAndPush, 0.5, 1.5, false)},
        {"no takeoff", jump(2, dipAndPush, 0.5, NAN)},
        {"no onset", jump(2, dipAndPush, NAN, 1.5)},
        {"no samples", jump(2, dipAndPush, 0.5, 1.5, true, 0)},
    };
    // Both orders are tried because a segment is needed from the first jump as well as from the
    // reference.
    for (const auto& [name, lacking] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(provider.calculateRSquared(good, lacking));
        EXPECT_FALSE(provider.calculateRSquared(lacking, good));
    }
    // A pair that once gave none is computed again: the same jump with its data now works.
    const SingleJumpResult flatReference = jump(5, [](double) { return 700.0; });
    EXPECT_FALSE(provider.calculateRSquared(good, flatReference));
    EXPECT_TRUE(
        provider.calculateRSquared(good, jump(5, [](double t) { return dipAndPush(t) + 5; })));
}

}  // namespace
}  // namespace vg
