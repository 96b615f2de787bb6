#pragma once

namespace vg {

// The axes a selection or the mouse wheel zooms: the x axis alone (force–time charts) or both
// (loops).
enum class ZoomMode { x, xy };

// How a chart zooms: dragging with the left button draws a selection box (full height in x
// mode) that becomes the new view; the mouse wheel zooms about the pointer when allowed.
// ChartPanel::resetZoom returns to the whole chart.
struct ZoomPanBehavior {
    ZoomMode mode = ZoomMode::x;
    bool wheelZoom = true;
};

}  // namespace vg
