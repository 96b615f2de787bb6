// The movement monitor page over simulated devices and synthetic samples on a manual clock:
// which data the chart draws and when it offers a trackball, the force axis without load, the
// golf-swing mode's views, the fullscreen split and the page under another device.
#include <gtest/gtest.h>

#include <QLineSeries>
#include <QSplitter>
#include <QValueAxis>

#include "account/user_settings_provider.h"
#include "l10n/localization_scope.h"
#include "live/live_golf_swing_provider.h"
#include "live_view_test.h"
#include "live_views/disable_screen_overlay.h"
#include "live_views/live_golf_results_row.h"
#include "live_views/live_golf_swing_feedback_widget.h"
#include "live_views/live_plot_column.h"
#include "live_views/movement_monitor_page.h"
#include "results/symmetry_plot.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// Adds a movement-mode plate and a golf swing provider to the live view fixture. Tests feed
// device_ straight into the container with startRecording and play, without connecting it through
// the facade, so the chart data is fully determined by the samples made here.
class MovementMonitorPageTest : public test::LiveViewTest {
  protected:
    // The movement type is picked before the golf provider and any page are built, so both come up
    // with that choice already in place.
    MovementMonitorPageTest() {
        rig_.choiceProvider.setPickedAnalysisType(AnalysisType::movement);
        device_ = test::plateAt(BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::CS5530);
        device_->isSimulated = true;
        golf_ = std::make_unique<LiveGolfSwingProvider>(rig_.container, rig_.choiceProvider,
                                                        rig_.clock);
    }
    // The page holds a reference to *golf_, and this class's members are destroyed before the base
    // destructor runs. Leaving page_ to the base would let the page outlive the provider.
    // Resetting it here keeps the order right, and the base's own reset then finds an empty
    // pointer and does nothing.
    ~MovementMonitorPageTest() override {
        page_.reset();
        QCoreApplication::sendPostedEvents();
    }

    // services() reads viewDialogs_ at this moment, so a test that wants another dialog host must
    // set it before calling this. The base's show() hands the page to page_, which owns it.
    MovementMonitorMainWidget* showPage() {
        return show(new MovementMonitorMainWidget(services(), *golf_));
    }
    // Squat-like loading: 350 to 450 N on the left plate, 300 to 500 N on the right.
    void play(double seconds) {
        // Samples are counted at 120 per second, so play(15) makes 1800 of them. The sine takes i
        // / 60 as radians, which gives one squat about every 377 samples, or 3.1 s. Both plates
        // move in phase, and the total swings between 650 and 950 N.
        std::vector<ForceSample> samples;
        for (int i = 0; i < static_cast<int>(seconds * 120); ++i) {
            const double wave = std::sin(i / 60.0);
            samples.emplace_back(400 + 50 * wave, 400 + 100 * wave);
        }
        test::feed(rig_.container, device_, samples, 10, [&] { rig_.clock.advance(10ms); });
        settle();
    }

    std::shared_ptr<Device> device_;
    std::unique_ptr<LiveGolfSwingProvider> golf_;
};

TEST_F(MovementMonitorPageTest, DuringARecordingTheLastTenSecondsAfterItTheWholeWithATrackball) {
    auto* page = showPage();
    MovementForceChart* chart = page->content()->plot()->graph();
    startRecording(device_);
    play(15);
    EXPECT_EQ(chart->total()->count(), static_cast<qsizetype>(rig_.container.plotSamples().size()));
    // After 15 s a ten second window starts near 5 s, so the first point has to lie between 4.0
    // and 5.5 s. A chart that kept the whole recording would start near 0 and fail here.
    EXPECT_LT(chart->total()->at(0).x(), 15 - 9.5);
    EXPECT_GT(chart->total()->at(0).x(), 4.0);
    EXPECT_FALSE(chart->chart()->trackball());
    // The symmetry plot has to cover the same window, with one point for each point of the total
    // curve.
    EXPECT_EQ(page->content()->plot()->symmetryPlot()->line()->count(), chart->total()->count());
    test::WidgetTest::saveScreenshot(grabWindow(), QStringLiteral("movement_monitor_recording"));

    stopRecording();
    // Stopping switches the chart from the live plot samples to the downsampled recording. An
    // empty recording has to end the test here, because at(0) below needs a point.
    ASSERT_FALSE(rig_.container.downsampledLoggedSamples().empty());
    EXPECT_EQ(chart->total()->count(),
              static_cast<qsizetype>(rig_.container.downsampledLoggedSamples().size()));
    EXPECT_NEAR(chart->total()->at(0).x(), 0, 0.05);
    ASSERT_TRUE(chart->chart()->trackball());
    EXPECT_EQ(chart->chart()->trackball()->lineWidth, 0.5);
    EXPECT_EQ(chart->chart()->trackball()->lineColor, 0xFF757575u);
    // A tap places it, one box at each curve's point, and it stays when the pointer leaves.
    const TrackballAfterTap shown = tapChartThenLeave(*chart->chart());
    EXPECT_FALSE(shown.afterHover);
    EXPECT_TRUE(shown.afterLeave);
    // The middle point of the curve is turned into a panel position and back into texts, so the
    // expected time and force come from real data. A point at 7.5 s and 800 reads "Time: 7.50 s"
    // and "Force: 800.0" followed by the axis title.
    const QPointF point = chart->total()->at(chart->total()->count() / 2);
    const QStringList texts =
        chart->chart()->trackballTextsAt(chart->chart()->panelPosition(point));
    ASSERT_EQ(texts.size(), 3);
    // Time with two decimals, the force as the axis shows it, in the user's unit.
    EXPECT_EQ(texts[2], QString("Time: %1 s\nForce: %2 %3")
                            .arg(point.x(), 0, 'f', 2)
                            .arg(point.y(), 0, 'f', 1)
                            .arg(chart->chart()->yAxis()->titleText()));
    EXPECT_FALSE(page->content()->isGolfMode());
    EXPECT_TRUE(page->content()->instructions()->isVisible());
    test::WidgetTest::saveScreenshot(grabWindow(), QStringLiteral("movement_monitor_after"));
}

TEST_F(MovementMonitorPageTest, WithoutLoadTheKilogramAxisEndsAtTen) {
    rig_.settings.updateSelectedUnit(ForceUnit::kilogram);
    auto* page = showPage();
    startRecording(device_);
    // Despite its name the vector holds 240 samples, two seconds of a 3 N total. That is only
    // about 0.3 kg, so an axis fitted to the data would end far below 10.
    std::vector<ForceSample> empty(240, ForceSample(2.0, 1.0));
    test::feed(rig_.container, device_, empty);
    settle();
    const QValueAxis* y = page->content()->plot()->graph()->chart()->yAxis();
    EXPECT_NEAR(y->max(), 10.0, 1e-6);
    EXPECT_EQ(y->titleText(), QStringLiteral("Kg"));
}

TEST_F(MovementMonitorPageTest, TheGolfSwingModeSwapsTheInstructionsForTheSwingRowAndGauge) {
    auto* page = showPage();
    MovementMonitorContent* content = page->content();
    EXPECT_TRUE(content->instructions()->isVisible());
    EXPECT_FALSE(content->swingRow()->isVisible());
    EXPECT_FALSE(content->gauge()->isVisible());
    // The page stays the same object. Only the mode in the choice provider changes, and settle()
    // delivers whatever the views have queued before visibility is read again.
    rig_.choiceProvider.setMovementAnalysisMode(MovementAnalysisMode::golfSwing);
    settle();
    EXPECT_FALSE(content->instructions()->isVisible());
    EXPECT_TRUE(content->swingRow()->isVisible());
    EXPECT_TRUE(content->gauge()->isVisible());
    EXPECT_TRUE(content->swingRow()->showsHint());
    test::WidgetTest::saveScreenshot(grabWindow(), QStringLiteral("movement_monitor_golf_mode"));
}

TEST_F(MovementMonitorPageTest, TheInstructionsFollowALanguageSwitch) {
    auto* page = showPage();
    QLabel* instructions = page->content()->instructions();
    EXPECT_TRUE(instructions->toolTip().startsWith(QStringLiteral("Do Squats")));
    // There is no settle() between the load and the checks, so the label must take its new text
    // and tooltip within the load call itself.
    LocalizationScope::current().load(Locale("de"));
    EXPECT_TRUE(instructions->toolTip().startsWith(QStringLiteral("Führen Sie Kniebeugen")));
    EXPECT_TRUE(instructions->text().startsWith(QStringLiteral("Führen Sie")));
    LocalizationScope::current().load(Locale("en"));
    EXPECT_TRUE(instructions->text().startsWith(QStringLiteral("Do Squats")));
}

TEST_F(MovementMonitorPageTest, TheFullscreenSplitIsTheDialogsOwn) {
    // Set before showPage(), because services() passes the host on when the page is built. The
    // fullscreen graph needs the window's real host to open an actual dialog.
    viewDialogs_ = host_.get();
    auto* page = showPage();
    startRecording(device_);
    play(3);
    stopRecording();
    MovementMonitorLivePlot* plot = page->content()->plot();
    const QList<int> sizes = plot->splitter()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_NEAR(static_cast<double>(sizes[0]) / (sizes[0] + sizes[1]), 0.65, 0.03);
    plot->splitter()->setSizes({400, 400});
    // QSplitter fits the requested sizes to the space it has, so the sizes are read back as the
    // reference instead of expecting 400 and 400.
    const QList<int> moved = plot->splitter()->sizes();

    auto task = plot->showFullscreenGraph();
    settle();
    ASSERT_NE(plot->fullscreenSplitter(), nullptr);
    QSplitter* dialogSplit = plot->fullscreenSplitter();
    const QList<int> dialogSizes = dialogSplit->sizes();
    // The page's split now stands near one half, yet the dialog opens at 0.65, so it doesn't copy
    // the page's position.
    EXPECT_NEAR(static_cast<double>(dialogSizes[0]) / (dialogSizes[0] + dialogSizes[1]), 0.65,
                0.03);
    test::WidgetTest::saveScreenshot(grabWindow(), QStringLiteral("movement_monitor_fullscreen"));
    dialogSplit->setSizes({100, 700});
    host_->closeDialog(QString::fromLatin1(MovementMonitorLivePlot::dialogName));
    settle();
    // Qt's processEvents() doesn't carry out deferred deletions, so settle() alone could leave the
    // closed dialog's splitter alive. Sending these events explicitly makes the null check below
    // dependable.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(plot->fullscreenSplitter(), nullptr);
    EXPECT_EQ(plot->splitter()->sizes(), moved);

    auto again = plot->showFullscreenGraph();
    settle();
    ASSERT_NE(plot->fullscreenSplitter(), nullptr);
    // The first dialog was left at 100 to 700, a share of about 0.13. Opening at 0.65 again shows
    // that a dragged split isn't carried over to the next dialog.
    const QList<int> fresh = plot->fullscreenSplitter()->sizes();
    EXPECT_NEAR(static_cast<double>(fresh[0]) / (fresh[0] + fresh[1]), 0.65, 0.03);
    host_->closeDialog(QString::fromLatin1(MovementMonitorLivePlot::dialogName));
    settle();
}

TEST_F(MovementMonitorPageTest, ACableDeviceDimsThePageWithANote) {
    auto* page = showPage();
    EXPECT_FALSE(page->overlay()->isActive());
    // With no device connected the plot is dimmed while the overlay stays off, so the two states
    // are separate.
    EXPECT_TRUE(page->content()->plot()->isDimmed());
    rig_.connectSimulated("Tenvo");
    settle();
    EXPECT_TRUE(page->overlay()->isActive());
    EXPECT_EQ(page->overlay()->message(),
              QStringLiteral("Movement Monitor only available\nwith Stadex device"));
    test::WidgetTest::saveScreenshot(grabWindow(), QStringLiteral("movement_monitor_cable"));
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

TEST_F(MovementMonitorPageTest, ThePlotColumnShowsTheMovementPageAndTheJumpPageAfterIt) {
    auto* column = show(new LivePlotColumn(services()));
    // The factory captures the fixture and uses golf_, which is safe to rely on because the column
    // sits in page_ and is destroyed before golf_.
    column->registerPage(AnalysisType::movement, [this]() -> QWidget* {
        return new MovementMonitorMainWidget(services(), *golf_);
    });
    settle();
    ASSERT_NE(qobject_cast<MovementMonitorMainWidget*>(column->page()), nullptr);
    EXPECT_TRUE(column->page()->isVisible());
    // Only the movement page was registered here, so the jump page has to come from the column
    // itself. The height check catches a page that was swapped in but never laid out.
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::jump);
    settle();
    ASSERT_NE(column->page(), nullptr);
    EXPECT_EQ(column->pageType(), AnalysisType::jump);
    EXPECT_TRUE(column->page()->isVisible());
    EXPECT_GT(column->page()->height(), 100);
}

}  // namespace
}  // namespace vg
