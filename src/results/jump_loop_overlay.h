#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/force_unit.h"
#include "results/base_graph_widget.h"
#include "results/jump_loop_series.h"

namespace vg {

class ChartPanel;
class SingleJumpResult;

// One point of a loop overlay: velocity (m/s) or displacement (cm) against force.
struct LoopOverlayPoint {
    double x;
    double force;
};

// Two jumps' force–velocity or force–displacement loops in one graph card, each from its
// first sample up to takeoff, with the start (a green triangle), the unweighting end (a
// circle) and the braking end (a diamond) marked and named under the pointer. A jump without
// raw data or body mass leaves the card showing "No data available". The fullscreen dialog is
// titled "Force-Velocity" or "Force-Displacement".
class JumpLoopOverlay : public BaseGraphWidget {
    Q_OBJECT

  public:
    JumpLoopOverlay(GraphServices services, LoopKind kind,
                    std::shared_ptr<const SingleJumpResult> first,
                    std::shared_ptr<const SingleJumpResult> second, ForceUnit unit,
                    GraphOptions options = {}, QWidget* parent = nullptr);

    QWidget* buildChart(const ChartKey& key) override;
    BaseGraphWidget* createFullscreenWidget(GraphOptions options) const override;
    std::optional<QString> getDialogTitle() const override;

    // The points of one jump up to takeoff, force in the unit.
    static std::vector<LoopOverlayPoint> loopPoints(LoopKind kind, const SingleJumpResult& jump,
                                                    ForceUnit unit);
    LoopKind kind() const { return kind_; }
    ChartPanel* chartPanel() const { return panel_; }

  protected:
    bool needsRawData() const override { return false; }

  private:
    void addJump(ChartPanel& panel, const SingleJumpResult& jump, const QString& name, QColor color,
                 const std::vector<LoopOverlayPoint>& loop) const;

    LoopKind kind_;
    std::shared_ptr<const SingleJumpResult> first_;
    std::shared_ptr<const SingleJumpResult> second_;
    ForceUnit unit_;
    ChartPanel* panel_ = nullptr;
};

}  // namespace vg
