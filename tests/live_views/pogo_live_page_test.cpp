// The pogo live page: dimmed for devices other than plates, the chart with its hop bands and
// its 10 kg force axis until a load, and the row of hop cards that scrolls to each new hop.
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "live_views/disable_screen_overlay.h"
#include "live_views/live_jump_plot.h"
#include "live_views/live_pogo_graph_widget.h"
#include "live_views/live_pogo_results_row.h"
#include "live_views/pogos_live_widget.h"
#include "live_views/recording_btns_row.h"
#include "pogo_live_views_test.h"
#include "results/pogo_result_card.h"
#include "widgets/charts/chart_panel.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// Drives the pogo live page and its card row with simulated devices and made-up forces, and reads
// back what the widgets show. Samples go into the rig's container, the live pogo provider analyses
// them, and the graph and the card row follow its results. recordPogo() answers the background
// analyses between portions of samples, so the cards can grow while the recording still runs. Most
// checks come after settle(), once the page has caught up with the change before them.
class PogoLivePageTest : public test::PogoLiveViewTest {};

// Two separate dimmings are told apart here: without a device only the chart is dimmed and offers
// to connect, while the overlay over the whole page needs a connected device that is not a plate.
TEST_F(PogoLivePageTest, OtherDevicesDimThePageAndWithoutDeviceTheChartOffersToConnect) {
    auto* page = show(new PogosLiveWidget(services(), *pogo_));
    EXPECT_FALSE(page->overlay()->isActive());
    EXPECT_EQ(page->content()->buttons()->row(), RecordingBtnsRow::Row::pogo);
    EXPECT_TRUE(page->content()->plot()->isDimmed());
    EXPECT_TRUE(page->content()->plot()->connectButton()->isVisible());
    saveScreenshot(grabWindow(), QStringLiteral("pogo_live_page_no_device"));

    for (const char* name : {"Adlox", "Tenvo"}) {
        rig_.connectSimulated(name);
        settle();
        EXPECT_TRUE(page->overlay()->isActive()) << name;
        EXPECT_EQ(page->overlay()->message(),
                  "Pogo jump analysis only available\nwith Stadex device");
        if (std::string(name) == "Adlox")
            saveScreenshot(grabWindow(), QStringLiteral("pogo_live_page_groin"));
        // Disconnecting at the end of each pass makes the next device, and the plate after the
        // loop, start from no device.
        rig_.facade->disconnect();
        settle();
    }
    rig_.connectSimulated("Stadex");
    settle();
    EXPECT_FALSE(page->overlay()->isActive());
    EXPECT_FALSE(page->content()->plot()->isDimmed());
}

TEST_F(PogoLivePageTest, AfterARecordingATapPlacesAStayingTrackball) {
    auto* page = show(new PogosLiveWidget(services(), *pogo_));
    LivePogoGraphWidget* graph = page->content()->graph();
    const auto device = test::plateAt();
    startRecording(device);
    test::feed(rig_.container, device, std::vector<ForceSample>(200, ForceSample(400.0, 410.0)));
    settle();
    EXPECT_FALSE(graph->chart()->trackball().has_value());
    stopRecording();
    // The trackball appears through the stop alone: no sample is fed between the check that it is
    // missing and this one.
    ASSERT_TRUE(graph->chart()->trackball().has_value());
    const TrackballAfterTap shown = tapChartThenLeave(*graph->chart());
    EXPECT_FALSE(shown.afterHover);
    EXPECT_TRUE(shown.afterLeave);
}

TEST_F(PogoLivePageTest, TheForceAxisEndsAtTenKilogramsUntilARealLoad) {
    auto* page = show(new PogosLiveWidget(services(), *pogo_));
    LivePogoGraphWidget* graph = page->content()->graph();
    rig_.settings.updateSelectedUnit(ForceUnit::newton);
    const auto device = test::plateAt();
    startRecording(device);
    std::vector<ForceSample> light;
    for (int i = 0; i < 200; ++i)
        light.emplace_back(20 + 0.1 * (i % 5), 20 + 0.1 * (i % 7));
    test::feed(rig_.container, device, light);
    settle();
    // 10 kg is 10 x 9.80665 = 98.0665 N. The light samples add up to at most 20.4 + 20.6 = 41 N,
    // well below that, so the axis keeps its minimum end.
    EXPECT_NEAR(graph->forceRange().second, 98.0665, 1e-6);
    rig_.settings.updateSelectedUnit(ForceUnit::kilogram);
    settle();
    EXPECT_NEAR(graph->forceRange().second, 10.0, 1e-6);
    // Back to newtons, because the check against 800 below is in newtons: 801 N would read only
    // about 82 in kilograms.
    rig_.settings.updateSelectedUnit(ForceUnit::newton);

    std::vector<ForceSample> heavy;
    for (int i = 0; i < 200; ++i)
        heavy.emplace_back(400 + 0.1 * (i % 5), 400 + 0.1 * (i % 7));
    // Both plates together now carry 800 to 801 N, so the axis has to leave its 10 kg end and
    // reach beyond 800.
    test::feed(rig_.container, device, heavy);
    settle();
    EXPECT_GT(graph->forceRange().second, 800);
}

TEST_F(PogoLivePageTest, TheRowShowsOneCardPerHopAndScrollsOncePerHigherCount) {
    // Narrower than ten cards.
    window_->resize(700, 800);
    auto* page = show(new PogosLiveWidget(services(), *pogo_, 1.0));
    LivePogoResultsRow* row = page->content()->results();
    EXPECT_EQ(row->height(), 94);
    std::vector<int> counts;
    // The recording is left running. The callback runs after the analyses of each portion are
    // answered and notes the card count only when it differs from the last one.
    recordPogo(10, true, false, [&] {
        const int shown = static_cast<int>(row->cards().size());
        if (counts.empty() || counts.back() != shown)
            counts.push_back(shown);
    });
    ASSERT_FALSE(counts.empty());
    // The live analyses never show the spinner.
    EXPECT_FALSE(row->showsSpinner());
    // One analysis may find several new hops and still costs one scroll, so ten hops give between
    // one and ten scrolls.
    const int scrollsWhileRecording = row->scrollCount();
    EXPECT_GE(scrollsWhileRecording, 1);
    EXPECT_LE(scrollsWhileRecording, 10);
    EXPECT_EQ(row->rememberedCount(), counts.back());

    stopRecording();
    ASSERT_TRUE(pogo_->pogoResults());
    ASSERT_EQ(pogo_->pogoResults()->jumps.size(), 10u);
    EXPECT_EQ(row->cards().size(), 10);
    EXPECT_EQ(row->cards().front()->numberText(), "#1");
    EXPECT_EQ(page->content()->graph()->chart()->bands().size(), 10u);
    // The row stays at its end, where the live analyses took it, after the final analysis.
    QScrollBar* bar = row->scrollArea()->horizontalScrollBar();
    // The maximum has to be above 0 as well: a bar without any range has value and maximum both 0
    // and would pass before the cards are laid out.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, 30'000))
        << bar->value() << " of " << bar->maximum() << ", row " << row->width();
    saveScreenshot(grabWindow(), QStringLiteral("pogo_live_page_ten_hops"));

    // The same count again does not scroll; results without hops reset the count.
    pogo_->analyseData();
    settle();
    EXPECT_EQ(row->rememberedCount(), 10);
    // Read after one repeated analysis, so that the second one is compared with a row already at
    // ten hops.
    const int scrolls = row->scrollCount();
    pogo_->analyseData();
    settle();
    EXPECT_EQ(row->scrollCount(), scrolls);
    // A recording without hops still gives results, with an empty list. That is a different case
    // from having no results, and it takes the remembered count from 10 back to 0.
    recordPogo(0);
    ASSERT_TRUE(pogo_->pogoResults());
    EXPECT_TRUE(pogo_->pogoResults()->jumps.empty());
    EXPECT_EQ(row->rememberedCount(), 0);
    EXPECT_TRUE(row->cards().isEmpty());
}

// The row is 94 high at scale 1.0, so 1.3 adds 28 and 2.0 adds 56. Growth without a limit would
// add more than three times as much at 2.0 as at 1.3, not twice.
TEST_F(PogoLivePageTest, TheCardRowGrowsWithTheTextUpTo16) {
    auto* row = showInside(new LivePogoResultsRow(services(), *pogo_, 1.3));
    EXPECT_EQ(row->height(), 122);
    auto* large = showInside(new LivePogoResultsRow(services(), *pogo_, 2.0));
    EXPECT_EQ(large->height(), 150);
}

}  // namespace
}  // namespace vg
