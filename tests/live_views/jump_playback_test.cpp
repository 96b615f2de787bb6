// End to end: the simulated dual plate plays the example recording "3 CMJ's" through the
// connection facade; the live jump analysis on its real worker thread finds the three jumps,
// and the jump live page shows three cards and three bands.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "device/old_dataset_service.h"
#include "live_view_test.h"
#include "live_views/jumps_live_widget.h"
#include "live_views/live_jump_graph_widget.h"
#include "live_views/live_jump_plot.h"
#include "live_views/live_jump_results_header.h"
#include "widgets/charts/chart_panel.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// The jump heights (m) the generator put into the example recording.
std::vector<double> truthHeights(const std::string& assetPath) {
    QString path = QString::fromUtf8(VG_ASSET_DIR) + QLatin1Char('/') +
                   QString::fromStdString(assetPath).section(QLatin1Char('/'), 1);
    path.replace(QStringLiteral(".csv"), QStringLiteral(".truth.json"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<double> heights;
    for (const QJsonValue jump : QJsonDocument::fromJson(file.readAll())["jumps"].toArray())
        heights.push_back(jump["jump_height"].toDouble());
    return heights;
}

class JumpPlaybackTest : public test::LiveViewTest {
  protected:
    JumpPlaybackTest() {
        // The real worker thread in place of the test's answers.
        liveJump_ = std::make_unique<LiveJumpAnalysisProvider>(rig_.container, rig_.choiceProvider,
                                                               rig_.clock, &rig_.crashReporter);
    }

    // The full analysis of the stopped recording has replaced the live jumps.
    bool fullAnalysisDone() const {
        const JumpList& jumps = liveJump_->jumpResults();
        return !rig_.container.isLogging() && !rig_.container.loggedSamples().empty() &&
               !liveJump_->isAnalysingFullDataset() && !jumps.empty() &&
               jumps.back()->jumpIndex == static_cast<std::int64_t>(jumps.size()) - 1;
    }
};

TEST_F(JumpPlaybackTest, ThreeCountermovementJumpsOnTheSimulatedDualPlate) {
    auto* page = show(new JumpsLiveWidget(services()));
    rig_.connectSimulated("Stadex");
    settle();
    const auto start = rig_.start(rig_.facade->startLogging());
    ASSERT_EQ(rig_.dialogs.openDialogs().size(), 1);
    const std::size_t row = 0;
    ASSERT_EQ(OldDatasetService::datasets()[row].label, "3 CMJ's");
    rig_.dialogs.closeTopDialog(QVariant::fromValue(static_cast<qulonglong>(row)));

    // The playback waits 300 ms, appends the recording at once and stops; the stop waits for a
    // window still with the worker (30 ms steps), then the worker analyses the whole.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            rig_.advance(30ms);
            return fullAnalysisDone();
        },
        120'000));
    settle();
    EXPECT_TRUE(start->finished);
    EXPECT_FALSE(start->failed()) << start->errorText();

    const JumpList& jumps = liveJump_->jumpResults();
    const std::vector<double> truth = truthHeights(OldDatasetService::datasets()[row].assetPath);
    ASSERT_EQ(truth.size(), 3u);
    ASSERT_EQ(jumps.size(), 3u);
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(jumps[i]->plotAnnotations.jumpType(), JumpType::cmj);
        const double heightFt =
            jumps[i]->metricTable.field("jump_height_ft").rawValue.value_or(0.0) / 100.0;
        EXPECT_NEAR(heightFt, truth[i], 0.01);
        EXPECT_EQ(jumps[i]->sampleRate, 960);
        EXPECT_FALSE(jumps[i]->singlePlate);
    }
    EXPECT_EQ(liveJump_->errorText(), std::nullopt);

    EXPECT_EQ(page->content()->resultsHeader()->cardCount(), 3);
    EXPECT_EQ(page->content()->plot()->graph()->chart()->bands().size(), 3u);
    saveScreenshot(grabWindow(), QStringLiteral("jumps_live_page_three_cmjs"));
}

}  // namespace
}  // namespace vg
