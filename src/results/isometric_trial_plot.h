#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "core/force_unit.h"
#include "results/graph_services.h"
#include "results/jump_comparison_dialog.h"

namespace vg {

class EmptyGraph;
class IsometricChartGraph;
class IsometricTrial;
class RawData;

// Keeps raw data that a view loaded in the trial's record (found by identity: the views may
// hold copies); none: only the view's own trial keeps it.
using RawDataKeeper =
    std::function<void(const IsometricTrial& trial, std::shared_ptr<const RawData> rawData)>;

// The force graph of one isometric trial in its details. A saved trial whose raw forces are
// not in memory has them loaded from its stored raw-force CSV (a spinner meanwhile) and kept
// in the trial record itself, so that later views find them. Given another trial while it
// stays on screen, it loads that one; a reply for a trial no longer shown goes into that
// trial's record only. A copy of the trial shown (the same trial, rebuilt after an edit) keeps
// the load going. Old trials without a stored CSV show the empty frame with a note; a
// failed load leaves the trial's frame without curves.
class IsometricTrialPlot : public QWidget {
    Q_OBJECT

  public:
    IsometricTrialPlot(GraphServices graphs, RawCsvFetcher fetchRawCsv,
                       std::shared_ptr<IsometricTrial> trial, ForceUnit unit,
                       RawDataKeeper keepRawData = {}, QWidget* parent = nullptr);
    ~IsometricTrialPlot() override;

    // Shows another trial (or the same one changed): loads it when it has no raw data.
    void setTrial(std::shared_ptr<IsometricTrial> trial);
    const std::shared_ptr<IsometricTrial>& trial() const { return trial_; }

    bool isLoading() const { return loading_; }
    // What shows: the progress indicator, the empty frame or the trial graph (one of them).
    QWidget* progressIndicator() const { return progress_; }
    EmptyGraph* emptyGraph() const { return empty_; }
    IsometricChartGraph* graph() const { return graph_; }

    // The stored CSV's text, or throws "Error fetching and parsing .json file: <cause>".
    static QCoro::Task<std::string> fetchRawCsvFromStorage(RawCsvFetcher fetch, QString path);

  signals:
    // A load of the trial shown has ended (tests wait for it).
    void loadFinished();

  private:
    // Loads the trial's raw data into its record; the plot changes only while it still shows
    // that trial.
    static QCoro::Task<> fetchRawData(QPointer<IsometricTrialPlot> plot,
                                      std::shared_ptr<IsometricTrial> trial, RawCsvFetcher fetch,
                                      RawDataKeeper keep);
    void startLoad();
    void rebuild();

    GraphServices graphs_;
    RawCsvFetcher fetch_;
    RawDataKeeper keep_;
    std::shared_ptr<IsometricTrial> trial_;
    ForceUnit unit_;
    bool loading_ = false;
    QWidget* content_ = nullptr;
    QWidget* progress_ = nullptr;
    EmptyGraph* empty_ = nullptr;
    IsometricChartGraph* graph_ = nullptr;
};

}  // namespace vg
