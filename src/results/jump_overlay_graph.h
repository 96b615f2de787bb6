#pragma once

#include <QWidget>
#include <memory>

#include "core/force_unit.h"
#include "core/jump_sync_option.h"

namespace vg {

class ChartPanel;
class SingleJumpResult;

// Two jumps' force–time curves in one chart, each shifted so that the sync event happens at
// 0 s; per-plate lines of two-plate jumps come hidden, shown from the legend. Without raw data
// of both jumps, or with an empty curve, it shows "No data available".
class JumpOverlayGraph : public QWidget {
    Q_OBJECT

  public:
    JumpOverlayGraph(std::shared_ptr<const SingleJumpResult> first,
                     std::shared_ptr<const SingleJumpResult> second, ForceUnit unit,
                     JumpSyncOption sync, QWidget* parent = nullptr);

    // The chart, or none while the no-data text shows.
    ChartPanel* chartPanel() const { return panel_; }

  private:
    ChartPanel* panel_ = nullptr;
};

}  // namespace vg
