#pragma once

#include <memory>
#include <vector>

#include "core/force_unit.h"
#include "results/base_graph_widget.h"
#include "widgets/charts/chart_band.h"
#include "widgets/charts/chart_marker.h"

namespace vg {

class ChartPanel;
class CloudModelsLocalizations;
struct PlotAnnotation;
class SingleJumpResult;

// The force–time graph of one analysed jump: its force lines, the phase and overlay bands of
// the selected keys and labelled markers at the selected events. Small in the jump details
// (every phase band of its type, no overlays), fullscreen in the jump's dialog, where the
// phase selection of the dialog's scope, the user's show-phases switch and the overlay keys
// it is given decide the bands and markers. Rebuilds when the user settings or the phase
// selection change.
class SingleJumpGraph : public BaseGraphWidget {
    Q_OBJECT

  public:
    SingleJumpGraph(GraphServices services, std::shared_ptr<const SingleJumpResult> result,
                    bool hideBodyWeight, ForceUnit unit, GraphOptions options = {},
                    QWidget* parent = nullptr);

    QWidget* buildChart(const ChartKey& key) override;
    BaseGraphWidget* createFullscreenWidget(GraphOptions options) const override;
    // "OVERLAYS" and the jump phases picker, in a wrapping row.
    QWidget* buildDialogHeaderContent(PhaseSelectionScope* scope, bool compact) const override;
    // The main phases, P1, P2 and the RFD windows of the jump type; none for cmrj.
    PhaseKeySet getAvailablePhaseKeys() const override;
    // The main phases of the jump type; none for cmrj.
    PhaseKeySet getDefaultPhaseSelection() const override;
    // Opens the jump's own fullscreen dialog (force–time with the phases and events pickers,
    // and the loops of a CMJ) instead of the generic one.
    void showFullscreen(const std::function<void()>& opener) override;

    const SingleJumpResult& result() const { return *result_; }
    bool hidesBodyWeight() const { return hideBodyWeight_; }
    ForceUnit unit() const { return unit_; }
    // The chart last built, or none before the first build.
    ChartPanel* chartPanel() const { return chartPanel_; }

    // The bands of the current selections (see buildChart).
    std::vector<ChartBand> getPlotBands() const;
    // The markers of the selected events that have a time, on the total force (plate 1 when
    // there is no total), an event past the last sample on the last sample.
    std::vector<ChartMarker> buildAnnotationMarkers() const;
    // The event's name (its key when unnamed), with ": " and the value of its linked metric
    // when that metric has a value in newtons.
    std::string buildAnnotationLabel(const PlotAnnotation& annotation) const;

  private:
    void constructChartSeries(ChartPanel& panel, const CloudModelsLocalizations& texts) const;

    std::shared_ptr<const SingleJumpResult> result_;
    bool hideBodyWeight_;
    ForceUnit unit_;
    ChartPanel* chartPanel_ = nullptr;
};

}  // namespace vg
