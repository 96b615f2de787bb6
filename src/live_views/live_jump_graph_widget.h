#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "live_views/base_live_graph_widget.h"
#include "live_views/live_force_chart.h"
#include "live_views/live_view_services.h"
#include "widgets/charts/chart_band.h"

class QLineSeries;

namespace vg {

// The live force chart of the jump page: channel 1, channel 2 and their total over the
// sample time in the user's force unit, a green band over every detected jump, a trackball
// while no recording runs, and the force axis at 10 kg (in the chosen unit) until a real load
// has been seen. While recording it draws the container's thinned last ten seconds, afterwards
// the thinned recording. The series are updated in place on every notification.
class LiveJumpGraphWidget : public BaseLiveGraphWidget {
    Q_OBJECT

  public:
    // The points of the three series (currentSeries leaves the force range at 0).
    using Series = live_force_chart::Points;

    explicit LiveJumpGraphWidget(LiveViewServices services, QWidget* parent = nullptr);

    // The series as the chart draws them now.
    Series currentSeries() const;

  protected:
    ChartPanel* buildChart() override;
    ChartPanel* buildFullscreenChart(const TrackballBehavior& trackball,
                                     const ZoomPanBehavior& zoomPan) override;
    QString getDialogTitle() const override;

    // The bands over the time axis: one green band per detected jump. The pogo chart shows
    // its hops instead.
    virtual std::vector<ChartBand> liveBands() const;
    // Puts the current data into the page chart (again).
    void refresh();
    const LiveViewServices& services() const { return services_; }

  private:
    using Lines = live_force_chart::Lines;

    ChartPanel* makeChart(double lineWidth, bool named, Lines& lines) const;
    // Puts the current data, bands and axis ranges into a chart.
    // `heldRange`, when given, is the force range of the recording so far: while a recording
    // with a load runs the force axis only widens, so that a jump leaving the plotted window
    // does not lay the chart out again.
    void fill(ChartPanel& chart, const Lines& lines,
              std::optional<std::pair<double, double>>* heldRange) const;

    LiveViewServices services_;
    Lines page_{};
    std::optional<std::pair<double, double>> heldForceRange_;
};

}  // namespace vg
