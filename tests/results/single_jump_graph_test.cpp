/*
 * Builds single-jump graphs from analysed and hand-made jumps and checks the force lines, phase
 * bands, axes and event markers they end up with. Small helpers reduce a chart panel to its lines,
 * its marker series or its band labels, which the tests compare with fixed lists. The settings and
 * a phase selection scope act on graphs that already exist, so within a test the order of changes
 * and checks matters. The last test also opens the fullscreen dialog, saves pictures and checks
 * that marker labels do not overlap.
 */
#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include "graph_test_fixture.h"
#include "jump_graph_fixtures.h"
#include "results/graph_fullscreen_dialog.h"
#include "results/phase_selection_scope.h"
#include "results/single_jump_graph.h"
#include "widgets/charts/chart_legend.h"
#include "widgets/charts/chart_panel.h"

namespace vg {
namespace {

using test::everyCmjEvent;
using test::handMadeJump;

// Takes the result by value and moves it, so a temporary from a fixture ends up in the shared
// object without an extra copy.
std::shared_ptr<const SingleJumpResult> shared(SingleJumpResult result) {
    return std::make_shared<const SingleJumpResult>(std::move(result));
}

std::shared_ptr<const SingleJumpResult> analysed(const std::string& type,
                                                 const std::string& stance = "") {
    return shared(test::analysedJump(type, stance));
}

// Keeps the order of the bands, so comparing the labels with a list also checks the order and
// finds duplicates.
QStringList bandLabels(const std::vector<ChartBand>& bands) {
    QStringList labels;
    for (const ChartBand& band : bands)
        labels << band.label;
    return labels;
}

// Event markers are left out because a QScatterSeries is no QLineSeries and the cast gives null.
// The lines come in the chart's own series order, on which the comparison by index in the first
// test relies.
std::vector<QLineSeries*> linesOf(const ChartPanel& panel) {
    std::vector<QLineSeries*> lines;
    for (QAbstractSeries* series : panel.chart()->series())
        if (auto* line = qobject_cast<QLineSeries*>(series))
            lines.push_back(line);
    return lines;
}

// Returns the first scatter series, or null when the chart has none; a test uses that null to show
// that no markers were drawn.
QScatterSeries* markersOf(const ChartPanel& panel) {
    for (QAbstractSeries* series : panel.chart()->series())
        if (auto* markers = qobject_cast<QScatterSeries*>(series))
            return markers;
    return nullptr;
}

class SingleJumpGraphTest : public test::GraphTest {
  protected:
    // Gives a graph its fullscreen form without opening the dialog. The scope stays with the
    // caller, so tests declare it before the graph, or delete the graph first, to make it outlive
    // its user.
    GraphOptions fullscreen(PhaseSelectionScope* scope = nullptr, PhaseKeySet overlays = {}) {
        GraphOptions options;
        options.isFullscreen = true;
        options.phaseScope = scope;
        options.selectedAnnotationKeys = std::move(overlays);
        return options;
    }
};

TEST_F(SingleJumpGraphTest, ForceLinesByPlatesAndStance) {
    struct Case {
        const char* name;
        std::shared_ptr<const SingleJumpResult> jump;
        std::vector<std::pair<QString, QRgb>> lines;
    };
    // Colours are written as 0xAARRGGBB, so the leading FF means fully opaque. With two plates, a
    // jump on both legs gets three lines, while a jump on one leg gets a single line named and
    // coloured after that leg.
    const std::vector<Case> cases = {
        {"both legs on two plates",
         analysed("cmj"),
         {{"Left", 0xFF56CEF0}, {"Right", 0xFFF4743B}, {"Total", 0xFF8AF28E}}},
        {"a left jump on two plates: one light-blue total line",
         analysed("cmj", "left_leg"),
         {{"Left", 0xFF56CEF0}}},
        {"a right jump", analysed("cmj", "right_leg"), {{"Right", 0xFFF4743B}}},
        {"one plate", shared(handMadeJump({.forces = {700, 710, 720}})), {{"Force", 0xFF4CAF50}}},
    };
    for (const Case& c : cases) {
        SingleJumpGraph graph(services(), c.jump, false, ForceUnit::newton);
        ASSERT_NE(graph.chartPanel(), nullptr) << c.name;
        const auto lines = linesOf(*graph.chartPanel());
        // Must stop the test on a mismatch, since the loop below indexes both lists with the same
        // counter.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i]->name(), c.lines[i].first) << c.name;
            EXPECT_EQ(lines[i]->pen().color(), QColor::fromRgba(c.lines[i].second)) << c.name;
            EXPECT_DOUBLE_EQ(lines[i]->pen().widthF(), 1.0) << c.name;
        }
        ASSERT_NE(graph.chartPanel()->legend(), nullptr);
        EXPECT_EQ(graph.chartPanel()->legend()->entries().size(), c.lines.size()) << c.name;
    }
    // A left jump's line is its total force.
    const auto left = analysed("cmj", "left_leg");
    // Built in kilograms so that the check below covers the unit conversion too: a total force of
    // 1000 N has to be drawn at 101.97.
    SingleJumpGraph graph(services(), left, false, ForceUnit::kilogram, fullscreen());
    const QLineSeries* line = linesOf(*graph.chartPanel()).front();
    EXPECT_DOUBLE_EQ(line->pen().widthF(), 1.5);
    // Compares point 100 with sample 100, which holds only while the line keeps one point per
    // sample from the first one on.
    EXPECT_DOUBLE_EQ(line->at(100).y(), left->rawData()->totalForce()[100] * 0.1019716213);
    EXPECT_DOUBLE_EQ(line->opacity(), 0.8);
}

TEST_F(SingleJumpGraphTest, TheSmallGraphShowsEveryPhaseOfTheTypeAndNothingElse) {
    // Phases switched off for fullscreen and overlays handed in: the small graph ignores both.
    settings_->setShowPhases(JumpType::cmj, false);
    GraphOptions small;
    small.selectedAnnotationKeys = {"p1", "avg_rfd", "peak_force_time"};
    SingleJumpGraph graph(services(), analysed("cmj"), false, ForceUnit::newton, small);
    // The five phases show although their switch is off. The keys p1 and avg_rfd add a band each,
    // while peak_force_time, an event, adds none. The order is not that of time: Landing stands
    // second and Flight last.
    EXPECT_EQ(bandLabels(graph.getPlotBands()),
              QStringList(
                  {"Unweighting", "Landing", "Braking", "Propulsive", "P1", "Avg RFD", "Flight"}));
    // In the jump details the small graph gets no overlay keys: phases only, no markers.
    SingleJumpGraph details(services(), analysed("cmj"), false, ForceUnit::newton);
    EXPECT_EQ(bandLabels(details.getPlotBands()),
              QStringList({"Unweighting", "Landing", "Braking", "Propulsive", "Flight"}));
    EXPECT_EQ(markersOf(*details.chartPanel()), nullptr);
    EXPECT_FALSE(details.chartPanel()->trackball());
    EXPECT_FALSE(details.chartPanel()->zoomPan());
    // The small graph has no time-axis title; the fullscreen one does.
    EXPECT_FALSE(details.chartPanel()->xAxis()->isTitleVisible());
}

TEST_F(SingleJumpGraphTest, FullscreenBandsFollowTheSwitchTheScopeAndTheOverlays) {
    const auto jump = analysed("cmj");
    PhaseSelectionScope scope({"braking"});
    SingleJumpGraph graph(services(), jump, false, ForceUnit::newton,
                          fullscreen(&scope, {"p1", "p2", "peak_force_time"}));
    // The scope narrows the five phases to braking; the overlay keys pass it by, and the event key
    // again yields no band.
    EXPECT_EQ(bandLabels(graph.getPlotBands()), QStringList({"Braking", "P1", "P2"}));
    EXPECT_EQ(graph.chartPanel()->xAxis()->titleText(), "Seconds");
    EXPECT_TRUE(graph.chartPanel()->trackball());
    EXPECT_EQ(graph.chartPanel()->trackball()->tooltipBackground, 0xDD000000u);
    EXPECT_EQ(graph.chartPanel()->trackball()->ySuffix, " N");

    // A new selection rebuilds the chart with its bands.
    scope.assign({"braking", "flight"});
    // Reads the bands from the chart panel, not from getPlotBands(), to prove that the chart
    // itself was rebuilt. The panel is fetched anew after each change, so the test does not depend
    // on the old one surviving.
    EXPECT_EQ(bandLabels(graph.chartPanel()->bands()),
              QStringList({"Braking", "P1", "P2", "Flight"}));
    // Switched off: the phases go, the overlays stay.
    settings_->setShowPhases(JumpType::cmj, false);
    // The scope still holds braking and flight here, so the switch in the settings outranks the
    // selection.
    EXPECT_EQ(bandLabels(graph.chartPanel()->bands()), QStringList({"P1", "P2"}));
    // Needed for the next graph, which shares these settings: with the switch off it would show no
    // phases.
    settings_->setShowPhases(JumpType::cmj, true);

    // Without a scope every phase of the type.
    SingleJumpGraph noScope(services(), jump, false, ForceUnit::newton, fullscreen());
    EXPECT_EQ(bandLabels(noScope.getPlotBands()),
              QStringList({"Unweighting", "Landing", "Braking", "Propulsive", "Flight"}));
    // A CMRJ never shows bands and offers no phases.
    SingleJumpGraph rebound(services(), analysed("cmrj"), false, ForceUnit::newton,
                            fullscreen(nullptr, {"p1"}));
    EXPECT_TRUE(rebound.getPlotBands().empty());
    EXPECT_TRUE(rebound.getAvailablePhaseKeys().empty());
    EXPECT_TRUE(rebound.getDefaultPhaseSelection().empty());
    // Seventeen keys can be chosen for this jump, and the default selection is the five phases
    // that a graph without a scope shows.
    EXPECT_EQ(graph.getAvailablePhaseKeys().size(), 17u);
    EXPECT_EQ(graph.getDefaultPhaseSelection(),
              PhaseKeySet({"unweighting", "braking", "propulsive", "flight", "landing"}));
}

TEST_F(SingleJumpGraphTest, HidingBodyWeightHidesTheForceAxisButNotTheLines) {
    SingleJumpGraph graph(services(), analysed("sj"), true, ForceUnit::newton);
    EXPECT_FALSE(graph.chartPanel()->yAxis()->isVisible());
    // Three lines are Left, Right and Total: the curves stay complete and only the axis that would
    // give away the weight is gone.
    EXPECT_EQ(linesOf(*graph.chartPanel()).size(), 3u);
    SingleJumpGraph shown(services(), analysed("sj"), false, ForceUnit::newton);
    EXPECT_TRUE(shown.chartPanel()->yAxis()->isVisible());
    EXPECT_EQ(shown.chartPanel()->yAxis()->titleText(), "N");
}

TEST_F(SingleJumpGraphTest, MarkersSitOnTheForceAndNameTheirLinkedNewtons) {
    settings_->updateSelectedUnit(ForceUnit::newton);
    const std::vector<double> forces{700, 800, 900, 1000, 1100};
    // Event times count from the same zero as plotStart, so 2.002 lands at 2.002 - 2.0 = 0.002 s
    // on the plot. That is the third sample, 900 N, at one sample per millisecond. The event at
    // 9.0 lies far beyond the five samples.
    const auto jump = shared(handMadeJump(
        {.plotStart = 2.0,
         .events = {{"peak_force_time", 2.002}, {"peak_power_time", 9.0}, {"takeoff_time", 2.003}},
         .metrics = {{"peak_force", 1100.0}, {"peak_power", 3000.0}},
         .forces = forces}));
    SingleJumpGraph graph(
        services(), jump, false, ForceUnit::newton,
        fullscreen(nullptr, {"peak_force_time", "peak_power_time", "takeoff_time"}));
    const std::vector<ChartMarker> markers = graph.buildAnnotationMarkers();
    // The take-off is shown by the bands (redundant): no marker.
    ASSERT_EQ(markers.size(), 2u);
    // The label takes its number from the linked metric, 1100, while the marker sits on the curve
    // at 900. The two differ here so that a mix-up would show.
    EXPECT_EQ(markers[0].label, "Peak Force: 1100 N");
    EXPECT_NEAR(markers[0].value.x(), 0.002, 1e-9);
    EXPECT_DOUBLE_EQ(markers[0].value.y(), 900);
    // Past the last sample: on the last sample's force; a metric in watts: the name alone.
    EXPECT_EQ(markers[1].label, "Peak Power");
    EXPECT_DOUBLE_EQ(markers[1].value.y(), 1100);
    QScatterSeries* series = markersOf(*graph.chartPanel());
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->name(), "Events");
    EXPECT_EQ(series->color(), QColor::fromRgba(0xFF56CEF0));
    EXPECT_DOUBLE_EQ(series->markerSize(), 8);
    // The one entry is the force line of the single plate.
    EXPECT_EQ(graph.chartPanel()->legend()->entries().size(), 1u);  // markers unlisted
    // The value only while forces show in newtons.
    settings_->updateSelectedUnit(ForceUnit::kilogram);
    EXPECT_EQ(graph.buildAnnotationMarkers()[0].label, "Peak Force");
    // No overlay keys: no markers.
    SingleJumpGraph none(services(), jump, false, ForceUnit::newton, fullscreen());
    EXPECT_TRUE(none.buildAnnotationMarkers().empty());
}

// Small and fullscreen graphs of every jump type, for review.
TEST_F(SingleJumpGraphTest, ScreenshotsOfEveryJumpType) {
    window_->resize(1000, 700);
    for (const std::string type : {"cmj", "sj", "dj", "cmrj"}) {
        const auto jump = analysed(type);
        auto* small =
            new SingleJumpGraph(services(), jump, false, ForceUnit::newton, {}, window_.get());
        small->setGeometry(0, 0, 460, 260);
        small->show();
        settle();
        const QImage smallPicture = small->grab().toImage();
        saveScreenshot(smallPicture, QString::fromStdString("single_jump_" + type + "_small"));
        EXPECT_FALSE(linesOf(*small->chartPanel()).empty());

        small->openGenericFullscreen();
        auto* dialog = qobject_cast<GraphFullscreenDialog*>(host_->topDialog());
        ASSERT_NE(dialog, nullptr);
        settle();
        saveScreenshot(window_->grab().toImage(),
                       QString::fromStdString("single_jump_" + type + "_fullscreen"));
        // Closing the dialog before the next round keeps topDialog() from finding an old one.
        host_->closeAllDialogs();
        // The window would free its child only at the end; until then the graph would remain in
        // the window pictures of the following types.
        delete small;
    }
    // The fullscreen graph with overlays: P1, P2, the landing windows and event markers.
    const auto jump = analysed("cmj");
    PhaseSelectionScope scope(jump->plotAnnotations.jumpType() == JumpType::cmj
                                  ? PhaseKeySet{"braking", "propulsive", "flight", "landing"}
                                  : PhaseKeySet{});
    PhaseKeySet overlays{"p1", "p2", "landing_rfd_20ms", "landing_rfd_40ms", "avg_landing_rfd"};
    // Adds the key of every available annotation, which crowds the chart with markers for the
    // overlap check below.
    for (const PlotAnnotation* event : jump->plotAnnotations.availableAnnotations())
        overlays.insert(event->key);
    auto* graph = new SingleJumpGraph(services(), jump, false, ForceUnit::newton,
                                      fullscreen(&scope, overlays), window_.get());
    graph->setGeometry(0, 0, 1000, 600);
    graph->show();
    settle();
    const std::vector<QRectF> labels = graph->chartPanel()->markerLabelRects();
    // Without this minimum the pair check would pass on an empty list.
    EXPECT_GE(labels.size(), 3u);
    // Starting j at i + 1 visits each pair once and never compares a label with itself: three
    // labels give 0-1, 0-2 and 1-2.
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(labels[i].intersects(labels[j])) << i << " " << j;
    saveScreenshot(graph->grab().toImage(), "single_jump_cmj_fullscreen_overlays");
    // The window outlives this function but the scope does not, so the graph has to go before the
    // scope is destroyed.
    delete graph;
}

}  // namespace
}  // namespace vg
