#pragma once

#include <QColor>
#include <QString>
#include <memory>

#include "core/force_unit.h"
#include "results/base_graph_widget.h"
#include "results/isometric_comparison_graph_data.h"

namespace vg {

class ChartPanel;
class IsometricTrial;

// The total-force curves of two isometric trials in one chart, each shifted so that its
// onset lies at 0 s. A left and a right trial are named and coloured by their side; any other
// pair reads "Trial 1 Total" and "Trial 2 Total". Without raw data of both trials it says
// "No data available", with an empty curve "No graph data available".
class IsometricOverlayGraph : public BaseGraphWidget {
    Q_OBJECT

  public:
    IsometricOverlayGraph(GraphServices services, std::shared_ptr<const IsometricTrial> trial1,
                          std::shared_ptr<const IsometricTrial> trial2, ForceUnit unit,
                          GraphOptions options = {}, QWidget* parent = nullptr);

    QWidget* buildChart(const ChartKey& key) override;
    BaseGraphWidget* createFullscreenWidget(GraphOptions options) const override;
    // "Sync curves at:" with the onset chip and its explanation.
    QWidget* buildDialogHeaderContent(PhaseSelectionScope* scope, bool compact) const override;

    static IsometricOverlayGraphData prepareGraphData(const IsometricTrial& trial, double shift,
                                                      ForceUnit unit);
    static QString getTrialLineName(const IsometricTrial& trial1, const IsometricTrial& trial2,
                                    bool isTrial1);
    static QColor getTrialLineColor(const IsometricTrial& trial1, const IsometricTrial& trial2,
                                    bool isTrial1);

    // The chart last built; none while a message shows.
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
