// The balance test's live page: its overlays for the device states, the recording row with
// the countdown and the save button, and the plates and metrics during and after a test.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "account/favorite_metrics_provider_local.h"
#include "core/cop_metric_table.h"
#include "live/cop_conditions_manager.h"
#include "live/cop_provider.h"
#include "live_view_test.h"
#include "live_views/cop_content.h"
#include "live_views/cop_countdown_widget.h"
#include "live_views/cop_overall_page.h"
#include "live_views/cop_page_content.h"
#include "live_views/disable_screen_overlay.h"
#include "live_views/recording_btns_row.h"
#include "live_views/start_recording_btn.h"
#include "platform/recording_dialog_names.h"
#include "support/asset_files.h"
#include "support/manual_analysis_job_executor.h"
#include "support/test_plates.h"
#include "widgets/cop_plate/dual_plate_cop_visualisation.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// Feeds computed sway samples into the recording container and checks what the balance page shows
// before, during and after a test. The provider turns the samples into live traces and metrics,
// and the page draws from the provider. Time passes on a manual clock, and the final analysis is a
// job that waits until the test runs it. A finished trial therefore needs this order: pick the
// balance test, start recording, feed, stop, advance by finalAnalysisDelay, run the worker,
// settle.
constexpr double kCopPageFs = 173.09;

// Someone swaying on both plates (or the left one only).
std::vector<ForceSample> swaying(std::size_t from, std::size_t count, bool secondPlate = true) {
    std::vector<ForceSample> samples;
    for (std::size_t i = from; i < from + count; ++i) {
        // Time follows from the absolute index, so a call that starts where the last one ended
        // continues the same curve without a jump.
        const double t = static_cast<double>(i) / kCopPageFs;
        const double a = 14 * std::sin(1.9 * t) + 4 * std::sin(6.1 * t);
        const double b = 11 * std::cos(1.3 * t);
        // The sway terms cancel within a plate, so its total stays 600 N and just the centre of
        // pressure moves. At t = 0, a is 0 and b is 11: the left cells are 150, 150, 161 and 139,
        // the right ones 156, 155, 139 and 150.
        std::vector<double> cells = {150 + a, 150 - a, 150 + b, 150 - b};
        if (secondPlate)
            cells.insert(cells.end(), {145 + b, 155 - a, 150 - b, 150 + a});
        const double left = cells[0] + cells[1] + cells[2] + cells[3];
        // Stays empty for a single plate, and the sample then carries four cell values instead of
        // eight.
        std::optional<double> right;
        if (secondPlate)
            right = cells[4] + cells[5] + cells[6] + cells[7];
        samples.emplace_back(left, right, LoadCells(std::span<const double>(cells)));
    }
    return samples;
}

// Someone swaying on the left plate of two while the right one carries nothing but the
// cells' noise of a newton or two.
std::vector<ForceSample> swayingOnTheLeftOfTwo(std::size_t from, std::size_t count) {
    std::vector<ForceSample> samples;
    for (const ForceSample& leftOnly : swaying(from, count, false)) {
        const auto left = *leftOnly.loadCellValues();
        // Cycles through 0, 0.5 and 1.0. The right cells still add up to 3.0 (noise + 1.0 + 1.5 -
        // noise + 0.5), which matches the force given for that plate below.
        const double noise = 0.5 * static_cast<double>(samples.size() % 3);
        const std::vector<double> cells = {left[0], left[1], left[2],     left[3],
                                           noise,   1.0,     1.5 - noise, 0.5};
        samples.emplace_back(leftOnly.forceChan1().newtons(), 3.0,
                             LoadCells(std::span<const double>(cells)));
    }
    return samples;
}

// The pixels of the right plate's colour (0xFFF4743B, drawn at any opacity) in a picture.
int rightPlateColouredPixels(const QImage& picture) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Compares channels instead of matching the exact colour, since blending shifts it. At
            // 0.3 opacity over white it is about (252, 213, 196): 56 above blue and 38 above
            // green, so it counts. White and greys have equal channels and do not.
            count += c.red() > c.blue() + 40 && c.red() > c.green() + 20 ? 1 : 0;
        }
    return count;
}

// Adds a balance provider with a hand-run worker to the live view rig. The order of the members
// matters, because cop_ is built from several of those declared before it.
class CopPageTest : public test::LiveViewTest {
  protected:
    CopPageTest() {
        CopMetricTable::initializeFromJson(
            test::definitionDocument(MetricDefinitionKind::copMetricTable));
        plate_ = test::plateAt(BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::ADS1220);
    }

    // Hands the page references to the fixture's own objects, so a test can change the provider or
    // container and see the page follow. Saving is merely counted, and a plain button serves as
    // the connect button.
    CopPageServices copServices() {
        return CopPageServices{
            .live = services(),
            .cop = cop_,
            .table = MetricsTableServices{favourites_, rig_.settings, rig_.clock},
            .assets = assets_,
            .openSaving = [this] { ++savingOpened_; },
            .connectButton = [](QWidget* parent) -> QWidget* {
                auto* button = new QPushButton(QStringLiteral("Connect device"), parent);
                button->setObjectName(QStringLiteral("ConnectDeviceBtn"));
                return button;
            }};
    }

    void pickBalance() {
        rig_.choiceProvider.setPickedAnalysisType(AnalysisType::centerOfPressure);
        // Picking the balance test sends the plate a new sample rate, and the page stays covered
        // until this time has passed.
        rig_.advance(ChoiceProvider::rateSettleTime);
        settle();
    }

    // Feeds the given length of swaying and moves fed_ on, so the next call continues the curve:
    // 1.0 s is 173 samples and a following 2.0 s covers 173 to 518. The clock does not move here,
    // so the countdown stands still while samples arrive.
    void feedSeconds(double seconds, bool secondPlate = true) {
        const auto count = static_cast<std::size_t>(std::lround(seconds * kCopPageFs));
        test::feed(rig_.container, plate_, swaying(fed_, count, secondPlate), 5,
                   [] { QCoreApplication::sendPostedEvents(); });
        fed_ += count;
        settle();
    }

    AssetLocator assets_{QString::fromUtf8(VG_ASSET_DIR)};
    FavoriteMetricsProviderLocal favourites_{rig_.preferences};
    CopConditionsManager conditions_{rig_.preferences};
    // Passes the executor on to the provider and keeps a plain pointer to it, through which the
    // tests run the queued jobs. That pointer must not be used once the executor is gone.
    std::unique_ptr<test::ManualAnalysisJobExecutor> makeCopWorker() {
        auto worker = std::make_unique<test::ManualAnalysisJobExecutor>();
        copWorker_ = worker.get();
        return worker;
    }
    // Must be declared before cop_: makeCopWorker() sets it while cop_ is being initialised, and a
    // later declaration would put it back to null afterwards.
    test::ManualAnalysisJobExecutor* copWorker_ = nullptr;
    CopProvider cop_{rig_.container, rig_.choiceProvider, conditions_, rig_.clock, makeCopWorker()};
    std::shared_ptr<Device> plate_;
    // Index of the next sway sample to feed.
    std::size_t fed_ = 0;
    int savingOpened_ = 0;
};

TEST_F(CopPageTest, ThePageFollowsTheDeviceAndTheRateSwitch) {
    auto* page = show(new CopOverallPage(copServices()));
    // No device: dimmed, input blocked, the connect button over it.
    EXPECT_EQ(page->shown(), CopOverallPage::Shown::notConnected);
    EXPECT_EQ(page->overlayType(), CopPageOverlayType::deviceNotConnected);
    EXPECT_TRUE(page->blocker()->isVisible());
    ASSERT_NE(page->connectButton(), nullptr);
    EXPECT_TRUE(page->connectButton()->isVisible());
    EXPECT_FALSE(page->settingUpPanel()->isVisible());
    saveScreenshot(grabWindow(), QStringLiteral("cop_page_not_connected"));

    connectedPlate();
    EXPECT_EQ(page->shown(), CopOverallPage::Shown::ready);
    EXPECT_FALSE(page->blocker()->isVisible());

    // Switching to the balance test sends the plate its rate: a spinner covers the page and
    // the start button below cannot be pressed.
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::centerOfPressure);
    settle();
    // The states below exist just while the rate is being set, so the clock must not move before
    // they are checked.
    ASSERT_TRUE(rig_.choiceProvider.isSettingSampleRate());
    EXPECT_EQ(page->shown(), CopOverallPage::Shown::settingSampleRate);
    EXPECT_TRUE(page->settingUpPanel()->isVisible());
    EXPECT_FALSE(page->connectButton()->isVisible());
    const auto* text = page->findChild<QLabel*>(QStringLiteral("cop_setting_up_text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Setting up device for Center of Pressure..."));
    StartRecordingBtn* start = page->content()->buttons()->startButton();
    // childAt() expects coordinates of the page, so the button's centre is mapped there first.
    // Finding the blocker at that point shows that a press would land on it and not on the button.
    const QPoint startCentre = start->mapTo(page, start->rect().center());
    EXPECT_EQ(page->childAt(startCentre), page->blocker());
    saveScreenshot(grabWindow(), QStringLiteral("cop_page_setting_up"));
    rig_.advance(ChoiceProvider::rateSettleTime);
    settle();
    EXPECT_EQ(page->shown(), CopOverallPage::Shown::ready);
    EXPECT_TRUE(start->copMode());

    rig_.facade->disconnect();
    settle();
    // This simulated device connects normally but does not support the balance test, so the page
    // gets the overlay with a message instead of the connect button.
    rig_.connectSimulated("Tenvo");
    settle();
    EXPECT_EQ(page->shown(), CopOverallPage::Shown::notSupported);
    EXPECT_TRUE(page->notSupportedOverlay()->isActive());
    EXPECT_EQ(page->notSupportedOverlay()->message(),
              QStringLiteral("Only Stadex devices are supported in this mode"));
    saveScreenshot(grabWindow(), QStringLiteral("cop_page_not_supported"));
}

TEST_F(CopPageTest, ATestDrawsLiveTracesAndMetricsThenTheTrial) {
    connectedPlate();
    pickBalance();
    auto* page = show(new CopOverallPage(copServices()));
    CopContent* content = page->content()->content();
    auto* countdown = qobject_cast<CopCountdownWidget*>(page->content()->buttons()->middle());
    ASSERT_NE(countdown, nullptr);
    auto* save = qobject_cast<QPushButton*>(page->content()->buttons()->saveButton());
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(countdown->bar()->size(), QSize(200, 12));
    EXPECT_DOUBLE_EQ(countdown->shownOpacity(), 0.5);
    EXPECT_EQ(countdown->timeLabel()->text(), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(countdown->progress(), 0.0);
    EXPECT_EQ(save->height(), 54);
    EXPECT_EQ(save->text(), QStringLiteral("Save data"));
    EXPECT_FALSE(save->isEnabled());
    // There is neither a table nor a trace before a recording, which makes the later checks for
    // them meaningful.
    EXPECT_EQ(content->metricsTable(), nullptr);
    EXPECT_FALSE(content->drawingInputs().leftPositions.has_value());

    startRecording(plate_);
    EXPECT_DOUBLE_EQ(countdown->shownOpacity(), 1.0);
    EXPECT_EQ(countdown->timeLabel()->text(), QStringLiteral("15"));
    EXPECT_DOUBLE_EQ(countdown->progress(), 1.0);
    feedSeconds(1.0);
    // One second of samples is enough for a trace but not yet for metrics; after three seconds in
    // total the table is there.
    EXPECT_EQ(content->metricsTable(), nullptr);
    ASSERT_TRUE(content->drawingInputs().leftPositions.has_value());
    EXPECT_FALSE(content->drawingInputs().leftPositions->empty());
    EXPECT_FALSE(content->drawingInputs().leftEllipse.has_value());
    feedSeconds(2.0);
    ASSERT_NE(content->metricsTable(), nullptr);
    // The countdown follows the clock, not the samples: 15 - 3 leaves 12, and the bar stands at
    // 12/15. The next three seconds of samples leave it at 12.
    rig_.advance(3s);
    settle();
    EXPECT_EQ(countdown->timeLabel()->text(), QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(countdown->progress(), 12.0 / 15.0);
    saveScreenshot(grabWindow(), QStringLiteral("cop_page_running"));

    feedSeconds(3.0);
    stopRecording();
    // The final analysis is not queued at the stop itself but after this delay. It then waits in
    // the worker, which keeps isAnalysing() true until runAll().
    rig_.advance(CopProvider::finalAnalysisDelay);
    settle();
    // Save data waits for the analysis of the finished test.
    EXPECT_TRUE(cop_.isAnalysing());
    EXPECT_FALSE(save->isEnabled());
    copWorker_->runAll();
    settle();
    ASSERT_TRUE(cop_.currentTrial().has_value());
    const CopPlateInputs inputs = content->drawingInputs();
    EXPECT_TRUE(inputs.leftEllipse.has_value());
    EXPECT_TRUE(inputs.rightEllipse.has_value());
    // Compares the contents: the finished drawing shows the trial's filtered positions in place of
    // the live trace.
    EXPECT_EQ(*inputs.leftPositions, *cop_.currentTrial()->leftPlatePositionsFiltered);
    EXPECT_EQ(content->drawing()->inputs().leftEllipse, inputs.leftEllipse);
    ASSERT_NE(content->metricsTable(), nullptr);
    EXPECT_TRUE(content->metricsTable()->showLateralityColumns());
    EXPECT_DOUBLE_EQ(countdown->shownOpacity(), 0.5);
    // The time stays where the test was stopped, although the clock has moved on by the analysis
    // delay.
    EXPECT_EQ(countdown->timeLabel()->text(), QStringLiteral("12"));
    EXPECT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(savingOpened_, 1);
    saveScreenshot(grabWindow(), QStringLiteral("cop_page_finished"));

    // Clearing the recording leaves the empty plates.
    rig_.container.clearLoggedData();
    settle();
    EXPECT_FALSE(cop_.currentTrial().has_value());
    EXPECT_EQ(content->metricsTable(), nullptr);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(content->drawingInputs().leftPositions.has_value());
}

TEST_F(CopPageTest, AnUnloadedPlateShowsNoMarkWhileTheOtherIsStoodOn) {
    // Both plates take part, but the athlete stands on the left one only.
    connectedPlate();
    pickBalance();
    auto* page = show(new CopOverallPage(copServices()));
    DualPlateCOPVisualisation* drawing = page->content()->content()->drawing();
    startRecording(plate_);
    // 4.0 × 173.09 rounds to 692 samples.
    const auto count = static_cast<std::size_t>(std::lround(4.0 * kCopPageFs));
    test::feed(rig_.container, plate_, swayingOnTheLeftOfTwo(0, count), 5,
               [] { QCoreApplication::sendPostedEvents(); });
    settle();
    // The right plate has to take part in the drawing; otherwise the absence of its colour would
    // say nothing about how an unloaded plate is shown.
    ASSERT_TRUE(drawing->inputs().rightActive);
    ASSERT_FALSE(drawing->inputs().isSinglePlate());
    const QImage running = drawing->grab().toImage();
    EXPECT_EQ(rightPlateColouredPixels(running), 0) << "while recording";
    saveScreenshot(grabWindow(), QStringLiteral("cop_page_right_plate_unloaded_running"));

    stopRecording();
    rig_.advance(CopProvider::finalAnalysisDelay);
    copWorker_->runAll();
    settle();
    ASSERT_TRUE(cop_.currentTrial().has_value());
    const QImage finished = drawing->grab().toImage();
    EXPECT_EQ(rightPlateColouredPixels(finished), 0) << "after the test";
    saveScreenshot(grabWindow(), QStringLiteral("cop_page_right_plate_unloaded_finished"));
}

TEST_F(CopPageTest, ALeftOnlyTestDimsTheLeftPlateOfTheDrawing) {
    connectedPlate();
    pickBalance();
    auto* page = show(new CopOverallPage(copServices()));
    startRecording(plate_);
    // Switches the left plate off and keeps the right one, although the samples still carry load
    // on both.
    cop_.setActivePlates(false, true);
    feedSeconds(4.0);
    stopRecording();
    rig_.advance(CopProvider::finalAnalysisDelay);
    copWorker_->runAll();
    settle();
    const CopPlateInputs inputs = page->content()->content()->drawingInputs();
    EXPECT_FALSE(inputs.leftActive);
    // The list of positions is present but empty, unlike before a recording, when there is none at
    // all.
    EXPECT_TRUE(inputs.leftPositions->empty());
    EXPECT_FALSE(inputs.leftEllipse.has_value());
    EXPECT_TRUE(inputs.rightEllipse.has_value());
    saveScreenshot(grabWindow(), QStringLiteral("cop_page_left_inactive"));
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

TEST_F(CopPageTest, TheStartButtonStartsABalanceTestThroughTheDeviceLink) {
    const auto device = connectedPlate();
    pickBalance();
    auto* page = show(new CopOverallPage(copServices()));
    StartRecordingBtn* start = page->content()->buttons()->startButton();
    ASSERT_TRUE(start->copMode());
    ASSERT_EQ(start->state(), StartRecordingBtn::State::ready);
    // Goes through the button instead of the startRecording() helper, because the handover of the
    // device link to the provider is what is tested here.
    start->click();
    settle();
    EXPECT_EQ(cop_.deviceConnectionProvider(), rig_.facade.get());
    // The simulated plate gets the balance rate, then offers its example recordings.
    const QString picker = QString::fromLatin1(recording_dialogs::pickOldDataset);
    // Moves the clock in small steps until the picker opens, at most 20 × 100 ms = 2 s, so the
    // test does not depend on the exact length of the rate change and cannot hang.
    for (int step = 0; step < 20 && !rig_.dialogs.openDialogs().contains(picker); ++step) {
        rig_.advance(100ms);
        settle();
    }
    EXPECT_EQ(rig_.dialogs.openDialogs(), QStringList{picker});
    rig_.dialogs.closeTopDialog();
    settle();
}

}  // namespace
}  // namespace vg
