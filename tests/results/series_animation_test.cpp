// How long the curves of the result graphs take to draw themselves in: 1500 ms for the graphs
// of one result, 500 ms for the overlays of two.
#include <QChart>
#include <functional>

#include "graph_test_fixture.h"
#include "isometric_trial_fixtures.h"
#include "jump_graph_fixtures.h"
#include "results/isometric_chart_graph.h"
#include "results/isometric_left_right_comparison_graph.h"
#include "results/isometric_overlay_graph.h"
#include "results/jump_loop_overlay.h"
#include "results/jump_overlay_graph.h"
#include "results/single_jump_graph.h"
#include "widgets/charts/chart_panel.h"

namespace vg {
namespace {

// Loads the jump and isometric definitions in the constructor, which runs before the test body, so
// they are in place when the body analyses its jumps and builds its trials.
class SeriesAnimationTest : public test::GraphTest {
  protected:
    SeriesAnimationTest() {
        test::loadJumpDefinitions();
        test::loadIsometricDefinitions();
    }
};

TEST_F(SeriesAnimationTest, ResultGraphsDrawInOverTheirDurations) {
    using Jump = std::shared_ptr<const SingleJumpResult>;
    const Jump one = std::make_shared<const SingleJumpResult>(test::analysedJump("cmj"));
    const Jump two = std::make_shared<const SingleJumpResult>(test::analysedJump("cmj"));
    const std::vector<double> fp1 = test::isometricRise(100, 800);
    const std::vector<double> fp2 = test::isometricRise(100, 400);
    const auto trial1 = test::sharedIsometricTrial({.fp1 = fp1, .fp2 = fp2});
    // The second trial holds the same two curves with the plates swapped, so an overlay of both
    // trials has different data on either side.
    const auto trial2 = test::sharedIsometricTrial({.fp1 = fp2, .fp2 = fp1});
    const struct {
        const char* name;
        // The graphs have different types, so each builder hands back what they share, the chart
        // panel. Holding a function instead of a finished widget means that a graph is created
        // only when its case runs. The lambdas capture by reference, so the jumps and trials above
        // must outlive the loop.
        std::function<ChartPanel*()> build;
        int milliseconds;
    } cases[] = {
        {"single jump",
         [&] {
             return (new SingleJumpGraph(services(), one, false, ForceUnit::newton))->chartPanel();
         },
         1500},
        {"force-velocity loops",
         [&] {
             return (new JumpLoopOverlay(services(), LoopKind::forceVelocity, one, two,
                                         ForceUnit::newton))
                 ->chartPanel();
         },
         1500},
        {"force-displacement loops",
         [&] {
             return (new JumpLoopOverlay(services(), LoopKind::forceDisplacement, one, two,
                                         ForceUnit::newton))
                 ->chartPanel();
         },
         1500},
        {"isometric trial",
         [&] {
             return (new IsometricChartGraph(services(), trial1, ForceUnit::newton))->chartPanel();
         },
         1500},
        {"jump force-time overlay",
         [&] {
             return (new JumpOverlayGraph(services(), one, two, ForceUnit::newton,
                                          JumpSyncOption::takeoff))
                 ->chartPanel();
         },
         500},
        {"isometric overlay",
         [&] {
             return (new IsometricOverlayGraph(services(), trial1, trial2, ForceUnit::newton))
                 ->chartPanel();
         },
         500},
        {"isometric left/right",
         [&] {
             return (new IsometricLeftRightComparisonGraph(services(), trial1, trial2,
                                                           ForceUnit::newton))
                 ->chartPanel();
         },
         500},
    };
    for (const auto& c : cases) {
        ChartPanel* panel = c.build();
        // A null panel ends the test here, before the lines below dereference it.
        ASSERT_NE(panel, nullptr) << c.name;
        EXPECT_EQ(panel->chart()->animationOptions(), QChart::SeriesAnimations) << c.name;
        EXPECT_EQ(panel->chart()->animationDuration(), c.milliseconds) << c.name;
        // The graphs are created without a parent, so no other widget frees them. Only the panel
        // is known here, hence the step up to its parent widget; Qt deletes the panel along with
        // that parent, so the pointer must not be used after this line.
        delete panel->parentWidget();
    }
}

}  // namespace
}  // namespace vg
