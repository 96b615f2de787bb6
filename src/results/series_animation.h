#pragma once

namespace vg {

// How long the curves of a finished result take to draw themselves in when a graph is shown:
// the single-result graphs (force–time, loops, isometric trial, pogo, golf, symmetry) and the
// two-trial overlays of the comparisons. Live charts never animate.
constexpr int resultSeriesAnimationMs = 1500;
constexpr int overlaySeriesAnimationMs = 500;

}  // namespace vg
