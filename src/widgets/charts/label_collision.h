#pragma once

#include <QRectF>
#include <vector>

namespace vg {

// The direction in which a label that collides with an earlier one is moved.
enum class ShiftDirection { up, down };

// Places labels that would overlap: each rectangle, in order, keeps its place when it
// overlaps none of the rectangles placed before it, and otherwise moves in `direction`, past
// the rectangle it collides with plus `gap`, until it overlaps none. Returns the placed
// rectangles, in the order given (sizes and x positions unchanged).
std::vector<QRectF> shiftCollidingLabels(std::vector<QRectF> labels, ShiftDirection direction,
                                         double gap = 2);

}  // namespace vg
