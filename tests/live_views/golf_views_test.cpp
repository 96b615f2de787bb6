// The golf views of the live column and the golf results page, over the live golf analysis of
// synthetic recordings on a manual clock; each writes its picture to screenshots/.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/golf_metric_table.h"
#include "l10n/localization_scope.h"
#include "live/live_golf_swing_feedback_provider.h"
#include "live/live_golf_swing_provider.h"
#include "live_view_test.h"
#include "live_views/golf_swing_results_page.h"
#include "live_views/live_golf_results_row.h"
#include "live_views/live_golf_swing_feedback_widget.h"
#include "live_views/live_jump_feedback_widget.h"
#include "results/golf_swing_result_card.h"
#include "support/asset_files.h"
#include "synthetic/synthetic_golf.h"
#include "widgets/discarded_overlay.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// Plays synthetic golf recordings through the live golf analysis and checks the views built on its
// swings: the card, the row of results, the readiness gauge and the results page. Samples go into
// the container while a manual clock moves along, the provider adds swings to its list, and the
// views follow its changes. The results page also needs the full analysis, which starts on request
// and finishes after the clock has passed its yield time. Tests that alter a swing by hand call
// notifyRecordsChanged() to make an open page take it up.
synthetic::GolfRecording golfRecording(int swings) {
    // Three swings give 15 s or 1800 samples at 120 Hz, with impacts at 3, 7 and 11 s. The last
    // impact thus has 4 s after it, the same as the distance between swings.
    synthetic::GolfRecordingBuilder builder(120, static_cast<std::size_t>((4 * swings + 3) * 120));
    for (int i = 0; i < swings; ++i) {
        synthetic::GolfSwingShape shape;
        shape.impact = 3.0 + 4.0 * i;
        builder.swing(shape);
    }
    return builder.build();
}

std::vector<ForceSample> golfSamples(const synthetic::GolfRecording& recording, std::size_t from,
                                     std::size_t to) {
    std::vector<ForceSample> samples;
    // The end is clamped to the recording, so a range reaching past it gives fewer samples, and
    // one starting beyond it gives none.
    for (std::size_t i = from; i < std::min(to, recording.size()); ++i) {
        samples.emplace_back(recording.plate1[i], recording.plate2[i],
                             LoadCells(std::span<const double>(recording.loadCells[i])));
    }
    return samples;
}

class GolfViewsTest : public test::LiveViewTest {
  protected:
    GolfViewsTest() {
        GolfMetricTable::initializeFromJson(
            test::definitionDocument(MetricDefinitionKind::golfMetricTable));
        // The type and the mode are both set before the provider is created, so it finds golf
        // already chosen.
        rig_.choiceProvider.setPickedAnalysisType(AnalysisType::movement);
        rig_.choiceProvider.setMovementAnalysisMode(MovementAnalysisMode::golfSwing);
        device_ = test::plateAt(BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::CS5530);
        device_->isSimulated = true;
        golf_ = std::make_unique<LiveGolfSwingProvider>(rig_.container, rig_.choiceProvider,
                                                        rig_.clock);
    }
    ~GolfViewsTest() override {
        // The page is a member of the base class and would otherwise be destroyed after golf_,
        // which it refers to. Pending events are then delivered while the provider still exists.
        page_.reset();
        QCoreApplication::sendPostedEvents();
    }

    void play(const std::vector<ForceSample>& samples) {
        // The clock advances with the feeding, so the analysis sees time pass while samples arrive
        // and delayed updates can run in between.
        test::feed(rig_.container, device_, samples, 10, [&] { rig_.clock.advance(10ms); });
        settle();
    }
    // A whole recording of the swings, stopped, then the full analysis.
    void record(int swings) {
        const auto recording = golfRecording(swings);
        startRecording(device_);
        play(golfSamples(recording, 0, recording.size()));
        stopRecording();
    }
    void fullAnalysis() {
        // The task is kept until the end of the method, so it is still there when the clock passes
        // the yield time and the analysis goes on.
        auto task = golf_->triggerFullAnalysis();
        rig_.clock.advance(LiveGolfSwingProvider::fullAnalysisYield);
        settle();
    }

    std::shared_ptr<Device> device_;
    std::unique_ptr<LiveGolfSwingProvider> golf_;
};

TEST_F(GolfViewsTest, SwingCardShowsShiftAndRatioAndFadesWhenDiscarded) {
    record(1);
    ASSERT_EQ(golf_->swings().size(), 1u);
    auto swing = golf_->swings().front();
    // Fixed values replace the analysed ones, so the expected texts depend on the formatting
    // alone: 3.14159 becomes "3.14:1" and a missing shift reads as zero.
    swing->metricTable.metricByKey("tempo_ratio")->rawValue = 3.14159;
    swing->metricTable.metricByKey("peak_weight_shift")->rawValue.reset();
    auto* card = showInside(new GolfSwingResultCard(1, swing, {.textScale = 1.0}));
    EXPECT_EQ(card->title(), QStringLiteral("Swing #1"));
    EXPECT_EQ(card->shiftText(), QStringLiteral("0.0 %"));
    EXPECT_EQ(card->ratioText(), QStringLiteral("3.14:1"));
    // A shift that rounds to zero reads without a sign.
    swing->metricTable.metricByKey("peak_weight_shift")->rawValue = -0.04;
    EXPECT_EQ(card->shiftText(), QStringLiteral("0.0 %"));
    swing->metricTable.metricByKey("peak_weight_shift")->rawValue.reset();
    EXPECT_EQ(card->size(), QSize(180, 80));
    EXPECT_EQ(card->contentOpacity(), 1.0);
    swing->isArchived = true;
    EXPECT_EQ(card->contentOpacity(), 0.3);

    // The scale enlarges the card, 180 × 1.3 = 234 by 80 × 1.3 = 104, as 1.3 lies under the cap of
    // 1.6. The next card's cap of 1.0 holds it at 180 by 80.
    GolfSwingResultCard scaled(2, swing, {.selected = true, .textScaleCap = 1.6, .textScale = 1.3});
    EXPECT_EQ(scaled.size(), QSize(234, 104));
    GolfSwingResultCard capped(3, swing, {.textScaleCap = 1.0, .textScale = 1.3});
    EXPECT_EQ(capped.size(), QSize(180, 80));
    test::WidgetTest::saveScreenshot(card->grab(), QStringLiteral("golf_swing_card"));
}

TEST_F(GolfViewsTest, RowScrollsToItsEndOnceForEachNewSwing) {
    auto* row = showInside(new LiveGolfResultsRow(*golf_, rig_.clock, 1.0));
    row->resize(500, row->height());
    EXPECT_TRUE(row->showsHint());

    const auto recording = golfRecording(4);
    // Half a second (60 samples at 120 Hz) after the third swing has come to rest, so that swing
    // is complete and the fourth has yet to be recorded.
    const auto afterThird = static_cast<std::size_t>(recording.events[2].rest + 60);
    startRecording(device_);
    play(golfSamples(recording, 0, afterThird));
    ASSERT_EQ(row->cardCount(), 3);
    // How many scrolls the first three swings caused is left open; just the single step added by
    // the fourth is exact.
    const int scrolls = row->scrollsToEnd();
    EXPECT_GE(scrolls, 1);
    play(golfSamples(recording, afterThird, recording.size()));
    EXPECT_EQ(row->cardCount(), 4);
    EXPECT_EQ(row->scrollsToEnd(), scrolls + 1);
    // Announces a change without a new swing, which must not pull the row back to its end while
    // someone is looking at earlier cards.
    golf_->notifyRecordsChanged();
    settle();
    EXPECT_EQ(row->scrollsToEnd(), scrolls + 1);
    // The scroll is animated on the clock, so the bar reaches its maximum after this time.
    rig_.clock.advance(LiveGolfResultsRow::scrollTime);
    EXPECT_EQ(row->scrollArea()->horizontalScrollBar()->value(),
              row->scrollArea()->horizontalScrollBar()->maximum());
    test::WidgetTest::saveScreenshot(row->grab(), QStringLiteral("golf_results_row"));

    // A new recording empties the row and starts the count again.
    stopRecording();
    startRecording(device_);
    EXPECT_TRUE(row->showsHint());
    EXPECT_EQ(row->lastSwingCount(), 0);
    test::WidgetTest::saveScreenshot(row->grab(), QStringLiteral("golf_results_row_hint"));
}

// Scrolled to its end in a narrow window, the row shows whole cards only (none cut at
// either edge), and its bar stays inside the row.
TEST_F(GolfViewsTest, ScrolledToItsEndTheRowShowsWholeCardsOnly) {
    auto* row = showInside(new LiveGolfResultsRow(*golf_, rig_.clock, 1.0));
    for (const int width : {500, 700}) {
        SCOPED_TRACE(width);
        row->resize(width, row->height());
        const auto recording = golfRecording(8);
        startRecording(device_);
        play(golfSamples(recording, 0, recording.size()));
        // Six cards of the 180 px checked above would take 1080 px, more than the wider row of
        // 700, so there is something to scroll.
        ASSERT_GE(row->cardCount(), 6);
        rig_.clock.advance(LiveGolfResultsRow::scrollTime);
        settle();
        QScrollBar* bar = row->scrollArea()->horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        EXPECT_EQ(bar->value(), bar->maximum());
        QWidget* viewport = row->scrollArea()->viewport();
        int whole = 0;
        for (int i = 0; i < row->cardCount(); ++i) {
            // Puts the card into the viewport's coordinates, where the scroll position is already
            // included. Cards scrolled out of sight are skipped; one cut by an edge intersects the
            // viewport without lying inside it and fails.
            const QRect card(row->card(i)->mapTo(viewport, QPoint(0, 0)), row->card(i)->size());
            if (!card.intersects(viewport->rect()))
                continue;
            EXPECT_TRUE(viewport->rect().contains(card)) << "card " << i + 1;
            ++whole;
        }
        // Guards against passing with no card in view. Two cards of 180 px fit into 500, three
        // (540) do not.
        EXPECT_GE(whole, 2);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(row->rect().contains(QRect(bar->mapTo(row, QPoint(0, 0)), bar->size())));
        test::WidgetTest::saveScreenshot(row->grab(),
                                         QStringLiteral("golf_results_row_%1").arg(width));
        // Ends this recording so that the next width starts a new one with an empty row.
        stopRecording();
    }
}

TEST_F(GolfViewsTest, GaugeShowsAtLeastATenthAndDimsWhenNotRecording) {
    LiveGolfSwingFeedbackProvider feedback(rig_.container, rig_.choiceProvider, rig_.clock);
    auto* gauge = showInside(new LiveGolfSwingFeedbackWidget(rig_.container, feedback, rig_.clock));
    // Without a recording the bar still has a length of 10, so it never looks empty.
    EXPECT_EQ(gauge->gauge()->targetLength(), 10);
    EXPECT_EQ(JumpReadinessGauge::colorFor(gauge->gauge()->percentage()), 0xFFF07E7E);
    EXPECT_EQ(gauge->rowOpacity(), 0.5);
    EXPECT_TRUE(gauge->instruction().isEmpty());

    // Standing still on both plates for more than two seconds.
    startRecording(device_);
    std::vector<ForceSample> still;
    // The load moves by 1 N between the plates, 400/400 and 401/399, and the total stays 800 N: a
    // person standing still, with a little noise.
    for (int i = 0; i < 120 * 3; ++i)
        still.emplace_back(400.0 + (i % 2), 400.0 - (i % 2));
    play(still);
    // Puts more than two seconds between the first still samples and the next, so the time the
    // stance has to be held is reached during the second play.
    rig_.clock.advance(2100ms);
    play(still);
    EXPECT_EQ(gauge->rowOpacity(), 1.0);
    EXPECT_GE(feedback.stablePercentage(), 99);
    EXPECT_EQ(gauge->gauge()->targetLength(), feedback.stablePercentage());
    EXPECT_EQ(JumpReadinessGauge::colorFor(gauge->gauge()->percentage()), 0xFF8AF28E);
    EXPECT_EQ(gauge->instruction(), QStringLiteral("Ready to swing!"));
    test::WidgetTest::saveScreenshot(gauge->grab(), QStringLiteral("golf_readiness_gauge"));

    // A swing at the end: the golfer moves. Once the recording (or an example) has ended the
    // gauge keeps its last reading, dimmed, but tells the golfer nothing more to do.
    std::vector<ForceSample> swing;
    // Alternates between 400/400 and 600/200. The total is still 800 N, so what ends the readiness
    // is the shift between the plates, not a change of weight.
    for (int i = 0; i < 120; ++i)
        swing.emplace_back(400.0 + 200.0 * (i % 2), 400.0 - 200.0 * (i % 2));
    rig_.clock.advance(100ms);
    play(swing);
    ASSERT_EQ(gauge->instruction(), QStringLiteral("Stand still..."));
    // Taken before the stop, to show that ending the recording dims the gauge but does not reset
    // it.
    const double lastReading = gauge->gauge()->targetLength();
    stopRecording();
    EXPECT_EQ(gauge->rowOpacity(), 0.5);
    EXPECT_TRUE(gauge->instruction().isEmpty());
    EXPECT_EQ(gauge->gauge()->targetLength(), lastReading);
    EXPECT_EQ(feedback.feedback(), LiveJumpFeedback::unstable) << "the state itself stays";
    test::WidgetTest::saveScreenshot(gauge->grab(), QStringLiteral("golf_readiness_gauge_ended"));
}

// Adds the results page with its two ways out, leaving and saving, replaced by counters.
class GolfResultsPageTest : public GolfViewsTest {
  protected:
    GolfSwingResultsPage* showPage() {
        auto* page = show(new GolfSwingResultsPage(
            *golf_, rig_.settings, rig_.clock,
            {.popToFirstRoute = [this] { ++pops_; }, .openSaving = [this] { ++savings_; }}, 1.0));
        settle();
        return page;
    }
    int pops_ = 0;
    int savings_ = 0;
};

TEST_F(GolfResultsPageTest, ShowsTheAnalysisThenTheSwingsAndTheChosenOnesMetrics) {
    record(3);
    // Started before the page opens and without moving the clock, so the page is caught while the
    // analysis is still under way; fullAnalysis() would already have finished it.
    auto task = golf_->triggerFullAnalysis();
    auto* page = showPage();
    EXPECT_TRUE(page->showsAnalyzing());
    test::WidgetTest::saveScreenshot(grabWindow(), QStringLiteral("golf_results_analyzing"));
    rig_.clock.advance(LiveGolfSwingProvider::fullAnalysisYield);
    settle();
    EXPECT_FALSE(page->showsAnalyzing());
    ASSERT_EQ(page->cardCount(), 3);
    EXPECT_TRUE(page->card(0)->isSelected());
    EXPECT_TRUE(page->saveButton()->isEnabled());
    ASSERT_NE(page->metricsPanel(), nullptr);
    EXPECT_EQ(page->metricValueTexts().front(), QStringLiteral("Right-Handed"));
    EXPECT_EQ(page->metricValueTexts().size(), 8);
    // Panels 2 : 3, the graph between 300 and 450 high.
    EXPECT_NEAR(static_cast<double>(page->metricsPanel()->width()) / page->graphPanel()->width(),
                2.0 / 3.0, 0.05);
    EXPECT_GE(page->graphPanel()->height(), 300);
    EXPECT_LE(page->graphPanel()->height(), 450);
    ASSERT_NE(page->graph(), nullptr);
    EXPECT_EQ(page->graph()->selectedGraph(), GraphType::torque);
    test::WidgetTest::saveScreenshot(grabWindow(), QStringLiteral("golf_results_page"));

    // Tapping the third card chooses it; the chosen graph stays.
    page->graph()->selectGraph(GraphType::copPath);
    QTest::mouseClick(page->card(2), Qt::LeftButton);
    settle();
    EXPECT_EQ(golf_->chosenSwingIndex(), 2);
    EXPECT_TRUE(page->card(2)->isSelected());
    EXPECT_FALSE(page->card(0)->isSelected());
    EXPECT_EQ(page->graph()->selectedGraph(), GraphType::copPath);
    test::WidgetTest::saveScreenshot(grabWindow(), QStringLiteral("golf_results_third_swing"));

    page->backButton()->click();
    page->saveButton()->click();
    EXPECT_EQ(pops_, 1);
    EXPECT_EQ(savings_, 1);
}

TEST_F(GolfResultsPageTest, TheOpenPageFollowsALanguageSwitch) {
    record(3);
    auto task = golf_->triggerFullAnalysis();
    auto* page = showPage();
    rig_.clock.advance(LiveGolfSwingProvider::fullAnalysisYield);
    settle();
    ASSERT_EQ(page->cardCount(), 3);
    // The page stays open and is not built again by the test, so the German text must come from
    // the page following the switch by itself.
    LocalizationScope::current().load(Locale("de"));
    settle();
    EXPECT_EQ(page->backButton()->text().trimmed(), QStringLiteral("Zurück"));
    EXPECT_EQ(page->cardCount(), 3);
    test::WidgetTest::saveScreenshot(grabWindow(), QStringLiteral("golf_results_page_de"));
    // Switching back checks the other direction too and leaves English loaded at the end of the
    // test.
    LocalizationScope::current().load(Locale("en"));
    settle();
    EXPECT_EQ(page->backButton()->text().trimmed(), QStringLiteral("Back"));
}

TEST_F(GolfResultsPageTest, WithoutSwingsShowsTheTextAndNoMetrics) {
    startRecording(device_);
    // Three seconds of an unchanging 400/400 stance: the analysis has data to run on but no swing
    // to find.
    std::vector<ForceSample> still(120 * 3, ForceSample(400.0, 400.0));
    play(still);
    stopRecording();
    fullAnalysis();
    auto* page = showPage();
    EXPECT_EQ(page->emptyText(), QStringLiteral("No swings detected"));
    EXPECT_EQ(page->metricsPanel(), nullptr);
    EXPECT_FALSE(page->saveButton()->isEnabled());
    test::WidgetTest::saveScreenshot(grabWindow(), QStringLiteral("golf_results_none"));
}

TEST_F(GolfResultsPageTest, DiscardingTheOnlySwingFadesItAndDisablesSave) {
    record(1);
    fullAnalysis();
    auto* page = showPage();
    ASSERT_EQ(page->cardCount(), 1);
    // Discarding marks the swing as archived and keeps it in the list, so it can be restored. With
    // no other swing left, there is nothing to save.
    page->discardButton()->click();
    settle();
    EXPECT_TRUE(golf_->swings().front()->isArchived);
    EXPECT_EQ(page->metricsAndGraphOpacity(), 0.3);
    ASSERT_NE(page->overlay(), nullptr);
    EXPECT_TRUE(page->overlay()->isDiscarded());
    EXPECT_FALSE(page->saveButton()->isEnabled());
    EXPECT_EQ(page->discardButton()->text(), QStringLiteral("Restore Swing"));
    test::WidgetTest::saveScreenshot(grabWindow(), QStringLiteral("golf_results_discarded"));

    // Restores through the overlay's own button; the discard button, which now reads "Restore
    // Swing", is the other place offering it.
    page->overlay()->restoreButton()->click();
    settle();
    EXPECT_FALSE(golf_->swings().front()->isArchived);
    EXPECT_TRUE(page->saveButton()->isEnabled());
    EXPECT_EQ(page->metricsAndGraphOpacity(), 1.0);

    // A metric without a value shows "?"; a swing without raw data, no graphs.
    golf_->swings().front()->metricTable.metricByKey("tempo_ratio")->rawValue.reset();
    golf_->swings().front()->setRawData(nullptr);
    golf_->notifyRecordsChanged();
    settle();
    // Index 2 is the place of the tempo ratio in the list of values.
    EXPECT_EQ(page->metricValueTexts().at(2), QStringLiteral("?"));
    EXPECT_EQ(page->graph(), nullptr);
    EXPECT_NE(page->findChild<QLabel*>(QStringLiteral("golf_no_plot_data")), nullptr);
}

}  // namespace
}  // namespace vg
