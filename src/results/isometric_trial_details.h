#pragma once

#include <QWidget>
#include <memory>

#include "core/force_unit.h"
#include "results/graph_services.h"
#include "results/isometric_trial_plot.h"
#include "results/isometric_trial_summary_panel.h"
#include "results/jump_comparison_dialog.h"
#include "results/metrics_table_widget.h"
#include "widgets/tag_trial_dropdown.h"

class QFrame;
class QGridLayout;

namespace vg {

class IsometricTrial;
class IsometricTrialPlot;

// What the isometric trial views need from outside.
struct IsometricTrialViewServices {
    GraphServices graphs;
    MetricsTableServices table;
    TagChooserServices tags;
    RawCsvFetcher fetchRawCsv{};  // none: trials without raw data stay without
    RawDataKeeper keepRawData{};  // where loaded raw data goes besides the trial shown
};

// The details of one isometric trial: the summary panel and the 300-high force graph side by
// side (2 : 3, equal height) from 600 wide, stacked below that, and for an advanced trial the
// metrics table across the width. Shown another trial, it keeps its graph, which loads the
// new trial's raw forces when they are missing.
class IsometricTrialDetails : public QWidget {
    Q_OBJECT

  public:
    static constexpr int wideFrom = 600;
    static constexpr int plotHeight = 300;
    static constexpr int gap = 20;

    IsometricTrialDetails(IsometricTrialViewServices services,
                          std::shared_ptr<IsometricTrial> trial, ForceUnit unit,
                          IsometricTrialCallbacks callbacks, QWidget* parent = nullptr);

    // Shows another trial, or the same one after an edit.
    void setTrial(std::shared_ptr<IsometricTrial> trial, IsometricTrialCallbacks callbacks);

    bool isWide() const { return wide_; }
    IsometricTrialSummaryPanel* summary() const { return summary_; }
    QFrame* plotPanel() const { return plotPanel_; }
    IsometricTrialPlot* plot() const { return plot_; }
    // None for a basic trial.
    QFrame* metricsPanel() const { return metricsPanel_; }
    MetricsTableWidget* metricsTable() const { return table_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildTrialParts(IsometricTrialCallbacks callbacks);
    void placePanels(bool wide);

    IsometricTrialViewServices services_;
    std::shared_ptr<IsometricTrial> trial_;
    ForceUnit unit_;
    bool wide_ = true;
    bool placed_ = false;
    QGridLayout* grid_;
    IsometricTrialSummaryPanel* summary_ = nullptr;
    QFrame* plotPanel_ = nullptr;
    IsometricTrialPlot* plot_ = nullptr;
    QFrame* metricsPanel_ = nullptr;
    MetricsTableWidget* table_ = nullptr;
};

}  // namespace vg
