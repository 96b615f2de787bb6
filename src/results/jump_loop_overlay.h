#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "core/force_unit.h"
#include "results/jump_loop_series.h"

namespace vg {

class ChartPanel;
class SingleJumpResult;

// One point of a loop overlay: velocity (m/s) or displacement (cm) against force.
struct LoopOverlayPoint {
    double x;
    double force;
};

// Two jumps' force–velocity or force–displacement loops in one chart, each from its first
// sample up to takeoff, with the start, unweighting end and braking end marked. A jump without
// raw data or body mass leaves the chart showing "No data available".
class JumpLoopOverlay : public QWidget {
    Q_OBJECT

  public:
    JumpLoopOverlay(LoopKind kind, std::shared_ptr<const SingleJumpResult> first,
                    std::shared_ptr<const SingleJumpResult> second, ForceUnit unit,
                    QWidget* parent = nullptr);

    // The points of one jump up to takeoff, force in the unit.
    static std::vector<LoopOverlayPoint> loopPoints(LoopKind kind, const SingleJumpResult& jump,
                                                    ForceUnit unit);
    ChartPanel* chartPanel() const { return panel_; }

  private:
    ChartPanel* panel_ = nullptr;
};

}  // namespace vg
