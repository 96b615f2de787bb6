/*
 * Checks the force-velocity and force-displacement loop graphs from their inputs to the widgets
 * they build. An analysed synthetic jump covers the phase lines, axes and legend, and the counter
 * of computations shows when the points are worked out again. A hand-made jump with a body mass of
 * zero covers the text shown in place of a chart.
 */
#include "results/jump_loop_graph.h"

#include <QChart>
#include <QLabel>
#include <QLineSeries>
#include <QValueAxis>

#include "graph_test_fixture.h"
#include "jump_graph_fixtures.h"
#include "widgets/charts/chart_legend.h"
#include "widgets/charts/chart_panel.h"

namespace vg {
namespace {

class JumpLoopGraphTest : public test::GraphTest {
  protected:
    // Runs the whole synthetic analysis on each call, so a test keeps one result and shares it
    // between its graphs.
    static std::shared_ptr<const SingleJumpResult> cmj() {
        return std::make_shared<const SingleJumpResult>(test::analysedJump("cmj"));
    }
};

TEST_F(JumpLoopGraphTest, PhasesAsLinesUnderAWrappingLegend) {
    // The test keeps its own key beside the one in the inputs; both must lead to the same panel
    // once the graph has built it.
    ChartKey key;
    const auto jump = cmj();
    ForceVelocityLoopGraph velocity(
        {jump, ForceUnit::newton, key, TrackballBehavior{}, ZoomPanBehavior{ZoomMode::xy}},
        window_.get());
    velocity.setGeometry(0, 0, 700, 460);
    velocity.show();
    settle();
    ChartPanel* panel = velocity.chartPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(key.panel(), panel);
    QStringList names;
    for (QAbstractSeries* series : panel->chart()->series())
        names << series->name();
    EXPECT_EQ(names, QStringList({"Unweighting", "Braking", "Propulsive"}));
    // Index 1 is the braking line only because the names were checked in this order just above.
    auto* braking = qobject_cast<QLineSeries*>(panel->chart()->series().at(1));
    EXPECT_EQ(braking->pen().color(), QColor::fromRgba(0xFFF44336));
    EXPECT_DOUBLE_EQ(braking->pen().widthF(), 2);
    EXPECT_EQ(panel->legend()->entries().size(), 3u);
    EXPECT_EQ(panel->xAxis()->titleText(), "Velocity (m/s)");
    EXPECT_EQ(panel->xAxis()->labelFormat(), "%.2f");
    EXPECT_EQ(panel->yAxis()->titleText(), "Newton");
    EXPECT_EQ(panel->zoomPan()->mode, ZoomMode::xy);
    // The loop ends at takeoff, moving upwards.
    EXPECT_GT(velocity.segments().back().points.back().x, 2.0);
    saveScreenshot(velocity.grab().toImage(), "force_velocity_loop_cmj");

    ForceDisplacementLoopGraph displacement({jump, ForceUnit::kilogram, ChartKey()}, window_.get());
    displacement.setGeometry(0, 0, 700, 460);
    displacement.show();
    settle();
    ASSERT_NE(displacement.chartPanel(), nullptr);
    EXPECT_EQ(displacement.chartPanel()->xAxis()->titleText(), "Displacement (cm)");
    EXPECT_EQ(displacement.chartPanel()->xAxis()->labelFormat(), "%.1f");
    EXPECT_EQ(displacement.chartPanel()->yAxis()->titleText(), "Kilogram");
    saveScreenshot(displacement.grab().toImage(), "force_displacement_loop_cmj");

    // Narrow: the legend wraps.
    ChartLegend* legend = panel->legend();
    EXPECT_GT(legend->heightForWidth(120), legend->heightForWidth(600));
}

TEST_F(JumpLoopGraphTest, TheSeriesAreKeptForAnEqualJumpAndUnit) {
    const auto jump = cmj();
    // The points are worked out on construction: this graph has no parent and is never shown, yet
    // the count is already 1.
    ForceVelocityLoopGraph loop({jump, ForceUnit::newton});
    EXPECT_EQ(loop.computations(), 1);
    // The same jump in another record (equal by date and index) with the same unit: kept.
    loop.setInputs({std::make_shared<const SingleJumpResult>(*jump), ForceUnit::newton, ChartKey(),
                    TrackballBehavior{}});
    EXPECT_EQ(loop.computations(), 1);
    // The points hold converted forces, so a new unit needs a new computation even for the same
    // jump.
    loop.setInputs({jump, ForceUnit::grams});
    EXPECT_EQ(loop.computations(), 2);
    // One newton is about 101.97162 grams of force, so a first sample of 700 N would give a y of
    // about 71380.
    EXPECT_DOUBLE_EQ(loop.segments()[0].points[0].y, jump->rawData()->totalForce()[0] * 101.97162);
}

TEST_F(JumpLoopGraphTest, AZeroBodyMassShowsTheEmptyText) {
    // The zero must be given as a metric: with no body mass entry the loop can still derive a
    // mass, as the loop test in the comparison rules does. The steady 700 N shows that forces are
    // present, so the mass alone leaves the graph empty.
    const auto massless = std::make_shared<const SingleJumpResult>(test::handMadeJump(
        {.metrics = {{"body_mass", 0.0}}, .forces = std::vector<double>(100, 700)}));
    ForceVelocityLoopGraph velocity({massless, ForceUnit::newton}, window_.get());
    ForceDisplacementLoopGraph displacement({massless, ForceUnit::newton});
    EXPECT_EQ(velocity.chartPanel(), nullptr);
    // The label is found by its object name, and before show(), so the empty state must exist from
    // construction.
    auto* text = velocity.findChild<QLabel*>("loop_empty_text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Unable to calculate force-velocity curve");
    EXPECT_EQ(displacement.findChild<QLabel*>("loop_empty_text")->text(),
              "Unable to calculate force-displacement curve");
    velocity.setGeometry(0, 0, 400, 200);
    velocity.show();
    settle();
    saveScreenshot(velocity.grab().toImage(), "force_velocity_loop_empty");
}

}  // namespace
}  // namespace vg
