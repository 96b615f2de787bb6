// The isometric live page: the chart's reference line, force axis, magnitudes and colours, the
// dimmed empty chart, the trial cards row, the minimum-force spin box of the settings column,
// the whole page after three pulls, and View results waiting for the analysis on the worker.
#include <QChart>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>

#include "live/live_isometric_analysis_provider.h"
#include "live_view_test.h"
#include "live_views/analyse_now_btn.h"
#include "live_views/isometric_live_widget.h"
#include "live_views/isometric_min_force_slider.h"
#include "live_views/live_isometric_results_row.h"
#include "live_views/live_isometrics_graph_widget.h"
#include "live_views/live_isometrics_plot.h"
#include "live_views/recording_btns_row.h"
#include "platform/asset_locator.h"
#include "results/isometric_trial_card_advanced.h"
#include "support/isometric_test_trials.h"
#include "support/manual_analysis_job_executor.h"
#include "support/test_plates.h"
#include "synthetic/synthetic_pull.h"
#include "widgets/charts/chart_legend.h"
#include "widgets/charts/chart_panel.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// Pairs the two channel arrays by index, one sample per entry of channel1. An empty channel2 gives
// samples whose second force is nullopt, as a one-channel recording needs. A filled channel2 must
// be at least as long as channel1, because it is read at the same index.
std::vector<ForceSample> isoSamples(const synthetic::PullRecording& recording) {
    std::vector<ForceSample> samples;
    for (std::size_t i = 0; i < recording.size(); ++i)
        samples.emplace_back(recording.channel1[i],
                             recording.channel2.empty()
                                 ? std::nullopt
                                 : std::optional<double>(recording.channel2[i]));
    return samples;
}

// Three pulls of 1200 N on both sides, 5 s apart.
synthetic::PullRecording isoThreePulls() {
    synthetic::PullShape pull;
    pull.start = 1.0;
    pull.plateau = 1200;
    synthetic::PullRecordingBuilder builder(960, 15, 2);
    // One PullShape serves the three pulls and its start alone changes between them, so they share
    // plateau and shape. With starts at 1, 6 and 11 the force has time to drop between two pulls,
    // and the tests below count three separate trials.
    for (const double start : {1.0, 6.0, 11.0}) {
        pull.start = start;
        builder.pull(pull);
    }
    return builder.noise(1.0).build();
}

// Builds on the test plate and changes its type. For a type other than plate the metadata is
// dropped as well, so a cable or groin device does not carry the plate's.
std::shared_ptr<Device> isoDevice(DeviceType type) {
    auto device = test::plateAt();
    device->deviceType = type;
    if (type != DeviceType::plate)
        device->metaData.reset();
    return device;
}

// The tests act on rig_, through its settings and the samples played into its container, and read
// the outcome from iso_ or from a widget that was given iso_.
class IsometricLivePageTest : public test::LiveViewTest {
  protected:
    // The members are built before this body runs, so iso_ already exists when the isometric
    // analysis is picked. settle() then lets the reactions to that choice finish before a test
    // starts.
    IsometricLivePageTest() {
        test::loadIsometricDefinitions();
        rig_.choiceProvider.setPickedAnalysisType(AnalysisType::isometric);
        settle();
    }

    // Sends the samples in portions of 96 and settles after each, so the provider and the widgets
    // react many times during one recording. 960 samples make ten portions.
    void play(const std::shared_ptr<const Device>& device,
              const std::vector<ForceSample>& samples) {
        test::feed(rig_.container, device, samples, 96, [&] { settle(); });
    }

    // With the inline executor a test can read trials and cards straight after stopRecording(),
    // without a wait. The two tests at the end build their own provider, because they need an
    // analysis that is still running. iso_ refers to members of rig_, which belongs to the base
    // class and is therefore destroyed after it.
    LiveIsometricAnalysisProvider iso_{
        rig_.container, rig_.choiceProvider,
        rig_.settings,  rig_.clock,
        nullptr,        std::make_unique<InlineAnalysisJobExecutor>()};
    AssetLocator assets_{QString::fromUtf8(VG_ASSET_DIR)};
};

// --- the chart ---

TEST_F(IsometricLivePageTest, TheForceAxisHoldsTenKilosOrTheReferenceUntilALoadIsSeen) {
    // Kilograms are chosen so that the ten-kilo end of the axis reads as 10. The cable's threshold
    // of 20 N becomes a reference line at 20 × 0.10197, about 2.04 kg.
    rig_.settings.updateSelectedUnit(ForceUnit::kilogram);
    rig_.settings.setIsometricSettingsForDevice(DeviceType::cable, {.minFrcThres = 20});
    auto* graph = showInside(new LiveIsometricsGraphWidget(services(), iso_));
    graph->resize(800, 300);
    const auto cable = isoDevice(DeviceType::cable);
    startRecording(cable);
    // 50 N is about 5.1 kg, above the reference line but below ten kilos, so the axis must stay at
    // its fixed end.
    play(cable, std::vector<ForceSample>(960, ForceSample(50.0)));
    EXPECT_NEAR(graph->forceRange().second, 10.0, 1e-3);
    auto series = graph->currentSeries();
    ASSERT_EQ(series.reference.size(), 2);
    EXPECT_NEAR(series.reference[0].y(), 20 * 0.1019716213, 1e-9);
    // One channel: the total takes channel 1's colour.
    EXPECT_EQ(series.totalColor, QColor::fromRgba(LiveIsometricsGraphWidget::channel1Color));
    EXPECT_TRUE(series.channel2.isEmpty());
    // This goes into the same recording. 400 N is about 40.8 kg, so an axis that fits the data has
    // to end above 40, while one still held at its fixed end would show 10.
    play(cable, std::vector<ForceSample>(960, ForceSample(400.0)));
    EXPECT_GT(graph->forceRange().second, 40.0) << "automatic once a load was seen";
    stopRecording();

    // A plate finding the bodyweight: the dashed line at the bodyweight, 10 % above it.
    rig_.settings.updateSelectedUnit(ForceUnit::newton);
    rig_.settings.setIsometricSettingsForDevice(
        DeviceType::plate, {.findBw = true, .isometricMode = IsometricMode::advanced});
    const auto plate = test::plateAt();
    startRecording(plate);
    // The bodyweight is given by hand, because the samples that follow add up to only 41 N and
    // could not yield 800 N. The same small load keeps the force axis under the control of the
    // reference line.
    iso_.setCurrentBodyweightN(800);
    play(plate, std::vector<ForceSample>(480, ForceSample(20.0, 21.0)));
    series = graph->currentSeries();
    ASSERT_EQ(series.reference.size(), 2);
    EXPECT_EQ(series.reference[0].y(), 800);
    EXPECT_EQ(series.reference[1].y(), 800);
    // Two points of equal height and rising time make the reference a level line with a length.
    // Equal times would leave nothing to see.
    EXPECT_LT(series.reference[0].x(), series.reference[1].x());
    // 800 N plus a tenth is 880 N. The played 41 N has no part in this end.
    EXPECT_DOUBLE_EQ(graph->forceRange().second, 880);
    EXPECT_EQ(series.totalColor, QColor::fromRgba(LiveIsometricsGraphWidget::totalColor));
    // Half a second of samples: the time grid steps by 0.05 s and its labels say so, never
    // "0.1, 0.1, 0.2".
    const QValueAxis* time = graph->chart()->xAxis();
    EXPECT_LT(time->tickInterval(), 0.1);
    EXPECT_EQ(time->labelFormat(), "%.2f");
    saveScreenshot(grabWindow(), QStringLiteral("isometric_chart_bodyweight_line"));
}

// The trackball is configured on the chart after the recording and not during it. The helper then
// reports two moments: hovering alone must not show it, and after a tap it must still be there
// when the pointer has left.
TEST_F(IsometricLivePageTest, AfterARecordingATapPlacesAStayingTrackball) {
    auto* graph = showInside(new LiveIsometricsGraphWidget(services(), iso_));
    graph->resize(800, 300);
    const auto plate = test::plateAt();
    startRecording(plate);
    play(plate, std::vector<ForceSample>(480, ForceSample(300.0, 310.0)));
    EXPECT_FALSE(graph->chart()->trackball().has_value());
    stopRecording();
    ASSERT_TRUE(graph->chart()->trackball().has_value());
    const TrackballAfterTap shown = tapChartThenLeave(*graph->chart());
    EXPECT_FALSE(shown.afterHover);
    EXPECT_TRUE(shown.afterLeave);
}

TEST_F(IsometricLivePageTest, GroinSqueezesAreDrawnAsMagnitudesFromZero) {
    auto* graph = showInside(new LiveIsometricsGraphWidget(services(), iso_));
    graph->resize(800, 300);
    const auto groin = isoDevice(DeviceType::groin);
    startRecording(groin);
    std::vector<ForceSample> squeeze;
    // Both channels are negative and vary a little: channel 1 runs from -150 to -154 N, channel 2
    // from -120 to -122 N. A line drawn with the raw sign would lie wholly below zero and fail the
    // check on its points.
    for (int i = 0; i < 1920; ++i)
        squeeze.emplace_back(-150.0 - (i % 5), -120.0 - (i % 3));
    play(groin, squeeze);
    const auto series = graph->currentSeries();
    // Without points the loop below would pass without checking anything, so the total line has to
    // be filled first.
    ASSERT_FALSE(series.total.isEmpty());
    for (const QList<QPointF>* line : {&series.channel1, &series.channel2, &series.total})
        for (const QPointF& point : *line)
            EXPECT_GE(point.y(), 0);
    EXPECT_EQ(graph->forceRange().first, 0);
    saveScreenshot(grabWindow(), QStringLiteral("isometric_chart_groin"));
}

// The setting is on before the graph is built and is switched off while the graph is on show. This
// covers both the value read at the start and the later change, which has to reach the axis
// without a settle().
TEST_F(IsometricLivePageTest, HidingTheBodyweightHidesTheForceAxisOnly) {
    rig_.settings.setHideBodyWeight(true);
    auto* graph = showInside(new LiveIsometricsGraphWidget(services(), iso_));
    graph->resize(800, 300);
    const auto plate = test::plateAt();
    startRecording(plate);
    play(plate, std::vector<ForceSample>(960, ForceSample(300.0, 290.0)));
    EXPECT_FALSE(graph->forceAxisVisible());
    // The curve itself stays, so hiding the bodyweight takes away the numbers to read it by and
    // not the drawing.
    EXPECT_FALSE(graph->currentSeries().total.isEmpty());
    rig_.settings.setHideBodyWeight(false);
    EXPECT_TRUE(graph->forceAxisVisible());
}

TEST_F(IsometricLivePageTest, AnEmptyChartWithoutDeviceIsDimmedWithTheConnectButton) {
    int connects = 0;
    // this-> is needed because the new local variable already hides the method of the same name
    // inside its own initialiser. The local copy gets a dialog callback that merely counts, so the
    // click can be checked without opening a dialog.
    auto services = this->services();
    services.showConnectDeviceDialog = [&connects] { ++connects; };
    auto* plot = show(new LiveIsometricsPlot(services, iso_));
    EXPECT_TRUE(plot->isDimmed());
    ASSERT_TRUE(plot->connectButton()->isVisible());
    QTest::mouseClick(plot->connectButton(), Qt::LeftButton);
    EXPECT_EQ(connects, 1);
    saveScreenshot(grabWindow(), QStringLiteral("isometric_plot_no_device"));
    // Connecting is enough to lift the dimming and remove the button. No recording has been
    // started at this point.
    connectedPlate();
    EXPECT_FALSE(plot->isDimmed());
    EXPECT_FALSE(plot->connectButton()->isVisible());
}

TEST_F(IsometricLivePageTest, TheFullscreenChartNamesItsForceSeriesOnly) {
    // The dialog host is set before services() is called for the graph, so the fullscreen dialog
    // has a place to open in.
    viewDialogs_ = host_.get();
    rig_.settings.setIsometricSettingsForDevice(DeviceType::plate,
                                                {.minFrcThres = 100, .findBw = false});
    const auto plate = test::plateAt();
    startRecording(plate);
    // The recording is played and ended before the graph exists, so the graph has to pick up a
    // finished recording when it is built and not rely on change signals.
    play(plate, isoSamples(isoThreePulls()));
    stopRecording();
    auto* graph = show(new LiveIsometricsGraphWidget(services(), iso_));
    QTest::mouseClick(graph->fullscreenButton(), Qt::LeftButton);
    settle();
    LiveGraphDialog* dialog = graph->dialog();
    // An assertion that ends the test is used here because the lines below go through the pointer.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), "Isometrics");
    // One band for each of the three pulls.
    EXPECT_EQ(dialog->chart()->bands().size(), 3u);
    ASSERT_NE(dialog->chart()->legend(), nullptr);
    QStringList names;
    for (const auto& entry : dialog->chart()->legend()->entries())
        names << entry.label;
    // The order counts as well as the names: left, right, then the total. An entry for a band or
    // for a reference line would make the list longer and fail.
    EXPECT_EQ(names, (QStringList{"Left", "Right", "Total"}));
    saveScreenshot(grabWindow(), QStringLiteral("isometric_chart_fullscreen"));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    settle();
}

// --- the cards row ---

TEST_F(IsometricLivePageTest, TheRowHoldsOneCardPerTrialAndTheNextOne) {
    // The row is built before the recording, so its cards have to appear through updates. The card
    // for the next trial is there from the start and is numbered one above the count of finished
    // trials: #1 with none, #4 after three.
    auto* row = showInside(new LiveIsometricResultsRow(services(), iso_, &assets_, 1.0));
    row->resize(1000, row->height());
    EXPECT_TRUE(row->cards().empty());
    EXPECT_EQ(row->nextCard()->text(), "Trial #1");

    rig_.settings.setIsometricSettingsForDevice(DeviceType::plate,
                                                {.minFrcThres = 100, .findBw = false});
    const auto plate = test::plateAt();
    startRecording(plate);
    play(plate, isoSamples(isoThreePulls()));
    stopRecording();
    ASSERT_EQ(row->cards().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(row->cards()[static_cast<std::size_t>(i)]->titleText(),
                  QStringLiteral("#%1").arg(i + 1));
    EXPECT_EQ(row->nextCard()->text(), "Trial #4");
    // The row is 24 pixels higher than a card: 20 + 94 + 4 = 118 at a text scale of 1.
    EXPECT_EQ(row->height(), 20 + 94 + 4);
    saveScreenshot(grabWindow(), QStringLiteral("isometric_cards_row"));

    // A text scale of 2 is held at 1.6.
    auto* scaled = new LiveIsometricResultsRow(services(), iso_, &assets_, 2.0);
    EXPECT_EQ(scaled->cards().front()->cardSize(), QSize(218, 150));
    EXPECT_EQ(scaled->height(), 20 + 150 + 4);
    delete scaled;
}

// --- the minimum force ---

TEST_F(IsometricLivePageTest, TheMinimumForceSpinBoxInTheDisplayUnit) {
    rig_.settings.updateSelectedUnit(ForceUnit::kilogram);
    rig_.settings.setIsometricSettingsForDevice(DeviceType::plate,
                                                {.minFrcThres = 50, .findBw = false});
    auto* slider = showInside(new IsometricMinForceSlider(*rig_.facade, rig_.settings, rig_.clock));
    slider->resize(300, slider->height());
    ASSERT_TRUE(slider->isOffered());
    QDoubleSpinBox* spin = slider->row()->spinBox();
    // 50 N is 5.0986 kg. A QDoubleSpinBox rounds its value to its number of decimals, so this
    // tolerance holds only while the box keeps far more digits than the whole kilogram its text
    // shows. Rounding the value as well would shift the stored threshold.
    EXPECT_NEAR(spin->value(), 50 * 0.1019716213, 1e-9);
    EXPECT_EQ(spin->text(), "5 Kg");
    // The limits are set in newtons and converted: 10 N is about 1.02 kg and 9999 N about 1019.6
    // kg.
    EXPECT_NEAR(spin->minimum(), 10 * 0.1019716213, 1e-9);
    EXPECT_NEAR(spin->maximum(), 9999 * 0.1019716213, 1e-9);
    EXPECT_EQ(slider->row()->label()->text(), "Min. force threshold");
    saveScreenshot(grabWindow(), QStringLiteral("isometric_min_force_slider"));

    // The way back to the settings: 6 kg is stored as 6 / 0.10197, about 58.84 N. The settings
    // keep newtons whatever unit is displayed.
    spin->setValue(6);
    EXPECT_NEAR(rig_.settings.getIsometricSettingsForDevice(DeviceType::plate).minFrcThres,
                6 / 0.1019716213, 1e-6);

    // When the plate finds the bodyweight in advanced mode, the minimum force is not offered. The
    // box has to vanish on the settings change, with no rebuild of the column.
    rig_.settings.setIsometricSettingsForDevice(
        DeviceType::plate, {.findBw = true, .isometricMode = IsometricMode::advanced});
    EXPECT_FALSE(slider->isOffered());
    EXPECT_FALSE(slider->row()->isVisible());
}

// --- the page ---

TEST_F(IsometricLivePageTest, ThePageAfterThreePulls) {
    rig_.settings.setIsometricSettingsForDevice(DeviceType::plate,
                                                {.minFrcThres = 100, .findBw = false});
    auto* page = show(new IsometricLiveWidget(services(), iso_, &assets_, 1.0));
    EXPECT_EQ(page->buttons()->row(), RecordingBtnsRow::Row::isometrics);
    const auto plate = test::plateAt();
    startRecording(plate);
    play(plate, isoSamples(isoThreePulls()));
    // Read before stopRecording(), so the count covers the analyses started while samples were
    // coming in and not the final one.
    EXPECT_GT(iso_.liveAnalysesStarted(), 10);
    stopRecording();
    ASSERT_TRUE(iso_.isometricResults());
    // The provider's trials and the page's cards are counted separately, so a page that lags
    // behind its provider is noticed.
    EXPECT_EQ(iso_.isometricResults()->trials.size(), 3u);
    EXPECT_EQ(page->results()->cards().size(), 3u);
    settle();
    saveScreenshot(grabWindow(), QStringLiteral("isometric_live_page"));
}

// View results after a long recording: the analysis runs on a worker thread, the button waits
// disabled, and the results page opens on the finished trials. The clock stands still while
// the worker answers, so the page cannot open early on its 100-ms timer alone.
TEST_F(IsometricLivePageTest, ViewResultsOpensThePageOnceTheWorkerHasAnalysed) {
    // No executor is passed here, so the provider uses its own worker thread. It works beside iso_
    // on the same container, and this test reads the local one.
    LiveIsometricAnalysisProvider threaded(rig_.container, rig_.choiceProvider, rig_.settings,
                                           rig_.clock);
    // This link tells the navigation when an analysis begins and ends. Without it the button would
    // stay enabled and the waiting page would have no signal to open on.
    QObject::connect(&threaded, &LiveIsometricAnalysisProvider::changed, &navigation_, [&] {
        navigation_.setAnalysing(AnalysisType::isometric, threaded.isAnalysing());
    });
    navigation_.registerResultsPage(AnalysisType::isometric, [] { return new QWidget; });
    // The page is asked for first and the analysis started right after, within the same press.
    // When the delay of the page runs out, the navigation therefore already knows that an analysis
    // is running.
    navigation_.registerAction(AnalysisType::isometric, [&] {
        navigation_.openResultsPageWhenAnalysed(AnalysisType::isometric);
        threaded.forceAnalyse();
    });
    // qWaitFor keeps the event loop turning, so the worker's answer can be delivered to this
    // thread. It waits up to 30 s of real time and leaves the rig's clock where it is.
    const auto waitForWorker = [&] {
        return QTest::qWaitFor([&] { return !threaded.isAnalysing(); }, 30'000);
    };
    const auto plate = test::plateAt();
    startRecording(plate);
    play(plate, isoSamples(isoThreePulls()));
    stopRecording();
    // The end of the recording starts an analysis of its own. It has to be over first, or the
    // button would still be disabled when the press is tested.
    ASSERT_TRUE(waitForWorker());
    auto* button = showInside(new AnalyseNowBtn(services()));
    ASSERT_TRUE(button->isEnabled());

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(threaded.isAnalysing());
    EXPECT_FALSE(button->isEnabled()) << "View results waits for the analysis";
    EXPECT_FALSE(threaded.hasDataToSave()) << "Save data waits for the analysis";
    // Now the delay has passed while the analysis is still running, so the page is due but must
    // wait.
    rig_.clock.advance(ResultsNavigation::pushDelay);
    EXPECT_TRUE(pushedPages_.empty()) << "no page over unfinished results";

    ASSERT_TRUE(waitForWorker());
    // The clock was not advanced again, so it is the end of the analysis that opened the page.
    ASSERT_EQ(pushedPages_.size(), 1u);
    ASSERT_TRUE(threaded.isometricResults());
    EXPECT_EQ(threaded.isometricResults()->trials.size(), 3u);
    EXPECT_TRUE(threaded.hasDataToSave());
    EXPECT_TRUE(button->isEnabled());
}

// View results asked about one recording opens its page on that recording's results, or not
// at all: when the recording is deleted or the next one starts before the page is due, or
// while it waits for the analysis, no page covers the live page.
TEST_F(IsometricLivePageTest, AWaitingResultsPageNeverOpensOverAnotherRecording) {
    auto executor = std::make_unique<test::ManualAnalysisJobExecutor>();
    // The reference is taken before the executor is moved into the provider. Moving the unique_ptr
    // leaves the object where it is, so the reference holds for as long as the provider does.
    test::ManualAnalysisJobExecutor& worker = *executor;
    LiveIsometricAnalysisProvider manual(rig_.container, rig_.choiceProvider, rig_.settings,
                                         rig_.clock, nullptr, std::move(executor));
    QObject::connect(&manual, &LiveIsometricAnalysisProvider::changed, &navigation_, [&] {
        navigation_.setAnalysing(AnalysisType::isometric, manual.isAnalysing());
    });
    navigation_.registerResultsPage(AnalysisType::isometric, [] { return new QWidget; });
    navigation_.registerAction(AnalysisType::isometric, [&] {
        navigation_.openResultsPageWhenAnalysed(AnalysisType::isometric);
        manual.forceAnalyse();
    });
    const auto plate = test::plateAt();
    const auto samples = isoSamples(isoThreePulls());
    // Leaves one finished and analysed recording with no job waiting. Each case thus starts from
    // the same state, and the next analysis is the one caused by the press.
    const auto record = [&] {
        startRecording(plate);
        play(plate, samples);
        stopRecording();
        worker.runAll();
        settle();
    };
    struct Case {
        const char* name;
        std::chrono::milliseconds before;  // from the press to the end of the recording
        std::function<void()> end;
    };
    // Two ways for a recording to end, each at two moments. After 40 ms the page is not yet due;
    // after pushDelay it is due and held back by the analysis alone.
    const std::vector<Case> cases = {
        {"the next recording, before the page is due", std::chrono::milliseconds(40),
         [&] { startRecording(plate); }},
        {"the next recording, while the page waits", ResultsNavigation::pushDelay,
         [&] { startRecording(plate); }},
        {"Delete recording, before the page is due", std::chrono::milliseconds(40),
         [&] {
             rig_.container.clearLoggedData();
             settle();
         }},
        {"Delete recording, while the page waits", ResultsNavigation::pushDelay,
         [&] {
             rig_.container.clearLoggedData();
             settle();
         }},
    };
    for (const Case& c : cases) {
        record();
        navigation_.runAction(AnalysisType::isometric);
        ASSERT_TRUE(manual.isAnalysing()) << c.name;
        rig_.clock.advance(c.before);
        c.end();
        // Another full delay passes and the old analysis is then completed, so both reasons to
        // hold the page back are gone. If the request were still alive, the page would open here.
        rig_.clock.advance(ResultsNavigation::pushDelay);
        worker.runAll();
        settle();
        EXPECT_TRUE(pushedPages_.empty()) << c.name;
        // The cases that start the next recording leave it running, while the deleting ones do
        // not. It is stopped here, and the job that stopping may queue is run, so the next case
        // can begin.
        if (rig_.container.isLogging())
            stopRecording();
        worker.runAll();
    }

    // Asked and left alone, the page opens once on its trials.
    record();
    navigation_.runAction(AnalysisType::isometric);
    rig_.clock.advance(ResultsNavigation::pushDelay);
    EXPECT_TRUE(pushedPages_.empty());
    worker.runAll();
    settle();
    ASSERT_EQ(pushedPages_.size(), 1u);
    EXPECT_EQ(manual.isometricResults()->trials.size(), 3u);
}

}  // namespace
}  // namespace vg
