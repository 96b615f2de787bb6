#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "core/force_unit.h"
#include "results/jump_loop_series.h"
#include "widgets/charts/chart_key.h"
#include "widgets/charts/trackball_behavior.h"
#include "widgets/charts/zoom_pan_behavior.h"

namespace vg {

class ChartPanel;
class SingleJumpResult;

// What a loop graph shows and how: the jump and force unit, and the chart handle, trackball
// and zoom of the dialog it sits in.
struct LoopGraphInputs {
    std::shared_ptr<const SingleJumpResult> jump;
    ForceUnit unit = ForceUnit::newton;
    ChartKey chartKey{};
    std::optional<TrackballBehavior> trackball{};
    std::optional<ZoomPanBehavior> zoomPan{};
};

// A force loop of one countermovement jump: its total force against the velocity or the
// displacement of the centre of mass from standstill to takeoff, one line per phase
// (unweighting orange, braking red, propulsive green). The points are computed once per jump
// and unit and kept: new inputs with an equal jump and the same unit reuse them (zoom, legend
// taps and dialog layout changes only rebuild the chart). A jump whose loop cannot be computed
// shows a dimmed "Unable to calculate …" text instead.
class JumpLoopGraph : public QWidget {
    Q_OBJECT

  public:
    JumpLoopGraph(LoopKind kind, LoopGraphInputs inputs, QWidget* parent = nullptr);

    // Shows new inputs, computing the points again only for another jump or unit.
    void setInputs(LoopGraphInputs inputs);

    LoopKind kind() const { return kind_; }
    const std::vector<LoopSegment>& segments() const { return segments_; }
    // How often the points were computed (the cache at work).
    int computations() const { return computations_; }
    // The chart, or none while the empty-state text shows.
    ChartPanel* chartPanel() const { return chartPanel_; }
    QString emptyText() const;

  private:
    void compute();
    void rebuild();

    LoopKind kind_;
    LoopGraphInputs inputs_;
    std::vector<LoopSegment> segments_;
    int computations_ = 0;
    QWidget* content_ = nullptr;
    ChartPanel* chartPanel_ = nullptr;
};

// The force–velocity loop: velocity in m/s (two decimals) against force.
class ForceVelocityLoopGraph : public JumpLoopGraph {
    Q_OBJECT

  public:
    explicit ForceVelocityLoopGraph(LoopGraphInputs inputs, QWidget* parent = nullptr)
        : JumpLoopGraph(LoopKind::forceVelocity, std::move(inputs), parent) {}
};

// The force–displacement loop: displacement in cm (one decimal) against force.
class ForceDisplacementLoopGraph : public JumpLoopGraph {
    Q_OBJECT

  public:
    explicit ForceDisplacementLoopGraph(LoopGraphInputs inputs, QWidget* parent = nullptr)
        : JumpLoopGraph(LoopKind::forceDisplacement, std::move(inputs), parent) {}
};

}  // namespace vg
