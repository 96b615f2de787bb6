/*
 * Puts a jump chart into the live plot frame, built by the caller's factory or, if that is empty,
 * as the plain jump chart.
 */
#include "live_views/live_jump_plot.h"

#include "live_views/live_jump_graph_widget.h"

namespace vg {

LiveJumpPlot::LiveJumpPlot(LiveViewServices services, QWidget* parent,
                           const GraphFactory& makeGraph)
    : LivePlotFrame(
          services, QStringLiteral("live_jump_plot"),
          [services, makeGraph](QWidget* stack) -> BaseLiveGraphWidget* {
              if (makeGraph)
                  return makeGraph(stack);
              return new LiveJumpGraphWidget(services, stack);
          },
          parent) {}

LiveJumpGraphWidget* LiveJumpPlot::graph() const {
    // Holds for both branches above, as a GraphFactory can return only this type or a subclass.
    return static_cast<LiveJumpGraphWidget*>(chartWidget());
}

}  // namespace vg

#include "moc_live_jump_plot.cpp"
