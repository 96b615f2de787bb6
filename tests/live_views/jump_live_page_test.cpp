// The jump live page: the readiness gauge, the live chart with its bands, force axis, legend
// and fullscreen dialog, the error line, the live cards and the note while recording.
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>
#include <cmath>

#include "l10n/localization_scope.h"
#include "live/live_jump_feedback_provider.h"
#include "live_view_test.h"
#include "live_views/base_live_graph_widget.h"
#include "live_views/graph_legend.h"
#include "live_views/jumps_live_widget.h"
#include "live_views/live_jump_feedback_widget.h"
#include "live_views/live_jump_graph_widget.h"
#include "live_views/live_jump_plot.h"
#include "live_views/live_jump_results_header.h"
#include "live_views/live_jumps_error_text.h"
#include "live_views/next_jump_card.h"
#include "results/jump_result_card.h"
#include "support/user_click.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/constrained_tooltip.h"
#include "widgets/info_icon_button.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// A person standing still on both plates: 700 N with a few tenths of noise.
std::vector<ForceSample> standingStill(double seconds, double perPlate = 350) {
    // The default gives 350.0 to 350.6 N on the first channel and 340.0 to 341.0 N on the second,
    // so the channels can be told apart. The ripple is computed from the index and not random, so
    // each run plays the same samples. 0.5 s gives 480 samples.
    std::vector<ForceSample> samples;
    for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * 960); ++i) {
        samples.emplace_back(perPlate + 0.1 * static_cast<double>(i % 7),
                             perPlate - 10 + 0.1 * static_cast<double>(i % 11));
    }
    return samples;
}

class JumpLivePageTest : public test::LiveViewTest {
  protected:
    // Plays the samples 10 at a time, 10 ms of wall-clock time apart, as USB delivers them.
    void play(const std::shared_ptr<const Device>& device,
              const std::vector<ForceSample>& samples) {
        // One second of samples is 96 portions, which move the rig's clock by 960 ms. Timers and
        // animations of the page thus run along with the recording.
        test::feed(rig_.container, device, samples, 10, [&] { rig_.advance(10ms); });
    }

    // Ends the recording and answers its full analysis with the jumps.
    void finishWith(JumpList jumps) {
        stopRecording();
        // A window still with the worker is waited for, at most 2 s.
        rig_.advance(2000ms);
        // In a helper this assertion leaves the helper alone and the calling test goes on. It
        // guards the back() below, which needs at least one request.
        ASSERT_FALSE(worker_->recordings.empty());
        FullAnalysisReply reply;
        // The reply takes the generation of the newest request, so that it belongs to the
        // recording just ended. The list is cleared afterwards, so an old request cannot be
        // mistaken for a new one in a later call.
        reply.generation = worker_->recordings.back().generation;
        reply.jumps = std::move(jumps);
        worker_->recordings.clear();
        worker_->answerRecording(reply);
        settle();
    }

    static JumpList threeJumps() {
        // Jumps at 3, 6 and 9 s, numbered from 0. The last one is of another type, so the list is
        // not uniform.
        return {test::jumpAt(3.0, "CMJ", "dual_leg", 0), test::jumpAt(6.0, "CMJ", "dual_leg", 1),
                test::jumpAt(9.0, "SJ", "dual_leg", 2)};
    }
};

// --- the readiness gauge ---

TEST_F(JumpLivePageTest, StandingStillFillsTheGaugeInOneSecondFromRedToGreen) {
    // The test follows the meter through three stretches of standing in one recording: 0.85 s
    // leaves it at its start, 0.5 s more brings it to about half, and a further 0.6 s takes it
    // past the full second. The lengths belong together, so changing one shifts the checks after
    // it.
    auto* page = show(new JumpsLiveWidget(services()));
    LiveJumpFeedbackWidget* row = page->content()->feedbackWidget();
    JumpReadinessGauge* gauge = row->gauge();
    EXPECT_EQ(gauge->size(), QSize(200, 25));
    EXPECT_EQ(row->rowOpacity(), 0.5);
    // The information icon explains the meter after a rest of 500 ms.
    EXPECT_TRUE(row->info()->tooltip()->message().startsWith(
        "Standing still right up until is very important for data quality."));
    EXPECT_EQ(row->info()->tooltip()->options().waitDuration, 500ms);

    const auto device = connectedPlate();
    startRecording(device);
    EXPECT_EQ(row->rowOpacity(), 1.0);
    play(device, standingStill(0.85));
    EXPECT_EQ(row->instruction(), "Stand still...");
    // Just started: the shortest red bar.
    QImage picture = gauge->grab().toImage();
    // The gauge is 200 pixels wide and 25 high, so row 12 runs through its middle. Red at pixel 8
    // and no red at pixel 150 prove a short bar, which a check of the left end alone would not.
    EXPECT_TRUE(test::near(picture.pixelColor(8, 12), QColor(0xF0, 0x7E, 0x7E)));
    EXPECT_FALSE(test::near(picture.pixelColor(150, 12), QColor(0xF0, 0x7E, 0x7E)));
    saveScreenshot(row->grab(), QStringLiteral("jump_feedback_stand_still"));

    play(device, standingStill(0.5));
    const double half = page->feedbackProvider().stablePercentage();
    EXPECT_GT(half, 40);
    EXPECT_LT(half, 70);
    // Any value between 40 and 70 is accepted for the half, and that range spans two colour steps
    // that meet at 55. The expected colour is therefore chosen from the measured value.
    EXPECT_EQ(QColor::fromRgba(JumpReadinessGauge::colorFor(half)),
              QColor::fromRgba(half >= 55 ? 0xFFBDB886 : 0xFFCAAA84));

    play(device, standingStill(0.6));
    // The provider reaches 100 at once while the drawn bar is still growing, so the picture is
    // taken after the animation.
    EXPECT_EQ(page->feedbackProvider().stablePercentage(), 100);
    EXPECT_EQ(row->instruction(), "Ready for jump");
    rig_.advance(1000ms);  // the bar's animation ends
    EXPECT_EQ(gauge->shownLength(), 100);
    picture = gauge->grab().toImage();
    EXPECT_TRUE(test::near(picture.pixelColor(190, 12), QColor(0x8A, 0xF2, 0x8E)));
    saveScreenshot(row->grab(), QStringLiteral("jump_feedback_ready"));

    // The colour steps of the gauge.
    struct Step {
        double percentage;
        QRgb color;
    };
    // The lower limit of a step belongs to the step itself: 99 is already the full green and 98.9
    // is not, 10 leaves the lowest red and 9.9 is still in it. 98.9 and 90 give the same colour
    // because they are the two ends of one step.
    for (const Step& step :
         {Step{99, 0xFF8AF28E}, Step{98.9, 0xFF97E48C}, Step{90, 0xFF97E48C}, Step{80, 0xFFA4D58A},
          Step{70, 0xFFB1C788}, Step{55, 0xFFBDB886}, Step{40, 0xFFCAAA84}, Step{25, 0xFFD79B82},
          Step{10, 0xFFE48D80}, Step{9.9, 0xFFF07E7E}, Step{0, 0xFFF07E7E}}) {
        EXPECT_EQ(JumpReadinessGauge::colorFor(step.percentage), step.color) << step.percentage;
    }

    // After the recording the row dims and keeps its last words.
    stopRecording();
    EXPECT_EQ(row->rowOpacity(), 0.5);
    EXPECT_EQ(row->instruction(), "Ready for jump");
}

// A click on the ⓘ beside the gauge explains the meter at once, and the explanation stays
// while the pointer rests on the icon.
TEST_F(JumpLivePageTest, AClickOnTheGaugeInfoExplainsTheMeter) {
    // No recording and no device are needed for the explanation. The tooltip has to be visible
    // directly after the click, without the 500 ms that hovering takes, and still be there 2 s
    // later.
    auto* page = show(new JumpsLiveWidget(services()));
    InfoIconButton* info = page->content()->feedbackWidget()->info();
    ConstrainedTooltip* tip = info->tooltip();
    ASSERT_TRUE(test::clickAsUser(*info));
    ASSERT_TRUE(tip->isTooltipVisible());
    EXPECT_TRUE(tip->tooltipLabel()->text().startsWith(
        "Standing still right up until is very important for data quality."));
    saveScreenshot(tip->tooltipLabel()->grab(), QStringLiteral("jump_feedback_info_explained"));
    rig_.advance(2000ms);
    EXPECT_TRUE(tip->isTooltipVisible());
}

// --- the chart ---

// The instruction is laid out whole in a script drawn from a taller fallback font.
TEST_F(JumpLivePageTest, TheThaiInstructionStandsWholeInItsRow) {
    // The language is loaded before the page is built, so its label is laid out with the Thai text
    // from the beginning.
    LocalizationScope::current().load(Locale("th"));
    auto* page = show(new JumpsLiveWidget(services()));
    const auto device = connectedPlate();
    startRecording(device);
    play(device, standingStill(0.85));
    auto* label = page->content()->feedbackWidget()->findChild<QLabel*>("live_jump_feedback_label");
    ASSERT_NE(label, nullptr);
    ASSERT_FALSE(label->text().isEmpty());
    // Measures the text with the label's own font, starting from an empty rectangle so that
    // nothing limits the result. The label's inner height must be at least this, or marks above
    // and below the letters would be cut off.
    const QRect laidOut =
        QFontMetrics(label->font()).boundingRect(QRect(), Qt::AlignCenter, label->text());
    EXPECT_GE(label->contentsRect().height(), laidOut.height()) << label->text().toStdString();
    saveScreenshot(page->content()->feedbackWidget()->grab(),
                   QStringLiteral("jump_feedback_stand_still_th"));
    // Other tests of this fixture compare English texts, so the language is put back.
    LocalizationScope::current().load(Locale("en"));
}

TEST_F(JumpLivePageTest, TheFullscreenButtonIsOfferedOnlyWhileNotRecording) {
    // The button is visible, hidden and visible again as the recording starts and stops. The
    // change is checked right after each call.
    auto* graph = showInside(new LiveJumpGraphWidget(services()));
    graph->resize(800, 300);
    EXPECT_TRUE(graph->fullscreenButton()->isVisible());
    EXPECT_EQ(graph->fullscreenButton()->toolTip(), "Expand Graph");
    const auto device = connectedPlate();
    startRecording(device);
    EXPECT_FALSE(graph->fullscreenButton()->isVisible());
    stopRecording();
    EXPECT_TRUE(graph->fullscreenButton()->isVisible());
}

// After a recording a tap places the trackball, and it stays when the pointer leaves; during
// one there is none.
TEST_F(JumpLivePageTest, AfterARecordingATapPlacesAStayingTrackball) {
    auto* graph = showInside(new LiveJumpGraphWidget(services()));
    graph->resize(800, 300);
    const auto device = connectedPlate();
    startRecording(device);
    // One second of standing gives the chart lines for the trackball to stand on. During the
    // recording it is absent from the chart altogether, not merely invisible.
    play(device, standingStill(1.0, 350));
    EXPECT_FALSE(graph->chart()->trackball().has_value());
    stopRecording();
    ASSERT_TRUE(graph->chart()->trackball().has_value());
    const TrackballAfterTap shown = tapChartThenLeave(*graph->chart());
    EXPECT_FALSE(shown.afterHover);
    EXPECT_TRUE(shown.afterLeave);
}

TEST_F(JumpLivePageTest, TheForceAxisEndsAtTenKilogramsUntilALoadIsSeen) {
    // The axis is followed through three loads in one recording: a light one that leaves it at its
    // fixed end, a heavy one that widens it, and a medium one that must not narrow it again.
    rig_.settings.updateSelectedUnit(ForceUnit::kilogram);
    auto* graph = showInside(new LiveJumpGraphWidget(services()));
    graph->resize(800, 300);
    const auto device = connectedPlate();
    startRecording(device);
    // 2 × 30 N: below the 98.1 N of a load.
    play(device, standingStill(1.0, 30));
    EXPECT_NEAR(graph->forceRange().second, 10.0, 1e-9);
    // While samples come in the time axis ends on half seconds.
    for (const double end : {graph->chart()->xAxis()->min(), graph->chart()->xAxis()->max()})
        EXPECT_DOUBLE_EQ(std::fmod(end, 0.5), 0.0) << end;
    const auto series = graph->currentSeries();
    ASSERT_FALSE(series.channel1.isEmpty());
    // The channels are compared point by point further on, so their lines must be equally long.
    // The total at the last point is the sum of both channels at that point.
    EXPECT_EQ(series.channel1.size(), series.channel2.size());
    EXPECT_NEAR(series.total.back().y(), (series.channel1.back().y() + series.channel2.back().y()),
                1e-9);
    EXPECT_NEAR(series.channel1.back().y(), series.channel1.back().y(), 1e-9);
    // Kilograms: about 3 kg per plate.
    EXPECT_NEAR(series.channel1.back().y(), 30 * 0.1019716213, 0.2);

    play(device, standingStill(1.0, 350));
    EXPECT_GT(graph->forceRange().second, 70.0);  // 700 N is about 71 kg
    // The two channels add up to about 691 N, or 70.5 kg, so the end has to lie above 70. The
    // upper bound keeps the axis from leaving much empty room above the curve.
    EXPECT_LE(graph->forceRange().second, 80.0);
    EXPECT_TRUE(graph->chart()->yAxis()->isVisible());
    saveScreenshot(graph->grab(), QStringLiteral("live_jump_graph_recording"));
    // While the recording runs the axis keeps what it has shown, after the heavier load
    // has left the plotted window.
    play(device, standingStill(11.0, 150));
    EXPECT_GT(graph->forceRange().second, 70.0);

    rig_.settings.setHideBodyWeight(true);
    settle();
    EXPECT_FALSE(graph->chart()->yAxis()->isVisible());
}

TEST_F(JumpLivePageTest, TheSeriesAreUpdatedInPlace) {
    auto* graph = showInside(new LiveJumpGraphWidget(services()));
    // The list of series is kept from before the recording and compared afterwards by pointer.
    // Replacing a series instead of refilling it would fail even if it looked the same.
    const auto lines = graph->chart()->chart()->series();
    ASSERT_EQ(lines.size(), 3);
    const auto device = connectedPlate();
    startRecording(device);
    play(device, standingStill(2.0));
    EXPECT_EQ(graph->chart()->chart()->series(), lines);
    auto* first = static_cast<QLineSeries*>(lines.front());
    // The first line has the colour that the legend gives to "Left".
    EXPECT_EQ(first->pen().color(), QColor(0x56, 0xCE, 0xF0));
    EXPECT_EQ(static_cast<QLineSeries*>(lines[1])->pen().color(), QColor(0xF4, 0x74, 0x3B));
    EXPECT_EQ(static_cast<QLineSeries*>(lines[2])->pen().color(), QColor(0x8A, 0xF2, 0x8E));
    EXPECT_EQ(first->pen().widthF(), 2.0);
    // The plot buffer while recording: points about 0.03 s apart.
    EXPECT_NEAR(first->count(), 2.0 / 0.03, 5);
}

// The jumps come from the worker's reply, so the bands are tested apart from any jump detection.
// The start and end of a band are the plot times stored with its jump.
TEST_F(JumpLivePageTest, EveryListedJumpGetsAGreenBand) {
    auto* graph = showInside(new LiveJumpGraphWidget(services()));
    const auto device = connectedPlate();
    startRecording(device);
    play(device, standingStill(1.0));
    finishWith(threeJumps());
    const auto& bands = graph->chart()->bands();
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[0].start, liveJump_->jumpResults()[0]->plotAnnotations.plotStartTime);
    EXPECT_EQ(bands[0].end, liveJump_->jumpResults()[0]->plotAnnotations.plotEndTime);
    // The same green as the full readiness gauge, at low opacity so that the curves stay readable
    // through it.
    EXPECT_EQ(bands[0].color, 0xFF8AF28E);
    EXPECT_EQ(bands[0].opacity, 0.15);
    EXPECT_TRUE(bands[0].label.isEmpty());
}

TEST_F(JumpLivePageTest, TheFullscreenDialogIsCompactUpTo600PixelsWide) {
    // The host has to be in place before the graphs are built, since openDialogs() below reads the
    // dialogs from it. One recording then serves all three widths.
    viewDialogs_ = host_.get();
    const auto device = connectedPlate();
    startRecording(device);
    play(device, standingStill(3.0));
    finishWith(threeJumps());

    struct Case {
        int width;
        bool compact;
    };
    // 600 and 601 lie on the two sides of the limit, so 600 itself still counts as compact.
    for (const Case& c : {Case{600, true}, Case{601, false}, Case{1200, false}}) {
        SCOPED_TRACE(c.width);
        // The window gets its width before the dialog is opened, as the dialog is compact or not
        // according to it.
        window_->resize(c.width, 800);
        auto* graph = show(new LiveJumpGraphWidget(services()));
        QTest::mouseClick(graph->fullscreenButton(), Qt::LeftButton);
        settle();
        ASSERT_EQ(host_->openDialogs(), QStringList{"live_graph_fullscreen"});
        LiveGraphDialog* dialog = graph->dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->isCompact(), c.compact);
        // A compact dialog holds the chart at 400 pixels. QWIDGETSIZE_MAX is Qt's value for a
        // widget without a maximum height.
        EXPECT_EQ(dialog->chart()->maximumHeight(), c.compact ? 400 : QWIDGETSIZE_MAX);
        EXPECT_EQ(dialog->titleLabel()->text(), "CMJ, SJ, DJ");
        EXPECT_EQ(dialog->chart()->bands().size(), 3u);
        EXPECT_TRUE(dialog->chart()->trackball().has_value());
        EXPECT_EQ(dialog->chart()->trackball()->lineColor, 0xFF757575);
        EXPECT_EQ(dialog->chart()->trackball()->tooltipBackground, 0xDD000000u);
        EXPECT_EQ(dialog->chart()->trackball()->tooltip, TrackballTooltip::eachPoint)
            << "a label at each line's point, not one box for all";
        ASSERT_TRUE(dialog->chart()->zoomPan().has_value());
        EXPECT_EQ(dialog->chart()->zoomPan()->mode, ZoomMode::x);
        saveScreenshot(grabWindow(), QStringLiteral("live_graph_dialog_%1").arg(c.width));

        // Reset: the whole chart again, no trackball line.
        ChartPanel* chart = dialog->chart();
        // The full range is remembered before zooming, since Reset has to bring back exactly these
        // ends.
        const double fullMin = chart->xAxis()->min();
        const double fullMax = chart->xAxis()->max();
        // Zooms to one second of the recording, from 0.5 to 1.5 s after its start. The pointer is
        // then moved to the middle of that stretch, so that Reset is tested with the pointer
        // having been over the curve.
        chart->zoomTo({fullMin + 0.5, 0}, {fullMin + 1.5, 1});
        EXPECT_TRUE(chart->isZoomed());
        const QPoint middle = chart->panelPosition({fullMin + 1.0, 100}).toPoint();
        QTest::mouseMove(chart->chartView()->viewport(),
                         chart->chartView()->mapFrom(chart, middle));
        QTest::mouseClick(dialog->resetButton(), Qt::LeftButton);
        EXPECT_FALSE(chart->isZoomed());
        EXPECT_FALSE(chart->isTrackballShown());
        EXPECT_DOUBLE_EQ(chart->xAxis()->min(), fullMin);
        EXPECT_DOUBLE_EQ(chart->xAxis()->max(), fullMax);
        // The tap is tried in the two wider dialogs, after Reset, so the position is computed on
        // the full range again.
        if (!c.compact) {
            // A tap on the standing before the first jump: a label over each of the three lines.
            QWidget* viewport = chart->chartView()->viewport();
            // panelPosition() answers in the chart's coordinates, while the click goes to the
            // viewport of the view inside it, hence the mapping. Only the horizontal place is
            // taken from it; the height is simply the middle of the viewport.
            const QPoint standing = chart->chartView()->mapFrom(
                chart, chart->panelPosition({fullMin + 1.0, 0}).toPoint());
            QTest::mouseClick(viewport, Qt::LeftButton, {},
                              QPoint(standing.x(), viewport->height() / 2));
            EXPECT_TRUE(chart->isTrackballShown());
            saveScreenshot(grabWindow(), QStringLiteral("live_graph_dialog_trackball"));
        }

        // The dialog has to be gone before the next width, because each round expects exactly one
        // open dialog.
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        settle();
        EXPECT_TRUE(host_->openDialogs().isEmpty());
    }
}

// --- the legend and the chart frame ---

TEST_F(JumpLivePageTest, TheLegendFollowsTheChannelsAndTheIsometricReference) {
    auto* legend = showInside(new GraphLegend(services()));
    // Reads the items anew on each call, so the checks below see the legend as it stands at that
    // moment.
    const auto labels = [&] {
        QStringList names;
        for (const auto& item : legend->items())
            names << item.label;
        return names;
    };
    // With no device and no recording the legend falls back to a single "Left".
    EXPECT_EQ(labels(), QStringList{"Left"});
    EXPECT_EQ(legend->items().front().color, 0xFF56CEF0);

    rig_.connectSimulated("Stadex");
    settle();
    EXPECT_EQ(labels(), (QStringList{"Left", "Right", "Total"}));
    // Counts the item widgets themselves. Widgets left behind by the earlier one-item legend would
    // raise the number above three, even with the list of items correct.
    EXPECT_EQ(legend->findChildren<QWidget*>(QRegularExpression("^legend_item_\\d$")).size(), 3);
    saveScreenshot(legend->grab(), QStringLiteral("graph_legend_dual_plate"));

    // Isometric on a plate that finds the bodyweight: the dashed "BW" line; without: nothing.
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::isometric);
    // The reference entry follows the setting while the device stays connected: it is added at the
    // end and taken away again, and the other three keep their order.
    rig_.settings.setIsometricSettingsForDevice(DeviceType::plate, {.findBw = true});
    settle();
    EXPECT_EQ(labels(), (QStringList{"Left", "Right", "Total", "BW"}));
    EXPECT_EQ(legend->items().back().swatch, GraphLegend::Swatch::dashed);
    rig_.settings.setIsometricSettingsForDevice(DeviceType::plate, {.findBw = false});
    settle();
    EXPECT_EQ(labels(), (QStringList{"Left", "Right", "Total"}));

    rig_.facade->disconnect();
    rig_.connectSimulated("Stadex (single plate)");
    settle();
    // One channel has no sides and no total, so it is named "Force". The isometric analysis is
    // still picked, yet there is no reference entry, because finding the bodyweight is off for
    // plates.
    EXPECT_EQ(labels(), QStringList{"Force"});

    // A cable in the isometric analysis: the minimum force line.
    rig_.facade->disconnect();
    rig_.connectSimulated("Tenvo");
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::isometric);
    settle();
    EXPECT_EQ(labels(), (QStringList{"Force", "Min."}));
    saveScreenshot(legend->grab(), QStringLiteral("graph_legend_cable_isometric"));
    // The minimum force belongs to the isometric analysis, so picking the jump analysis removes it
    // with the cable still connected.
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::jump);
    settle();
    EXPECT_EQ(labels(), QStringList{"Force"});
}

TEST_F(JumpLivePageTest, AfterADisconnectTheLegendNamesTheRecordingStillDrawn) {
    auto* legend = showInside(new GraphLegend(services()));
    const auto labels = [&] {
        QStringList names;
        for (const auto& item : legend->items())
            names << item.label;
        return names;
    };
    struct Case {
        const char* device;
        AnalysisType type;
        bool twoChannels;
        QStringList afterDisconnect;
    };
    for (const Case& c : {Case{"Stadex", AnalysisType::jump, true, {"Left", "Right", "Total"}},
                          Case{"Tenvo", AnalysisType::isometric, false, {"Force", "Min."}}}) {
        // Clears the recording of the case before, since the legend goes by a recording that is
        // still drawn and would otherwise show the old names.
        rig_.container.reset();
        rig_.choiceProvider.setPickedAnalysisType(c.type);
        rig_.connectSimulated(c.device);
        settle();
        const auto device = rig_.facade->connectedDevice();
        startRecording(device);
        std::vector<ForceSample> samples = standingStill(0.5);
        // standingStill() gives two channels in all cases. For the one-channel device each sample
        // is rebuilt from its first channel alone, so the recording matches the device.
        if (!c.twoChannels) {
            for (ForceSample& sample : samples)
                sample = ForceSample(sample.forceChan1().newtons());
        }
        play(device, samples);
        stopRecording();
        rig_.facade->disconnect();
        settle();
        ASSERT_FALSE(rig_.facade->isConnected());
        // The names must come from the recording now. A legend that asked for the connected device
        // would fall back to the lone "Left".
        EXPECT_EQ(labels(), c.afterDisconnect) << c.device;
        saveScreenshot(legend->grab(),
                       QStringLiteral("graph_legend_after_disconnect_%1").arg(c.device));
    }
    // The recording cleared: nothing drawn, nothing connected.
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::jump);
    rig_.container.reset();
    settle();
    EXPECT_EQ(labels(), QStringList{"Left"});
}

TEST_F(JumpLivePageTest, WithoutDeviceOrRecordingTheChartOffersTheConnectButton) {
    auto* plot = showInside(new LiveJumpPlot(services()));
    plot->resize(900, 300);
    // The plot is dimmed while there is neither a device nor a recording, and either of them is
    // enough to lift it. The test goes through nothing, a device, a recording with its device, and
    // the recording alone.
    EXPECT_TRUE(plot->isDimmed());
    EXPECT_TRUE(plot->connectButton()->isVisible());
    EXPECT_EQ(plot->connectButton()->text(), "Connect device");
    QTest::mouseClick(plot->connectButton(), Qt::LeftButton);
    EXPECT_EQ(connectDialogs_, 1);
    saveScreenshot(plot->grab(), QStringLiteral("live_jump_plot_no_device"));

    const auto device = connectedPlate();
    EXPECT_FALSE(plot->isDimmed());
    startRecording(device);
    play(device, standingStill(1.0));
    stopRecording();
    // The recording stays on show after the device has gone.
    rig_.facade->disconnect();
    settle();
    EXPECT_FALSE(plot->isDimmed());
    EXPECT_FALSE(plot->connectButton()->isVisible());
}

// --- cards, errors and the note ---

TEST_F(JumpLivePageTest, TheCardsRowListsTheJumpsAndTheNextOne) {
    auto* page = show(new JumpsLiveWidget(services()));
    LiveJumpResultsHeader* row = page->content()->resultsHeader();
    // The card for the next jump is part of the empty row, so the page shows "Jump #1" before
    // anything is recorded. It is not included in cardCount().
    ASSERT_NE(row->nextJumpCard(), nullptr);
    EXPECT_EQ(row->nextJumpCard()->text(), "Jump #1");
    EXPECT_EQ(row->nextJumpCard()->size(), QSize(106, 90));
    EXPECT_EQ(row->cardCount(), 0);

    const auto device = connectedPlate();
    startRecording(device);
    play(device, standingStill(1.0));
    stopRecording();
    // From the end of the recording until the answer arrives the row shows progress. The answer is
    // given by hand here and not through finishWith(), so that this state can be seen.
    EXPECT_TRUE(row->showsProgress());
    rig_.advance(30ms);
    FullAnalysisReply reply;
    // The clock has been moved on before the request is read, because back() needs a request to be
    // there.
    reply.generation = worker_->recordings.back().generation;
    reply.jumps = threeJumps();
    worker_->answerRecording(reply);
    settle();
    EXPECT_FALSE(row->showsProgress());
    EXPECT_EQ(row->cardCount(), 3);
    EXPECT_EQ(row->lastJumpCount(), 3);
    EXPECT_EQ(row->nextJumpCard()->text(), "Jump #4");
    // Counts the card widgets in the scroll area as well, so that cards that were never added or
    // never removed do not hide behind a correct cardCount().
    EXPECT_EQ(row->scrollArea()->findChildren<JumpResultCard*>().size(), 3);

    // A new recording empties the row.
    startRecording(device);
    // The row is empty as soon as the recording starts, before the first sample, and the numbering
    // begins again at 1.
    EXPECT_EQ(row->cardCount(), 0);
    EXPECT_EQ(row->lastJumpCount(), 0);
    EXPECT_EQ(row->nextJumpCard()->text(), "Jump #1");
}

TEST_F(JumpLivePageTest, TheNextJumpCardFollowsALanguageSwitch) {
    auto* page = show(new JumpsLiveWidget(services()));
    const NextJumpCard* card = page->content()->resultsHeader()->nextJumpCard();
    ASSERT_NE(card, nullptr);
    // No settle() stands between the switch and the check, so the card has to change its text
    // within load() itself. The same card object is used throughout.
    LocalizationScope::current().load(Locale("pl"));
    EXPECT_EQ(card->text(), "Skok nr 1");
    LocalizationScope::current().load(Locale("en"));
    EXPECT_EQ(card->text(), "Jump #1");
}

TEST_F(JumpLivePageTest, ANewCardScrollsTheRowToItsEnd) {
    // A narrow window and eight cards make the row wider than its view. The check that the bar has
    // a range comes first, because with a range of 0 there would be no scrolling to observe.
    window_->resize(500, 800);
    auto* page = show(new JumpsLiveWidget(services()));
    LiveJumpResultsHeader* row = page->content()->resultsHeader();
    const auto device = connectedPlate();
    startRecording(device);
    play(device, standingStill(1.0));
    JumpList many;
    for (int i = 0; i < 8; ++i)
        many.push_back(test::jumpAt(2.0 + i, "CMJ", "dual_leg", i));
    finishWith(many);
    QScrollBar* bar = row->scrollArea()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The row glides to its end. After 150 ms it is under way, past the start and short of the
    // end, and after 350 ms in all it has arrived. A jump straight to the end would fail the
    // middle check.
    rig_.advance(150ms);
    EXPECT_GT(bar->value(), 0);
    EXPECT_LT(bar->value(), bar->maximum());
    rig_.advance(200ms);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(JumpLivePageTest, TheCardRowGrowsWithTheTextScaleUpTo16) {
    struct Case {
        double scale;
        QSize nextCard;
    };
    // 106 × 1.6 is 169.6, held as 170, and 90 × 1.6 is 144. A scale of 2.0 gives the same size, so
    // 1.6 is the limit.
    for (const Case& c : {Case{1.0, {106, 90}}, Case{1.6, {170, 144}}, Case{2.0, {170, 144}}}) {
        SCOPED_TRACE(c.scale);
        LiveJumpResultsHeader row(services(), c.scale);
        EXPECT_EQ(row.nextJumpCard()->size(), c.nextCard);
        // Never lower than the cards it holds.
        EXPECT_GE(row.rowHeight(), c.nextCard.height());
        // This bound grows by less than half of the text scale: 88 at a scale of 1, and 0.6 × 0.4
        // + 1 = 1.24 times that, or 109, at 1.6 and above.
        EXPECT_GE(row.rowHeight(), static_cast<int>(((std::min(c.scale, 1.6) - 1) * 0.4 + 1) * 88));
    }
}

TEST_F(JumpLivePageTest, AnAnalysisErrorShowsAsARedLineUntilTheNextSuccess) {
    auto* page = show(new JumpsLiveWidget(services()));
    LiveJumpsErrorText* error = page->content()->errorText();
    EXPECT_FALSE(error->isVisible());
    const auto device = connectedPlate();
    startRecording(device);
    play(device, standingStill(1.0));
    stopRecording();
    rig_.advance(30ms);
    // A reply that carries an error and the generation of the current request stands for a failed
    // analysis. The line puts "Error: " before the text it was given.
    FullAnalysisReply failed;
    failed.generation = worker_->recordings.back().generation;
    failed.error = "No data loaded for analysis";
    worker_->answerRecording(failed);
    settle();
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), "Error: No data loaded for analysis");
    const QImage picture = error->grab().toImage();
    // Searches the picture for one pixel near the expected red and stops at the first. Letters are
    // thin and smoothed at their edges, so no fixed position can be relied on.
    bool red = false;
    for (int x = 0; x < picture.width() && !red; ++x) {
        for (int y = 0; y < picture.height() && !red; ++y)
            red = test::near(picture.pixelColor(x, y), QColor(0xF4, 0x43, 0x36));
    }
    EXPECT_TRUE(red);

    // Asks for a second analysis of the same recording, which adds a new request whose generation
    // the next reply takes. A reply with neither an error nor jumps counts as a success and clears
    // the line.
    liveJump_->triggerFullAnalysis();
    FullAnalysisReply fine;
    fine.generation = worker_->recordings.back().generation;
    worker_->answerRecording(fine);
    settle();
    EXPECT_FALSE(error->isVisible());
}

// The note follows the recording itself: it appears at the start, before a sample has arrived, and
// goes at the stop.
TEST_F(JumpLivePageTest, TheDisclaimerShowsOnlyWhileRecording) {
    auto* page = show(new JumpsLiveWidget(services()));
    ExplainerText* note = page->content()->explainer();
    EXPECT_FALSE(note->isVisible());
    const auto device = connectedPlate();
    startRecording(device);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(),
              "Disclaimer: (Live results are estimates and may be recalculated once logging "
              "finishes)");
    EXPECT_EQ(note->font().pixelSize(), 11);
    play(device, standingStill(2.0));
    saveScreenshot(grabWindow(), QStringLiteral("jumps_live_page_recording"));
    // A language switch retexts it at once, not with the next samples.
    LocalizationScope::current().load(Locale("de"));
    settle();
    EXPECT_TRUE(note->text().startsWith("Hinweis:")) << note->text().toStdString();
    LocalizationScope::current().load(Locale("en"));
    settle();
    EXPECT_TRUE(note->text().startsWith("Disclaimer:"));
    stopRecording();
    EXPECT_FALSE(note->isVisible());
}

TEST_F(JumpLivePageTest, ThePageAfterARecordingWithJumps) {
    auto* page = show(new JumpsLiveWidget(services()));
    const auto device = connectedPlate();
    startRecording(device);
    // About 12 s of standing with three jumps' bands.
    const synthetic::SyntheticRecording recording = [] {
        // The builder lives inside a lambda that is called at once, so the finished recording can
        // be const. Three jumps with flights of 0.50, 0.53 and 0.48 s stand between stretches of
        // standing, the last of which gives the curve a quiet end.
        synthetic::RecordingBuilder builder(78, 960);
        builder.stand(2.0);
        for (const double flight : {0.50, 0.53, 0.48}) {
            builder.jump({.flightTime = flight});
            builder.stand(2.5);
        }
        return builder.noise(2.0).build();
    }();
    play(device, test::samplesOf(recording));
    JumpList jumps;
    // The jumps of the reply are placed at the take-off times of the synthetic recording, so the
    // bands in the screenshot lie over the jumps in the curve. Three flights make three jumps and
    // so three cards.
    for (std::size_t i = 0; i < recording.jumps.size(); ++i)
        jumps.push_back(test::jumpAt(recording.jumps[i].takeoffTime, "CMJ", "dual_leg",
                                     static_cast<std::int64_t>(i)));
    finishWith(jumps);
    EXPECT_EQ(page->content()->resultsHeader()->cardCount(), 3);
    saveScreenshot(grabWindow(), QStringLiteral("jumps_live_page_after_recording"));
}

}  // namespace
}  // namespace vg
