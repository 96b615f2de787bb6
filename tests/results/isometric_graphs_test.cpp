/*
 * Checks the three graphs of isometric trials, a single trial, two trials overlaid and the sides
 * of two trials, by building them from synthetic force curves and reading the resulting Qt chart.
 * The tests compare line names, colours, pens, points, legends, axis ranges and event markers with
 * numbers worked out from the input. Sample i of a curve lies at i / 100 s, which links the
 * indexes used here to the times of the events. The graphs need no event loop for these checks;
 * only the ones put into the window for a picture are shown and settled.
 */
#include <QChart>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include "core/isometric_trial.h"
#include "core/raw_data.h"
#include "graph_test_fixture.h"
#include "isometric_trial_fixtures.h"
#include "l10n/cloud_models_localizations.h"
#include "results/isometric_chart_graph.h"
#include "results/isometric_left_right_comparison_graph.h"
#include "results/isometric_overlay_graph.h"
#include "widgets/charts/chart_legend.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/constrained_tooltip.h"

namespace vg {
namespace {

using test::IsometricTrialShape;

// Keeps the order in which the series were added to the chart, which the tests rely on when they
// index the lines. Marker series are left out, as QScatterSeries does not derive from QLineSeries.
std::vector<QLineSeries*> isoLinesOf(const ChartPanel& panel) {
    std::vector<QLineSeries*> lines;
    for (QAbstractSeries* series : panel.chart()->series())
        if (auto* line = qobject_cast<QLineSeries*>(series))
            lines.push_back(line);
    return lines;
}

// The first scatter series, or null when the chart has none. A series without points is still
// returned.
QScatterSeries* isoMarkersOf(const ChartPanel& panel) {
    for (QAbstractSeries* series : panel.chart()->series())
        if (auto* markers = qobject_cast<QScatterSeries*>(series))
            return markers;
    return nullptr;
}

QStringList legendLabels(const ChartPanel& panel) {
    QStringList labels;
    for (const LegendEntry& entry : panel.legend()->entries())
        labels << entry.label;
    return labels;
}

// Works on a copy of the shape. The onset is a time from the start of the recording, the other
// three count from the onset: with 0.1 s as onset they fall at 0.15, 0.3 and 0.4 s.
IsometricTrialShape eventful(IsometricTrialShape shape) {
    shape.onset = 0.1;
    shape.toPeakRfd = 0.05;
    shape.toEndOfRise = 0.2;
    shape.toPeakForce = 0.3;
    return shape;
}

class IsometricGraphsTest : public test::GraphTest {
  protected:
    // Runs before a test builds its first trial, whose metrics take their names from these
    // definitions.
    IsometricGraphsTest() { test::loadIsometricDefinitions(); }

    std::shared_ptr<const IsometricTrial> trial(const IsometricTrialShape& shape) {
        return test::sharedIsometricTrial(shape);
    }
    GraphOptions fullscreen() {
        GraphOptions options;
        options.isFullscreen = true;
        return options;
    }
};

TEST_F(IsometricGraphsTest, ChannelLinesFollowTheChannelsAndTheStance) {
    const std::vector<double> fp1 = test::isometricRise(100, 800);
    const std::vector<double> fp2 = test::isometricRise(100, 400);
    struct Case {
        const char* name;
        IsometricTrialShape shape;
        QStringList names;
        // Kept apart from the names, because the two can differ: a left trial on two channels has
        // a line named "Force" but a legend that says "Left".
        QStringList legend;
        std::vector<QRgb> colors;
    };
    // A one-sided trial draws one line, even on two channels; only the two-sided one adds the
    // other side and the total. "Events" comes last in each legend, for the markers.
    const std::vector<Case> cases = {
        {"one channel",
         {.stance = Stance::RIGHT, .twoChannels = false, .fp1 = fp1},
         {"Force"},
         {"Force", "Events"},
         {0xFF56CEF0}},
        {"left on two channels",
         {.stance = Stance::LEFT, .fp1 = fp1, .fp2 = fp2},
         {"Force"},
         {"Left", "Events"},
         {0xFF56CEF0}},
        {"right on two channels",
         {.stance = Stance::RIGHT, .fp1 = fp1, .fp2 = fp2},
         {"Right"},
         {"Right", "Events"},
         {0xFFF4743B}},
        {"both on two channels",
         {.stance = Stance::DUAL, .fp1 = fp1, .fp2 = fp2},
         {"Left", "Right", "Total"},
         {"Left", "Right", "Total", "Events"},
         {0xFF56CEF0, 0xFFF4743B, 0xFF8AF28E}},
    };
    for (const Case& c : cases) {
        IsometricChartGraph graph(services(), trial(eventful(c.shape)), ForceUnit::newton);
        ASSERT_NE(graph.chartPanel(), nullptr) << c.name;
        const auto lines = isoLinesOf(*graph.chartPanel());
        // Stops the test on a wrong count, since the loop uses the index for names and colours
        // too.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.names.size())) << c.name;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i]->name(), c.names[static_cast<qsizetype>(i)]) << c.name;
            EXPECT_EQ(lines[i]->pen().color(), QColor::fromRgba(c.colors[i])) << c.name;
            EXPECT_DOUBLE_EQ(lines[i]->pen().widthF(), 1.5) << c.name;
            EXPECT_DOUBLE_EQ(lines[i]->opacity(), 0.6) << c.name;
        }
        EXPECT_EQ(legendLabels(*graph.chartPanel()), c.legend) << c.name;
    }
    // The right trial's markers sit on channel 2.
    IsometricChartGraph right(services(),
                              trial(eventful({.stance = Stance::RIGHT, .fp1 = fp1, .fp2 = fp2})),
                              ForceUnit::newton);
    // The values of channel 2 differ from those of channel 1, so the heights tell which channel
    // the markers follow.
    const QScatterSeries* markers = isoMarkersOf(*right.chartPanel());
    ASSERT_NE(markers, nullptr);
    ASSERT_EQ(markers->count(), 4);
    EXPECT_DOUBLE_EQ(markers->at(0).x(), 0.1);
    // 0.1 s is sample 10, and the peak at 0.1 + 0.3 = 0.4 s is sample 40.
    EXPECT_DOUBLE_EQ(markers->at(0).y(), fp2[10]);
    EXPECT_DOUBLE_EQ(markers->at(3).x(), 0.4);
    EXPECT_DOUBLE_EQ(markers->at(3).y(), fp2[40]);
    EXPECT_DOUBLE_EQ(markers->markerSize(), 6);
}

TEST_F(IsometricGraphsTest, MarkersNamesClampsGroinMagnitudesAndUnits) {
    const auto texts = CloudModelsLocalizations::of();
    // A pull recorded with negative forces, from -50 to -600 in 50 samples, so it ends at 0.49 s.
    // The groin graph has to show magnitudes.
    std::vector<double> pull = test::isometricRise(50, -600, -50);
    IsometricTrialShape groin{.device = DeviceType::groin, .twoChannels = false, .fp1 = pull};
    groin.onset = -0.5;      // before the start: first sample
    groin.toPeakRfd = 0.6;   // onset + 0.6 = 0.1 s
    // -0.5 + 10 = 9.5 s, far beyond the last sample at 0.49 s.
    groin.toEndOfRise = 10;  // past the end: last sample
    groin.toPeakForce = 0.7;
    const auto groinTrial = trial(groin);
    IsometricChartGraph graph(services(), groinTrial, ForceUnit::newton, fullscreen());
    const QLineSeries* line = isoLinesOf(*graph.chartPanel()).front();
    for (int i = 0; i < line->count(); ++i)
        ASSERT_GE(line->at(i).y(), 0.0) << i;
    EXPECT_DOUBLE_EQ(line->at(49).y(), 600);
    EXPECT_DOUBLE_EQ(line->pen().widthF(), 2);
    // The static function gives the markers with their labels, without going through the widget.
    const auto series =
        IsometricChartGraph::constructChartSeries(*groinTrial, ForceUnit::newton, *texts);
    ASSERT_TRUE(series.markers);
    const std::vector<ChartMarker>& markers = *series.markers;
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_EQ(markers[0].label, "Onset");
    // Only the lookup of the force is clamped to the first sample. The marker keeps its own time
    // of -0.5 s, and its force is the magnitude of -50.
    EXPECT_EQ(markers[0].value, QPointF(-0.5, 50));
    EXPECT_EQ(markers[1].label,
              QString::fromStdString(groinTrial->chosenMetrics().metric("rfd_max").name));
    // Guards the comparison above, which two empty names would also satisfy.
    EXPECT_FALSE(markers[1].label.isEmpty());
    // The onset at -0.5 s plus 0.6 s is 0.1 s, hence sample 10.
    EXPECT_DOUBLE_EQ(markers[1].value.y(), std::fabs(pull[10]));
    EXPECT_EQ(markers[2].label, "End of Rise");
    EXPECT_DOUBLE_EQ(markers[2].value.y(), 600);  // the last sample
    EXPECT_EQ(markers[3].label,
              QString::fromStdString(groinTrial->chosenMetrics().metric("force_peak").name));
    EXPECT_DOUBLE_EQ(isoMarkersOf(*graph.chartPanel())->markerSize(), 8);
    EXPECT_EQ(graph.chartPanel()->xAxis()->titleText(), "Seconds");

    // A basic trial: no markers, no "Events"; kilograms scale by the display factor.
    const std::vector<double> fp1 = test::isometricRise(40, 900);
    IsometricChartGraph basic(
        services(), trial(eventful({.twoChannels = false, .advanced = false, .fp1 = fp1})),
        ForceUnit::kilogram);
    // The shape has all its event times, so it is the basic kind alone that drops the markers and
    // their legend entry.
    EXPECT_EQ(isoMarkersOf(*basic.chartPanel()), nullptr);
    EXPECT_EQ(legendLabels(*basic.chartPanel()), QStringList({"Force"}));
    // Sample 30 of 40 is already on the plateau of 900 N, about 91.77 kg.
    EXPECT_DOUBLE_EQ(isoLinesOf(*basic.chartPanel()).front()->at(30).y(), 900 * 0.1019716213);
    EXPECT_EQ(basic.chartPanel()->yAxis()->titleText(), "Kg");
    // Outside fullscreen the time axis has no title, unlike the "Seconds" above.
    EXPECT_TRUE(basic.chartPanel()->xAxis()->titleText().isEmpty());

    // An advanced trial without an onset keeps an empty marker series.
    const auto noOnset = trial({.twoChannels = false, .fp1 = fp1});
    const auto empty =
        IsometricChartGraph::constructChartSeries(*noOnset, ForceUnit::newton, *texts);
    // Present but empty, unlike the basic trial, whose chart has no marker series at all.
    ASSERT_TRUE(empty.markers);
    EXPECT_TRUE(empty.markers->empty());

    window_->resize(700, 360);
    // The window is the parent and deletes the graph, so no smart pointer holds it.
    auto* shown = new IsometricChartGraph(services(),
                                          trial(eventful({.fp1 = test::isometricRise(100, 800),
                                                          .fp2 = test::isometricRise(100, 500)})),
                                          ForceUnit::newton, {}, window_.get());
    shown->setGeometry(10, 10, 680, 300);
    shown->show();
    settle();
    saveScreenshot(window_->grab().toImage(), QStringLiteral("isometric_chart_graph"));
}

TEST_F(IsometricGraphsTest, TheOverlayShiftsAtTheOnsetAndNamesThePair) {
    const std::vector<double> fp1 = test::isometricRise(100, 800);
    // Only fp1 is given, and the second channel then has the same forces; the total runs from 200
    // to 1600 N.
    IsometricTrialShape withOnset{.stance = Stance::RIGHT, .fp1 = fp1};
    withOnset.onset = 0.2;
    IsometricTrialShape without{.stance = Stance::LEFT, .fp1 = fp1};
    const auto right = trial(withOnset);
    const auto left = trial(without);
    // The graph draws the trials in the order given. Name and colour of one-sided trials come from
    // the side and not from the place.
    IsometricOverlayGraph graph(services(), right, left, ForceUnit::newton);
    ASSERT_NE(graph.chartPanel(), nullptr);
    const auto lines = isoLinesOf(*graph.chartPanel());
    ASSERT_EQ(lines.size(), 2u);
    // The right trial comes first and still reads right, in orange.
    EXPECT_EQ(lines[0]->name(), "Right");
    EXPECT_EQ(lines[0]->pen().color(), QColor::fromRgba(0xFFF4743B));
    EXPECT_EQ(lines[1]->name(), "Left");
    EXPECT_EQ(lines[1]->pen().color(), QColor::fromRgba(0xFF56CEF0));
    EXPECT_DOUBLE_EQ(lines[0]->at(0).x(), -0.2);
    EXPECT_DOUBLE_EQ(lines[1]->at(0).x(), 0);  // no onset: unshifted
    EXPECT_DOUBLE_EQ(lines[0]->pen().widthF(), 2);
    const double smallest = 2 * 100;  // total of two equal channels
    // The range leaves 5 % below the smallest total and 10 % above the largest: 190 to 1760 N.
    EXPECT_DOUBLE_EQ(graph.chartPanel()->yAxis()->min(), 0.95 * smallest);
    EXPECT_DOUBLE_EQ(graph.chartPanel()->yAxis()->max(), 1.1 * 1600);
    EXPECT_DOUBLE_EQ(graph.chartPanel()->xAxis()->min(), -0.2);
    // The shifted curve ends at 0.99 - 0.2 = 0.79 s, the unshifted one at 0.99 s. The axis covers
    // both, from the earliest start to the latest end.
    EXPECT_DOUBLE_EQ(graph.chartPanel()->xAxis()->max(), 0.99);
    EXPECT_EQ(graph.chartPanel()->yAxis()->titleText(), "Force (N)");

    IsometricOverlayGraph dual(services(), trial({.fp1 = fp1}), trial({.fp1 = fp1}),
                               ForceUnit::kilogram);
    const auto dualLines = isoLinesOf(*dual.chartPanel());
    // Two-sided trials have no side to tell them apart, so names and colours go by the place.
    EXPECT_EQ(dualLines[0]->name(), "Trial 1 Total");
    EXPECT_EQ(dualLines[0]->pen().color(), QColor::fromRgba(0xFF56CEF0));
    EXPECT_EQ(dualLines[1]->name(), "Trial 2 Total");
    EXPECT_EQ(dualLines[1]->pen().color(), QColor::fromRgba(0xFFF4743B));
    // The overlay divides by 9.81, while the single-trial chart multiplies by 0.1019716213: 1600 N
    // is about 163.10 kg here and would be 163.15 kg there. The expected values of the two are not
    // interchangeable.
    EXPECT_DOUBLE_EQ(dualLines[0]->at(99).y(), 1600 / 9.81);

    // Its fullscreen header: the onset chip inside the constrained sync explanation.
    std::unique_ptr<QWidget> header(dual.buildDialogHeaderContent(nullptr, false));
    // The tooltip is the outermost widget of the header. Built without a parent, it is owned by
    // the test.
    auto* hint = qobject_cast<ConstrainedTooltip*>(header.get());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->options().maxWidth, 250);
    EXPECT_TRUE(hint->message().startsWith("Synchronizes both trial curves"));
    EXPECT_NE(hint->findChild<QLabel*>("isometric_sync_chip"), nullptr);

    window_->resize(700, 360);
    auto* shown =
        new IsometricOverlayGraph(services(), right, left, ForceUnit::newton, {}, window_.get());
    shown->setGeometry(10, 10, 680, 300);
    shown->show();
    settle();
    saveScreenshot(window_->grab().toImage(), QStringLiteral("isometric_overlay_graph"));
}

TEST_F(IsometricGraphsTest, TheLeftRightGraphDrawsFourLinesAndZerosForOneChannel) {
    const std::vector<double> fp1 = test::isometricRise(100, 800);
    const std::vector<double> fp2 = test::isometricRise(100, 300);
    const auto two = trial({.fp1 = fp1, .fp2 = fp2});
    // A single channel cannot be split into sides, so both of its lines are expected at zero, the
    // left one too, although fp1 holds forces.
    const auto one = trial({.twoChannels = false, .fp1 = fp1});
    IsometricLeftRightComparisonGraph graph(services(), two, one, ForceUnit::lbs);
    ASSERT_NE(graph.chartPanel(), nullptr);
    const auto lines = isoLinesOf(*graph.chartPanel());
    ASSERT_EQ(lines.size(), 4u);
    const QStringList names = {"Trial 1 Left", "Trial 1 Right", "Trial 2 Left", "Trial 2 Right"};
    // Indexed like the lines: left and right of trial 1, then left and right of trial 2.
    const QRgb colors[] = {0xFF56CEF0, 0xFFF4743B, 0xFFB19CD9, 0xFFFF6B9D};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i]->name(), names[static_cast<qsizetype>(i)]);
        EXPECT_EQ(lines[i]->pen().color(), QColor::fromRgba(colors[i]));
    }
    EXPECT_EQ(lines[0]->pen().style(), Qt::SolidLine);
    EXPECT_DOUBLE_EQ(lines[0]->pen().widthF(), 2);
    EXPECT_NE(lines[2]->pen().style(), Qt::SolidLine);
    EXPECT_DOUBLE_EQ(lines[2]->pen().widthF(), 1.5);
    // 5 on, 5 off in pixels.
    const QList<qreal> dashes = lines[3]->pen().dashPattern();
    ASSERT_EQ(dashes.size(), 2);
    // Qt counts dashes in units of the pen width, so 5 pixels at a width of 1.5 are stored as
    // about 3.33.
    EXPECT_DOUBLE_EQ(dashes[0] * 1.5, 5);
    EXPECT_DOUBLE_EQ(dashes[1] * 1.5, 5);
    EXPECT_DOUBLE_EQ(lines[1]->at(99).y(), 300 * 0.224809);
    for (const QLineSeries* zero : {lines[2], lines[3]})
        for (int i = 0; i < zero->count(); ++i)
            ASSERT_EQ(zero->at(i).y(), 0.0);
    // From 1.1 × the smallest force (0 of the one-channel trial).
    EXPECT_DOUBLE_EQ(graph.chartPanel()->yAxis()->min(), 0);
    // The largest single side sets the top, as no total is drawn: 800 N are about 179.85 lbs, and
    // a tenth more is 197.83.
    EXPECT_DOUBLE_EQ(graph.chartPanel()->yAxis()->max(), 1.1 * 800 * 0.224809);
}

TEST_F(IsometricGraphsTest, MissingOrEmptyDataShowsItsMessage) {
    const std::vector<double> fp1 = test::isometricRise(100, 800);
    const auto good = trial({.fp1 = fp1});
    // Lacks raw data altogether, while the next trial has a raw data object with nothing in it.
    // The two states lead to different messages.
    const auto none = trial({.fp1 = {}});  // no series: no raw data
    auto emptyTotal = test::sharedIsometricTrial({.fp1 = {}});
    emptyTotal->setRawData(std::make_shared<const RawData>(RawData::empty()));
    struct Case {
        std::shared_ptr<const IsometricTrial> one;
        std::shared_ptr<const IsometricTrial> two;
        QString message;
    };
    // Raw data may be absent on either side with the same result; the empty object gets its own
    // text.
    const std::vector<Case> cases = {
        {good, none, "No data available"},
        {none, good, "No data available"},
        {good, emptyTotal, "No graph data available"},
    };
    for (const Case& c : cases) {
        IsometricOverlayGraph overlay(services(), c.one, c.two, ForceUnit::newton);
        IsometricLeftRightComparisonGraph leftRight(services(), c.one, c.two, ForceUnit::newton);
        // Both graphs are cast to their common base, because a braced list needs one element type.
        for (BaseGraphWidget* graph :
             {static_cast<BaseGraphWidget*>(&overlay), static_cast<BaseGraphWidget*>(&leftRight)}) {
            auto* label = qobject_cast<QLabel*>(graph->content());
            ASSERT_NE(label, nullptr) << c.message.toStdString();
            EXPECT_EQ(label->text(), c.message);
        }
        // No chart is built when a message takes its place.
        EXPECT_EQ(overlay.chartPanel(), nullptr);
    }
}

}  // namespace
}  // namespace vg
