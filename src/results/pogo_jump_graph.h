#pragma once

#include <QList>
#include <QPointF>
#include <memory>

#include "core/force_unit.h"
#include "results/base_graph_widget.h"

namespace vg {

class ChartPanel;
class CloudModelsLocalizations;
class PogoAnalysisResults;

// The force–time graph of a finished pogo test: the plate forces over the analysed (trimmed)
// stretch with one band per hop behind them. Two plates give left, right and total lines, one
// plate a single force line. The force axis is hidden while the user hides body weight; the
// curves and bands stay. Rebuilt from the results at every build, so a change of unit shows at
// the next one.
class PogoJumpGraph : public BaseGraphWidget {
    Q_OBJECT

  public:
    static constexpr QRgb singleForceColor = 0xFF4CAF50;
    static constexpr QRgb leftColor = 0xFF56CEF0;
    static constexpr QRgb rightColor = 0xFFF4743B;
    static constexpr QRgb totalColor = 0xFF8AF28E;

    // `trial` should be the results of a pogo test; any other trial draws nothing.
    PogoJumpGraph(GraphServices services, std::shared_ptr<const ResultTrial> trial,
                  bool hideBodyWeight, ForceUnit unit, GraphOptions options = {},
                  QWidget* parent = nullptr);

    // The chart, or an empty zero-size box when the trial is not a pogo result.
    QWidget* buildChart(const ChartKey& key) override;
    BaseGraphWidget* createFullscreenWidget(GraphOptions options) const override;

    bool hidesBodyWeight() const { return hideBodyWeight_; }
    ForceUnit unit() const { return unit_; }
    // The chart last built, or none (before the first build, or for a trial of another kind).
    ChartPanel* chartPanel() const { return chartPanel_; }

  private:
    ChartPanel* buildChartWidget(const ChartKey& key, const PogoAnalysisResults& results,
                                 std::size_t n);
    void constructChartSeries(ChartPanel& panel, const PogoAnalysisResults& results,
                              const CloudModelsLocalizations& texts, std::size_t n) const;

    bool hideBodyWeight_;
    ForceUnit unit_;
    ChartPanel* chartPanel_ = nullptr;
};

}  // namespace vg
