#pragma once

#include <functional>

#include "live_views/live_plot_frame.h"

namespace vg {

class LiveJumpGraphWidget;

// The frame of the live jump chart (and of the charts built on it, such as the pogo chart).
class LiveJumpPlot : public LivePlotFrame {
    Q_OBJECT

  public:
    // Builds the chart inside the frame (given its parent); none: the jump chart.
    using GraphFactory = std::function<LiveJumpGraphWidget*(QWidget* parent)>;

    explicit LiveJumpPlot(LiveViewServices services, QWidget* parent = nullptr,
                          const GraphFactory& makeGraph = {});

    LiveJumpGraphWidget* graph() const;
};

}  // namespace vg
