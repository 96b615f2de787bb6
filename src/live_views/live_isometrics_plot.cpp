/*
 * Gives the generic live plot frame a factory that builds the isometric chart, and hands that
 * chart back under its own type.
 */
#include "live_views/live_isometrics_plot.h"

#include "live_views/live_isometrics_graph_widget.h"

namespace vg {

LiveIsometricsPlot::LiveIsometricsPlot(LiveViewServices services,
                                       LiveIsometricAnalysisProvider& analysis, QWidget* parent)
    : LivePlotFrame(
          services, QStringLiteral("live_isometrics_plot"),
          [services, &analysis](QWidget* stack) -> BaseLiveGraphWidget* {
              return new LiveIsometricsGraphWidget(services, analysis, stack);
          },
          parent) {}

LiveIsometricsGraphWidget* LiveIsometricsPlot::graph() const {
    // The cast is unchecked and holds because the factory above creates only this type.
    return static_cast<LiveIsometricsGraphWidget*>(chartWidget());
}

}  // namespace vg

#include "moc_live_isometrics_plot.cpp"
