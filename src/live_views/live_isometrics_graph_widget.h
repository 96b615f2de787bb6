#pragma once

#include <QList>
#include <QPointF>
#include <utility>

#include "live_views/base_live_graph_widget.h"
#include "live_views/live_force_chart.h"
#include "live_views/live_view_services.h"

class QLineSeries;

namespace vg {

class LiveIsometricAnalysisProvider;

// One point of the dashed reference line: time (s) and value (display unit).
struct MinForceLine {
    double time = 0;
    double value = 0;
};

// The live force chart of the isometric page: channel 1, channel 2 and their total over the
// sample time in the user's force unit, a green band over every trial the live analysis has
// found, and a dashed line at the athlete's bodyweight or, without one, at the trial threshold.
// The force axis holds 10 kg (in the chosen unit, or the reference line and a tenth) until a
// load above 98.1 N has been seen; the groin device's squeezes are drawn as magnitudes from 0.
// While recording it draws the container's thinned last ten seconds, afterwards the thinned
// recording. The series are updated in place on every notification.
class LiveIsometricsGraphWidget : public BaseLiveGraphWidget {
    Q_OBJECT

  public:
    static constexpr QRgb referenceColor = 0xFFF5F5F5;
    static constexpr double referenceWidth = 1.5;
    static constexpr double loadSeenNewtons = 98.1;

    struct Series {
        QList<QPointF> channel1;
        QList<QPointF> channel2;
        QList<QPointF> total;
        QList<QPointF> reference;
        QColor totalColor;
    };

    LiveIsometricsGraphWidget(LiveViewServices services, LiveIsometricAnalysisProvider& analysis,
                              QWidget* parent = nullptr);

    Series currentSeries() const;
    bool forceAxisVisible() const;

  protected:
    ChartPanel* buildChart() override;
    ChartPanel* buildFullscreenChart(const TrackballBehavior& trackball,
                                     const ZoomPanBehavior& zoomPan) override;
    QString getDialogTitle() const override;

  private:
    struct Lines {
        live_force_chart::Lines force;
        QLineSeries* reference = nullptr;
    };

    ChartPanel* makeChart(double lineWidth, bool named, Lines& lines) const;
    void fill(ChartPanel& chart, const Lines& lines) const;
    void refresh();

    LiveViewServices services_;
    LiveIsometricAnalysisProvider& analysis_;
    Lines page_{};
};

}  // namespace vg
