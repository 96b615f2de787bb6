// The plot column's page by analysis type, the recording rows of the other live pages, and
// the isometric trial timer against a stand-in of the live isometric analysis.
#include <QLabel>
#include <QTest>

#include "live/isometric_trial_source.h"
#include "live_view_test.h"
#include "live_views/analyse_now_btn.h"
#include "live_views/isometric_trial_timer.h"
#include "live_views/jumps_live_widget.h"
#include "live_views/live_plot_column.h"
#include "live_views/recording_btns_row.h"
#include "live_views/start_recording_btn.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// The live isometric analysis as the timer reads it, set by the test.
class StandInTrials final : public IsometricTrialSource {
  public:
    std::optional<LastTrial> lastTrial() const override { return trial; }
    void set(std::optional<LastTrial> newTrial) {
        trial = newTrial;
        emit changed();
    }

    std::optional<LastTrial> trial;
};

// A pull on a cable: one channel.
std::vector<ForceSample> pulling(double seconds) {
    std::vector<ForceSample> samples;
    for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * 960); ++i)
        samples.emplace_back(200.0 + static_cast<double>(i % 9));
    return samples;
}

class PlotColumnTest : public test::LiveViewTest {};

TEST_F(PlotColumnTest, ThePickedAnalysisTypeChoosesThePage) {
    auto* column = show(new LivePlotColumn(services()));
    EXPECT_NE(qobject_cast<JumpsLiveWidget*>(column->page()), nullptr);

    int pogoPages = 0;
    column->registerPage(AnalysisType::pogo, [&] {
        ++pogoPages;
        auto* page = new QLabel(QStringLiteral("pogo page"));
        page->setObjectName(QStringLiteral("pogo_stand_in"));
        return page;
    });
    const QPointer<QWidget> jumpPage = column->page();
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::pogo);
    EXPECT_EQ(column->page()->objectName(), "pogo_stand_in");
    EXPECT_TRUE(jumpPage.isNull());  // the previous page and its providers went
    EXPECT_EQ(pogoPages, 1);

    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::golf);
    auto* note = qobject_cast<QLabel*>(column->page());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "Golf Swing Analysis not available in live view");
    EXPECT_EQ(note->alignment(), Qt::AlignCenter);
    saveScreenshot(grabWindow(), QStringLiteral("plot_column_golf"));

    // The same type again keeps the page.
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::jump);
    QWidget* page = column->page();
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::jump);
    EXPECT_EQ(column->page(), page);
}

TEST_F(PlotColumnTest, TheRowsFollowThePickedType) {
    StandInTrials trials;
    auto* row = showInside(new RecordingBtnsRow(services(), &trials));
    row->resize(1000, 60);
    EXPECT_EQ(row->row(), RecordingBtnsRow::Row::isometrics);
    EXPECT_NE(qobject_cast<IsometricTrialTimer*>(row->middle()), nullptr);
    EXPECT_FALSE(row->startButton()->copMode());

    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::pogo);
    EXPECT_EQ(row->row(), RecordingBtnsRow::Row::pogo);
    EXPECT_EQ(row->middle(), nullptr);
    EXPECT_FALSE(row->startButton()->copMode());

    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::centerOfPressure);
    EXPECT_EQ(row->row(), RecordingBtnsRow::Row::cop);
    EXPECT_TRUE(row->startButton()->copMode());

    for (const AnalysisType type : {AnalysisType::jump, AnalysisType::movement, AnalysisType::golf,
                                    AnalysisType::isometric}) {
        EXPECT_EQ(RecordingBtnsRow::rowFor(type), RecordingBtnsRow::Row::isometrics);
    }
}

TEST_F(PlotColumnTest, TheTrialTimerCountsFromTheTrialsAgeAndEndsOnItsLength) {
    StandInTrials trials;
    rig_.connectSimulated("Tenvo");
    const auto device = rig_.facade->connectedDevice();
    auto* row = showInside(new RecordingBtnsRow(services(), &trials));
    row->resize(1000, 60);
    auto* timer = qobject_cast<IsometricTrialTimer*>(row->middle());
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->text(), "0.0 s");

    startRecording(device);
    test::feed(rig_.container, device, pulling(3.0));
    const double newest = *rig_.container.loggedSamples().back().sampleTimeSec();
    // Still going on, started 1.2 s before the newest sample.
    trials.set(IsometricTrialSource::LastTrial{newest - 1.2, newest, true, std::nullopt});
    EXPECT_TRUE(timer->isRunning());
    EXPECT_EQ(timer->text(), "1.2 s");
    rig_.advance(100ms);
    EXPECT_EQ(timer->text(), "1.3 s");
    rig_.advance(300ms);
    EXPECT_EQ(timer->text(), "1.6 s");
    saveScreenshot(row->grab(), QStringLiteral("recording_row_trial_timer"));

    // The trial ends: its length from the onset.
    trials.set(IsometricTrialSource::LastTrial{newest - 1.2, newest + 0.8, false, 0.25});
    EXPECT_FALSE(timer->isRunning());
    EXPECT_EQ(timer->elapsed(), 1750ms);
    EXPECT_EQ(timer->text(), "1.8 s");
    rig_.advance(500ms);
    EXPECT_EQ(timer->elapsed(), 1750ms);

    // A new trial, then the recording stops while it is still going on.
    trials.set(IsometricTrialSource::LastTrial{newest - 0.5, newest, true, std::nullopt});
    EXPECT_TRUE(timer->isRunning());
    stopRecording();
    trials.set(IsometricTrialSource::LastTrial{newest - 0.5, newest + 1.0, true, 0.1});
    EXPECT_FALSE(timer->isRunning());
    EXPECT_EQ(timer->elapsed(), 1400ms);

    // No results (a new recording): 0.0 s.
    trials.set(std::nullopt);
    EXPECT_EQ(timer->text(), "0.0 s");
    EXPECT_EQ(IsometricTrialTimer::formatDuration(2345ms), "2.3 s");
}

}  // namespace
}  // namespace vg
