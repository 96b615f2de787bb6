#include "widgets/charts/label_collision.h"

namespace vg {

std::vector<QRectF> shiftCollidingLabels(std::vector<QRectF> labels, ShiftDirection direction,
                                         double gap) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QRectF& label = labels[i];
        // Each move clears one placed label and only ever goes one way, so the search ends
        // after at most i moves.
        for (std::size_t moves = 0; moves <= i; ++moves) {
            const QRectF* hit = nullptr;
            for (std::size_t j = 0; j < i && hit == nullptr; ++j) {
                if (labels[j].intersects(label))
                    hit = &labels[j];
            }
            if (hit == nullptr)
                break;
            if (direction == ShiftDirection::up)
                label.moveBottom(hit->top() - gap);
            else
                label.moveTop(hit->bottom() + gap);
        }
    }
    return labels;
}

}  // namespace vg
