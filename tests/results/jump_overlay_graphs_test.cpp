/*
 * Puts two analysed jumps into the overlay graphs and checks what a user sees and reads. A table
 * of cases takes each kind of overlay from card to fullscreen dialog to exported PNG; further
 * tests build one graph directly and inspect its series, axes, legend, markers and tooltips.
 * Tooltip positions go through the panel's own mapping from chart values to pixels, so no expected
 * pixel of a curve is written down. Series are mostly picked by their order in the chart, which
 * makes that order part of what the tests fix.
 */
#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>
#include <functional>

#include "graph_test_fixture.h"
#include "jump_graph_fixtures.h"
#include "results/graph_fullscreen_dialog.h"
#include "results/jump_loop_overlay.h"
#include "results/jump_overlay_graph.h"
#include "widgets/charts/chart_legend.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/display_number.h"

namespace vg {
namespace {

class JumpOverlayGraphsTest : public test::GraphTest {
  protected:
    JumpOverlayGraphsTest() { test::loadJumpDefinitions(); }

    // Both results come from the same request but are separate objects, so the tests tell the
    // jumps apart by series order, name and colour.
    std::shared_ptr<const SingleJumpResult> first_ =
        std::make_shared<SingleJumpResult>(test::analysedJump("cmj"));
    std::shared_ptr<const SingleJumpResult> second_ =
        std::make_shared<SingleJumpResult>(test::analysedJump("cmj"));
};

// What one overlay should look like as a card and in the dialog. Keeping both widths and title
// sizes lets a case state that fullscreen changes nothing, as the two loops do.
struct OverlayCase {
    const char* name;
    // A factory and not a finished widget, because the graph needs the fixture's services and
    // jumps, which exist just while a test runs.
    std::function<BaseGraphWidget*(GraphServices, std::shared_ptr<const SingleJumpResult>,
                                   std::shared_ptr<const SingleJumpResult>)>
        make;
    QString dialogTitle;
    double cardWidth;
    double fullscreenWidth;
    int cardTitlePixels;
    int fullscreenTitlePixels;
    int animationMs;
};

// The force–time overlay grows from 2 to 2.5 px lines and from 12 to 14 px titles in fullscreen;
// the loops stay at 1.5 and 12 but take 1500 ms to draw instead of 500.
std::vector<OverlayCase> overlayCases() {
    using Jump = std::shared_ptr<const SingleJumpResult>;
    return {
        {"force-time",
         [](GraphServices s, Jump a, Jump b) -> BaseGraphWidget* {
             return new JumpOverlayGraph(s, a, b, ForceUnit::newton, JumpSyncOption::takeoff);
         },
         "", 2, 2.5, 12, 14, 500},
        {"force-velocity",
         [](GraphServices s, Jump a, Jump b) -> BaseGraphWidget* {
             return new JumpLoopOverlay(s, LoopKind::forceVelocity, a, b, ForceUnit::newton);
         },
         "Force-Velocity", 1.5, 1.5, 12, 12, 1500},
        {"force-displacement",
         [](GraphServices s, Jump a, Jump b) -> BaseGraphWidget* {
             return new JumpLoopOverlay(s, LoopKind::forceDisplacement, a, b, ForceUnit::newton);
         },
         "Force-Displacement", 1.5, 1.5, 12, 12, 1500},
    };
}

QLineSeries* firstLine(const ChartPanel& panel) {
    // The chart must hold a series already, and the first one must be a line: the cast gives null
    // for another kind, and callers use the result straight away.
    return qobject_cast<QLineSeries*>(panel.chart()->series().at(0));
}

// Each overlay is a graph card: a click opens the generic fullscreen dialog (titled as the
// graph says) with a zoomable copy that draws wider lines and larger titles, a trackball that
// reads the curves, and an export that saves a PNG where the user chose.
TEST_F(JumpOverlayGraphsTest, EachOverlayIsAGraphCardWithFullscreenTrackballAndExport) {
    for (const OverlayCase& c : overlayCases()) {
        SCOPED_TRACE(c.name);
        BaseGraphWidget* card = c.make(services(), first_, second_);
        // setParent() hides the widget and moves it to the parent's corner, so geometry and show()
        // have to come after it.
        card->setParent(window_.get());
        card->setGeometry(10, 10, 560, 300);
        card->show();
        atRest();
        auto* inlinePanel = qobject_cast<ChartPanel*>(card->content());
        ASSERT_NE(inlinePanel, nullptr);
        EXPECT_DOUBLE_EQ(firstLine(*inlinePanel)->pen().widthF(), c.cardWidth);
        EXPECT_EQ(inlinePanel->xAxis()->titleFont().pixelSize(), c.cardTitlePixels);
        EXPECT_EQ(inlinePanel->chart()->animationOptions(), QChart::SeriesAnimations);
        EXPECT_EQ(inlinePanel->chart()->animationDuration(), c.animationMs);
        EXPECT_FALSE(inlinePanel->trackball().has_value());

        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(200, 150));
        atRest();
        auto* dialog = qobject_cast<GraphFullscreenDialog*>(host_->topDialog());
        ASSERT_NE(dialog, nullptr);
        auto* title = dialog->findChild<QWidget*>("graph_fullscreen_title");
        // A dialog without a title widget counts as an empty title, so a null pointer is never
        // read.
        EXPECT_EQ(title != nullptr ? title->toolTip() : QString(), c.dialogTitle);
        ChartPanel* panel = dialog->chartKey().panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_DOUBLE_EQ(firstLine(*panel)->pen().widthF(), c.fullscreenWidth);
        EXPECT_EQ(panel->xAxis()->titleFont().pixelSize(), c.fullscreenTitlePixels);
        EXPECT_EQ(panel->yAxis()->titleFont().pixelSize(), c.fullscreenTitlePixels);
        ASSERT_TRUE(panel->trackball().has_value());
        ASSERT_TRUE(panel->zoomPan().has_value());
        saveScreenshot(panel->renderImage(1.0, QColor::fromRgba(0xFF252F39)),
                       QString("jump_overlay_fullscreen_%1").arg(c.name));

        QTemporaryDir folder;
        const QString path = folder.filePath("overlay.png");
        // The path has to be in place before the click that makes the export ask for it.
        saveFiles_.respondToSaveFile(path);
        QTest::mouseClick(dialog->findChild<QToolButton*>("graph_export"), Qt::LeftButton);
        atRest();
        const QImage exported(path);
        // The export is drawn at three times the panel's size: 600 × 400 on screen becomes 1800 ×
        // 1200 in the file.
        EXPECT_EQ(exported.size(), panel->size() * 3);
        // The next case looks at the top dialog and puts its card in the same place, so this
        // dialog and card must go first.
        host_->closeAllDialogs();
        atRest();
        delete card;
    }
}

TEST_F(JumpOverlayGraphsTest, LoopTooltipsReadThePointWithItsUnits) {
    const struct {
        LoopKind kind;
        const char* xUnit;
        int xDecimals;
    } cases[] = {{LoopKind::forceVelocity, " m/s", 2}, {LoopKind::forceDisplacement, " cm", 1}};
    for (const auto& c : cases) {
        // Built directly with the fullscreen options, so the trackball is there without opening a
        // dialog.
        JumpLoopOverlay loop(services(), c.kind, first_, second_, ForceUnit::newton,
                             {.isFullscreen = true, .trackball = TrackballBehavior{}});
        loop.resize(700, 450);
        loop.show();
        atRest();
        ChartPanel* panel = loop.chartPanel();
        ASSERT_NE(panel, nullptr);
        const TrackballBehavior& ball = *panel->trackball();
        EXPECT_EQ(ball.tooltipBackground, 0xFF354150u);
        EXPECT_EQ(ball.textColor, 0xFFF5F5F5u);
        EXPECT_EQ(ball.textPixelSize, 12);
        // A point from the middle of the curve is turned into a panel position and read back, so
        // the tooltip has to find this same point again.
        const QPointF point = firstLine(*panel)->at(firstLine(*panel)->count() / 2);
        const QStringList texts = panel->trackballTextsAt(panel->panelPosition(point));
        ASSERT_FALSE(texts.isEmpty());
        // Velocity 1.234 at 1650.4 N reads "1.23 m/s" over "1650 N"; a displacement of 12.34 reads
        // "12.3 cm".
        EXPECT_EQ(texts.front(), QString::number(point.x(), 'f', c.xDecimals) + c.xUnit + "\n" +
                                     QString::number(point.y(), 'f', 0) + " N");
    }
}

// The force–time overlay: dashed 5 on / 5 off plate lines, hidden at first; text white at
// 70 %, axis lines white at 38 %, grid white at 24 %, no minor grid; the time axis over the
// curves with two decimals and grid steps that fit.
TEST_F(JumpOverlayGraphsTest, ForceTimeOverlayStyles) {
    JumpOverlayGraph graph(services(), first_, second_, ForceUnit::newton, JumpSyncOption::takeoff);
    graph.resize(700, 300);
    graph.show();
    atRest();
    ChartPanel* panel = graph.chartPanel();
    ASSERT_NE(panel, nullptr);
    const QList<QAbstractSeries*> series = panel->chart()->series();
    ASSERT_EQ(series.size(), 6);  // two totals, then each jump's two plates
    // Indexes 0 and 1 are the two total curves, so the four plate lines start at 2.
    for (int i = 2; i < 6; ++i) {
        auto* plate = qobject_cast<QLineSeries*>(series[i]);
        EXPECT_FALSE(plate->isVisible());
        EXPECT_DOUBLE_EQ(plate->pen().widthF(), 1);
        QList<qreal> pixels;
        // Qt counts dash lengths in pen widths, so they are multiplied back to pixels; a 2 px pen
        // would need a pattern of 2.5 to draw 5 px dashes.
        for (const qreal dash : plate->pen().dashPattern())
            pixels << dash * plate->pen().widthF();
        EXPECT_EQ(pixels, QList<qreal>({5, 5}));
    }
    EXPECT_EQ(qobject_cast<QLineSeries*>(series[2])->name(), "Jump 1 Left");
    EXPECT_EQ(qobject_cast<QLineSeries*>(series[2])->pen().color().rgba(), 0xFF8AF28Eu);
    for (QValueAxis* axis : {panel->xAxis(), panel->yAxis()}) {
        // The first byte is the alpha: B3 is 179 of 255 (70 %), 61 is 97 (38 %) and 3D is 61 (24
        // %).
        EXPECT_EQ(axis->labelsColor().rgba(), 0xB3FFFFFFu);
        EXPECT_EQ(axis->titleBrush().color().rgba(), 0xB3FFFFFFu);
        EXPECT_EQ(axis->linePen().color().rgba(), 0x61FFFFFFu);
        EXPECT_DOUBLE_EQ(axis->linePen().widthF(), 1);
        EXPECT_EQ(axis->gridLinePen().color().rgba(), 0x3DFFFFFFu);
        EXPECT_DOUBLE_EQ(axis->gridLinePen().widthF(), 0.5);
        EXPECT_FALSE(axis->isMinorGridLineVisible());
    }
    EXPECT_EQ(panel->xAxis()->labelFormat(), "%.2f");
    EXPECT_EQ(panel->xAxis()->labelsFont().pixelSize(), 10);
    saveScreenshot(graph.grab().toImage(), "jump_overlay_card");
}

// In the card, a tap on a legend entry shows its hidden plate line and opens nothing; a tap
// anywhere else on the card opens the fullscreen dialog.
TEST_F(JumpOverlayGraphsTest, TheCardsLegendShowsAHiddenPlateLine) {
    // The card reaches x 720 and y 320, so the window has to be larger: childAt() finds nothing
    // outside it.
    window_->resize(800, 400);
    auto* graph = new JumpOverlayGraph(services(), first_, second_, ForceUnit::newton,
                                       JumpSyncOption::takeoff, {}, window_.get());
    graph->setGeometry(20, 20, 700, 300);
    graph->show();
    atRest();
    ChartPanel* panel = graph->chartPanel();
    ASSERT_NE(panel, nullptr);
    auto* plate = qobject_cast<QLineSeries*>(panel->chart()->series()[2]);
    ASSERT_EQ(plate->name(), "Jump 1 Left");
    ASSERT_FALSE(plate->isVisible());
    QWidget* entry = nullptr;
    for (QWidget* item : panel->legend()->findChildren<QWidget*>())
        if (item->accessibleName() == "Jump 1 Left")
            entry = item;
    ASSERT_NE(entry, nullptr);
    // Delivered as a real tap: to whatever lies under that point of the window.
    const QPoint onEntry = entry->mapTo(window_.get(), entry->rect().center());
    // mouseClick() wants coordinates of its target, so the window point is mapped back into
    // whichever child lies there.
    QTest::mouseClick(window_->childAt(onEntry), Qt::LeftButton, {},
                      window_->childAt(onEntry)->mapFrom(window_.get(), onEntry));
    settle();
    EXPECT_TRUE(plate->isVisible());
    // The tap must end at the legend: passed on to the card it would open the dialog as well.
    EXPECT_TRUE(host_->openDialogs().isEmpty());
    saveScreenshot(window_->grab().toImage(), "jump_overlay_card_plate_shown");

    // (350, 200) in the card is (370, 220) in the window, as the card sits at (20, 20).
    const QPoint onChart = graph->mapTo(window_.get(), QPoint(350, 200));
    QWidget* under = window_->childAt(onChart);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window_.get(), onChart));
    settle();
    EXPECT_EQ(host_->openDialogs(), QStringList{"graph_fullscreen"});
    host_->closeAllDialogs();
    settle();
}

// On each loop: the unweighting end a circle and the braking end a diamond in the jump's
// colour, the start a green triangle; 8 px with a 1 px white border, not in the legend, each
// giving its name and its place ("… m/s" or "… cm" over the force) under the pointer.
TEST_F(JumpOverlayGraphsTest, LoopMarkersShowTheirShapesAndNames) {
    JumpLoopOverlay loop(services(), LoopKind::forceVelocity, first_, second_, ForceUnit::newton);
    loop.resize(700, 320);
    loop.show();
    atRest();
    ChartPanel* panel = loop.chartPanel();
    ASSERT_NE(panel, nullptr);
    const struct {
        const char* name;
        QScatterSeries::MarkerShape shape;
        QRgb color;
    } expected[] = {
        {"Unweighting End", QScatterSeries::MarkerShapeCircle, 0xFF56CEF0},
        {"Braking End", QScatterSeries::MarkerShapeRotatedRectangle, 0xFF56CEF0},
        {"Start", QScatterSeries::MarkerShapeTriangle, 0xFF4CAF50},
    };
    std::vector<QScatterSeries*> markers;
    for (QAbstractSeries* series : panel->chart()->series())
        if (auto* scatter = qobject_cast<QScatterSeries*>(series))
            markers.push_back(scatter);
    // The first jump's markers are 0 to 2 and the second's 3 to 5, which the colour check on
    // markers[3] relies on.
    ASSERT_EQ(markers.size(), 6u);  // three on each jump's loop
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        QScatterSeries* marker = markers[i];
        EXPECT_EQ(marker->name(), expected[i].name);
        EXPECT_EQ(marker->markerShape(), expected[i].shape);
        EXPECT_EQ(marker->color().rgba(), expected[i].color);
        EXPECT_EQ(marker->markerSize(), 8);
        EXPECT_EQ(marker->pen().color().rgba(), 0xFFFFFFFFu);
        EXPECT_DOUBLE_EQ(marker->pen().widthF(), 1);
        const QPointF at = marker->at(0);
        const QString tooltip = panel->markerTooltipAt(panel->panelPosition(at));
        // displayNumber() is used and not QString::number(), which prints a rounded −0.004 as
        // "-0.00"; the braking check wants the plain "0.00".
        EXPECT_EQ(tooltip,
                  QStringLiteral("%1\n%2 m/s\n%3 N")
                      .arg(expected[i].name, displayNumber(at.x(), 2), displayNumber(at.y(), 0)));
        // Braking ends where the velocity turns: it reads 0.00 m/s, with no sign.
        if (i == 1)
            EXPECT_EQ(tooltip.split('\n').value(1), "0.00 m/s");
    }
    // The second jump's loop marks in its own colour.
    EXPECT_EQ(markers[3]->color().rgba(), 0xFFF4743Bu);
    ASSERT_NE(panel->legend(), nullptr);
    // Six markers but two entries, so the markers have none of their own.
    EXPECT_EQ(panel->legend()->entries().size(), 2u);
    saveScreenshot(loop.grab().toImage(), "jump_loop_overlay_card");

    // Displacement in centimetres with one decimal, the force in the unit shown.
    JumpLoopOverlay displacement(services(), LoopKind::forceDisplacement, first_, second_,
                                 ForceUnit::kilogram);
    displacement.resize(700, 320);
    displacement.show();
    atRest();
    ChartPanel* shown = displacement.chartPanel();
    ASSERT_NE(shown, nullptr);
    // Holds the first scatter series found, whichever marker that is; the velocity loop above
    // begins with "Unweighting End". The tooltip is therefore compared with the series' own name.
    QScatterSeries* start = nullptr;
    for (QAbstractSeries* series : shown->chart()->series())
        if (auto* scatter = qobject_cast<QScatterSeries*>(series); scatter && !start)
            start = scatter;
    ASSERT_NE(start, nullptr);
    const QPointF at = start->at(0);
    // The series' y is already in kilograms, so the tooltip just rounds it: 81.6 reads "82 Kg".
    EXPECT_EQ(shown->markerTooltipAt(shown->panelPosition(at)), QStringLiteral("%1\n%2 cm\n%3 Kg")
                                                                    .arg(start->name())
                                                                    .arg(at.x(), 0, 'f', 1)
                                                                    .arg(at.y(), 0, 'f', 0));
}

}  // namespace
}  // namespace vg
