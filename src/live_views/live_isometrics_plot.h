#pragma once

#include "live_views/live_plot_frame.h"

namespace vg {

class LiveIsometricAnalysisProvider;
class LiveIsometricsGraphWidget;

// The frame of the live isometric chart.
class LiveIsometricsPlot : public LivePlotFrame {
    Q_OBJECT

  public:
    LiveIsometricsPlot(LiveViewServices services, LiveIsometricAnalysisProvider& analysis,
                       QWidget* parent = nullptr);

    LiveIsometricsGraphWidget* graph() const;
};

}  // namespace vg
