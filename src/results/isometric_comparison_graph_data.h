#pragma once

#include <limits>
#include <vector>

#include <QString>

#include "core/force_unit.h"

class QWidget;

namespace vg {

class ChartPanel;
class IsometricTrial;
struct GraphOptions;

// One sample of the total-force overlay: time after the onset shift (s) and force in the
// display unit.
struct IsometricOverlayDataPoint {
    double time = 0;
    double totalForce = 0;
};

// One sample of the left/right overlay: time after the onset shift (s), channel 1 and
// channel 2 in the display unit.
struct IsometricLeftRightDataPoint {
    double time = 0;
    double leftForce = 0;
    double rightForce = 0;
};

// The points of one trial with their extents; no points leave the extents infinite.
template <class Point>
struct IsometricComparisonGraphData {
    std::vector<Point> points;
    double minTime = std::numeric_limits<double>::infinity();
    double maxTime = -std::numeric_limits<double>::infinity();
    double minForce = std::numeric_limits<double>::infinity();
    double maxForce = -std::numeric_limits<double>::infinity();

    void track(double time, double force) {
        minTime = std::min(minTime, time);
        maxTime = std::max(maxTime, time);
        minForce = std::min(minForce, force);
        maxForce = std::max(maxForce, force);
    }
};

using IsometricOverlayGraphData = IsometricComparisonGraphData<IsometricOverlayDataPoint>;
using IsometricLeftRightGraphData = IsometricComparisonGraphData<IsometricLeftRightDataPoint>;

// The force conversion of the comparison overlays, which divides by 9.81 for kilograms where
// the single-trial chart multiplies by its display factor (the two differ slightly).
double isometricComparisonForce(double newtons, ForceUnit unit);

// Minus the trial's onset time (its chosen table's "dt_onset", s), so that the onset lies at
// 0 s; 0 without an onset.
double isometricOnsetShift(const IsometricTrial& trial);

// The total force of a trial against shifted time.
IsometricOverlayGraphData prepareIsometricOverlayData(const IsometricTrial& trial, double shift,
                                                      ForceUnit unit);
// Channel 1 and channel 2 against shifted time; both 0 where the trial has no second channel.
IsometricLeftRightGraphData prepareIsometricLeftRightData(const IsometricTrial& trial, double shift,
                                                          ForceUnit unit);

// The chart of the comparison overlays (the isometric pair and the jump force–time overlay)
// over the given extents (y from `yMinFactor` × the
// smaller smallest force to 1.1 × the larger largest force), styled for the card or the
// fullscreen dialog, with the behaviours of the options; its lines draw themselves in over
// 500 ms. The caller adds the lines.
ChartPanel* comparisonOverlayChart(double minTime, double maxTime, double minForce, double maxForce,
                                   double yMinFactor, ForceUnit unit, const GraphOptions& options);
// Adds the legend once the lines are in.
void showComparisonOverlayLegend(ChartPanel& panel, bool fullscreen);
// A centred message in white at 54 %, in place of the chart.
QWidget* isometricComparisonMessage(const QString& text);

}  // namespace vg
