#pragma once

#include <memory>

#include "core/force_unit.h"
#include "core/jump_sync_option.h"
#include "results/base_graph_widget.h"

namespace vg {

class ChartPanel;
class SingleJumpResult;

// Two jumps' force–time curves in one graph card, each shifted so that the sync event happens
// at 0 s; per-plate lines of two-plate jumps come hidden, shown from the legend. Without raw
// data of both jumps, or with an empty curve, it shows "No data available". The fullscreen copy
// draws wider lines and larger text and zooms along the time axis.
class JumpOverlayGraph : public BaseGraphWidget {
    Q_OBJECT

  public:
    JumpOverlayGraph(GraphServices services, std::shared_ptr<const SingleJumpResult> first,
                     std::shared_ptr<const SingleJumpResult> second, ForceUnit unit,
                     JumpSyncOption sync, GraphOptions options = {}, QWidget* parent = nullptr);

    QWidget* buildChart(const ChartKey& key) override;
    BaseGraphWidget* createFullscreenWidget(GraphOptions options) const override;

    // The chart, or none while the no-data text shows.
    ChartPanel* chartPanel() const { return panel_; }

  protected:
    bool needsRawData() const override { return false; }

  private:
    std::shared_ptr<const SingleJumpResult> first_;
    std::shared_ptr<const SingleJumpResult> second_;
    ForceUnit unit_;
    JumpSyncOption sync_;
    ChartPanel* panel_ = nullptr;
};

}  // namespace vg
