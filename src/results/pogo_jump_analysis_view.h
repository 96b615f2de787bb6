#pragma once

#include <QWidget>
#include <memory>

#include "results/pogo_results_services.h"

class QVBoxLayout;

namespace vg {

class NoGraphDataWidget;
class PogoAnalysisResults;
class PogoAvgJumpMetricsBox;
class PogoJumpGraph;
class PogoResultSummaryBox;
class PogoSingleJumpMetricsBox;

// The body of the pogo results page: the summary, the force graph of the hops (or a notice
// when the result carries no force data), the averages with their count stepper and the table
// of the hops, 12 apart. Edits of armswing, hops and the count change the result in place and
// rebuild the view; the tags go to the owner's callback.
class PogoJumpAnalysisView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int blockSpacing = 12;
    static constexpr int graphCardMaximumHeight = 300;
    static constexpr int compactBelow = 600;

    PogoJumpAnalysisView(std::shared_ptr<PogoAnalysisResults> results, PogoResultsServices services,
                         PogoTagsChanged onTagsChanged, QWidget* parent = nullptr);

    PogoResultSummaryBox* summary() const { return summary_; }
    QWidget* graphCard() const { return graphCard_; }
    PogoJumpGraph* graph() const { return graph_; }
    NoGraphDataWidget* noGraphData() const { return noGraph_; }
    PogoAvgJumpMetricsBox* averages() const { return averages_; }
    PogoSingleJumpMetricsBox* hops() const { return hops_; }

    // Builds the blocks again from the result (the old ones go after the current event).
    void rebuild();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Rebuilds once the event that asked for it is done (a block may be the sender).
    void scheduleRebuild();
    void applyGraphPadding();
    bool isCompact() const;

    std::shared_ptr<PogoAnalysisResults> results_;
    PogoResultsServices services_;
    PogoTagsChanged onTagsChanged_;
    QVBoxLayout* column_;
    QWidget* blocks_ = nullptr;
    PogoResultSummaryBox* summary_ = nullptr;
    QWidget* graphCard_ = nullptr;
    PogoJumpGraph* graph_ = nullptr;
    NoGraphDataWidget* noGraph_ = nullptr;
    PogoAvgJumpMetricsBox* averages_ = nullptr;
    PogoSingleJumpMetricsBox* hops_ = nullptr;
    bool rebuildScheduled_ = false;
};

}  // namespace vg
