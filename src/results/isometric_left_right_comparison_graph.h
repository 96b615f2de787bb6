#pragma once

#include <memory>

#include "core/force_unit.h"
#include "results/base_graph_widget.h"
#include "results/isometric_comparison_graph_data.h"

namespace vg {

class ChartPanel;
class IsometricTrial;

// The left and right channel curves of two isometric trials, each trial shifted so that its
// onset lies at 0 s: trial 1 solid, trial 2 dashed. A trial without a second channel draws
// both its lines at 0. Messages as in the total-force overlay.
class IsometricLeftRightComparisonGraph : public BaseGraphWidget {
    Q_OBJECT

  public:
    IsometricLeftRightComparisonGraph(GraphServices services,
                                      std::shared_ptr<const IsometricTrial> trial1,
                                      std::shared_ptr<const IsometricTrial> trial2, ForceUnit unit,
                                      GraphOptions options = {}, QWidget* parent = nullptr);

    QWidget* buildChart(const ChartKey& key) override;
    BaseGraphWidget* createFullscreenWidget(GraphOptions options) const override;

    static IsometricLeftRightGraphData prepareGraphData(const IsometricTrial& trial, double shift,
                                                        ForceUnit unit);

    ChartPanel* chartPanel() const { return chartPanel_; }

  protected:
    bool needsRawData() const override { return false; }

  private:
    std::shared_ptr<const IsometricTrial> trial1_;
    std::shared_ptr<const IsometricTrial> trial2_;
    ForceUnit unit_;
    ChartPanel* chartPanel_ = nullptr;
};

}  // namespace vg
