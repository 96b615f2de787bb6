#pragma once

class QWidget;

namespace vg::tour {

// Brings the series animations of every chart shown under `root` to their end, so that a
// picture taken next shows the curves drawn in full rather than the first frames of a
// 1.5-second animation. A chart starts its animation a turn or two of the event loop after
// its points change: the event loop is turned until a few turns in a row start none, counting
// turns, never waiting on the wall clock.
void finishChartAnimations(QWidget* root);

}  // namespace vg::tour
