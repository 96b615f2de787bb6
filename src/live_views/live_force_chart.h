#pragma once

#include <QList>
#include <QPointF>
#include <QRgb>
#include <functional>
#include <span>

#include "core/force_sample.h"
#include "core/force_unit.h"
#include "live_views/live_view_services.h"
#include "widgets/charts/chart_panel.h"

class QLineSeries;
class QValueAxis;

namespace vg {

class ForceDataContainer;

// What the live force charts (jump, pogo, isometric, movement monitor) share: the samples they
// draw, the points of channel 1, channel 2 and their total in the user's unit, and the look and
// updates of those three series. The charts update their series in place at every
// notification, so nothing here builds a chart anew.
namespace live_force_chart {

inline constexpr QRgb channel1Color = 0xFF56CEF0;
inline constexpr QRgb channel2Color = 0xFFF4743B;
inline constexpr QRgb totalColor = 0xFF8AF28E;

// The three force series of a chart.
struct Lines {
    QLineSeries* channel1 = nullptr;
    QLineSeries* channel2 = nullptr;
    QLineSeries* total = nullptr;
};

// The points of the three series over the sample time, and the force range they span with 0.
// Samples without a channel-2 force add no channel-2 point.
struct Points {
    QList<QPointF> channel1;
    QList<QPointF> channel2;
    QList<QPointF> total;
    double minY = 0;
    double maxY = 0;
};

// While recording the container's thinned last ten seconds, afterwards the thinned recording
// (the recording itself while it has not been thinned).
std::span<const ForceSample> displayedSamples(const ForceDataContainer& container);
// Whether a real load was seen: in the plotted window while recording, anywhere afterwards.
bool loadSeen(const ForceDataContainer& container);
// `magnitudes`: every force drawn as its magnitude (the groin device's squeezes are negative).
Points forcePoints(std::span<const ForceSample> samples, ForceUnit unit, bool magnitudes = false);

// Adds the three series in their colours. Named: with the cloud's names, for the dialog's
// legend; else with the application's, which only the trackball shows.
Lines addForceLines(ChartPanel& chart, double lineWidth, bool named);
// For a page chart redrawn at every notification while recording: square joins cost a fraction
// of round ones, which are not to be told apart at this width; and a scene index would be
// rebuilt at every change, while it is only of use for finding items under the pointer among
// many.
void makeCheapToRedraw(ChartPanel& chart, const Lines& lines);
// Hidden while the user hides absolute forces; the axis still scales the series. Styled again
// only when that changes.
void showForceAxis(ChartPanel& chart, bool shown);
// Gives the axis's labels as many decimals as its grid step needs, whenever the step changes
// (new range, new size, zoom), so that a half-second step never reads "1, 1, 2, 2".
void labelsFollowGridStep(QValueAxis& axis);
// Puts the points into the series in place. Best after the axes are set: each change of them
// lays out every series again, so the new points are laid out once.
void replacePoints(const Lines& lines, const Points& points);
// Calls `refresh` (with `context` as long as it lives) whenever the recording, its logging or
// the user's settings (unit, hidden forces) change.
void refreshOnForceChanges(QObject* context, const LiveViewServices& services,
                           std::function<void()> refresh);
// The fullscreen dialog's chart: the trackball, the zoom and the legend (not clickable, under
// the chart) in the given text style.
void addDialogAids(ChartPanel& chart, const TrackballBehavior& trackball,
                   const ZoomPanBehavior& zoomPan, ChartLegendStyle legend);

}  // namespace live_force_chart

}  // namespace vg
