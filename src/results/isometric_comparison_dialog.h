#pragma once

#include <qcoro/qcorotask.h>
#include <QFrame>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "core/force_unit.h"
#include "results/graph_services.h"
#include "results/isometric_trial_plot.h"
#include "results/jump_comparison_dialog.h"

class QLabel;
class QVBoxLayout;

namespace vg {

class FavoriteMetricsProvider;
class IsometricComparisonProvider;
class IsometricLeftRightComparisonGraph;
class IsometricOverlayGraph;
class IsometricTrial;
class SafeSharedPreferences;
class ViewDialogHost;

// What the isometric comparison needs besides the two trials.
struct IsometricComparisonServices {
    SafeSharedPreferences* preferences = nullptr;  // the stored grid's store
    FavoriteMetricsProvider* favorites = nullptr;  // key metrics of the table; none: all
    ForceUnit forceUnit = ForceUnit::newton;
    RawCsvFetcher fetchRawCsv{};  // none: trials without raw data stay without
    GraphServices graphs;         // for the graph cards' fullscreen dialogs
    RawDataKeeper keepRawData{};  // the trial records, when the dialog shows copies
};

// Two isometric trials side by side: header cards (with a swap button unless the pair is a
// left and a right trial, which always shows left first), the metric grid and table, the
// total-force overlay aligned at the onsets and, for two two-sided trials of a two-channel
// device, the left/right overlay. Raw data a trial lacks is fetched by its storage path once,
// both trials at once, and attached to the trial record itself; a load that ends after the
// dialog has closed changes nothing shown.
//
// Opened through the dialog host (a click outside closes it):
//   IsometricComparisonDialog::show(host, window, services, trial1, trial2, onClosed);
class IsometricComparisonDialog : public QFrame {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "isometric_comparison";
    static constexpr int maxWidth = 820;
    static constexpr int graphAreaHeight = 300;

    IsometricComparisonDialog(IsometricComparisonServices services,
                              std::shared_ptr<IsometricTrial> first,
                              std::shared_ptr<IsometricTrial> second, QWidget* parent = nullptr);
    ~IsometricComparisonDialog() override;

    // Opens the dialog over the window; `onClosed` runs once when it has closed, however.
    static void show(ViewDialogHost& host, QWidget* window, IsometricComparisonServices services,
                     std::shared_ptr<IsometricTrial> first, std::shared_ptr<IsometricTrial> second,
                     std::function<void()> onClosed);
    // 90 % of the window's width (at most 820) by 85 % of its height, at any width.
    static QSize dialogSize(QSize window);

    bool isLeftRightComparison() const;
    const std::shared_ptr<IsometricTrial>& trial1() const;
    const std::shared_ptr<IsometricTrial>& trial2() const;
    bool showSwapButton() const { return !isLeftRightComparison(); }
    // Both trials shown are two-sided (DUAL) with a second channel.
    bool shouldShowLeftRightGraph() const;
    void toggleSwap();
    bool isSwapped() const { return swapped_; }
    bool isLoadingRawData() const { return loading_; }
    const std::optional<QString>& rawDataError() const { return rawDataError_; }
    IsometricComparisonProvider& provider() const { return *provider_; }
    // None while loading, after a failure or for pairs without that card.
    IsometricOverlayGraph* totalForceGraph() const { return totalGraph_; }
    IsometricLeftRightComparisonGraph* leftRightGraph() const { return leftRightGraph_; }
    QWidget* leftRightCard() const { return leftRightCard_; }

    // Fetches, parses and attaches a trial's raw data when it has none; a failed fetch or
    // parse is logged only. Other failures reach the caller.
    static QCoro::Task<> loadRawDataForTrial(std::shared_ptr<IsometricTrial> trial,
                                             RawCsvFetcher fetch, RawDataKeeper keep = {});

  signals:
    // The close button was pressed.
    void closeRequested();

  private:
    static QCoro::Task<> loadRawDataForBothTrials(QPointer<IsometricComparisonDialog> dialog,
                                                  std::shared_ptr<IsometricTrial> first,
                                                  std::shared_ptr<IsometricTrial> second,
                                                  RawCsvFetcher fetch, RawDataKeeper keep);
    void rebuild();
    void fillGraphsSection();
    QWidget* buildTrialInfoCards();
    QWidget* buildGraphCard(bool leftRight);

    IsometricComparisonServices services_;
    std::shared_ptr<IsometricTrial> first_;
    std::shared_ptr<IsometricTrial> second_;
    std::unique_ptr<IsometricComparisonProvider> provider_;
    bool swapped_ = false;
    bool loading_ = true;
    std::optional<QString> rawDataError_;
    QVBoxLayout* column_ = nullptr;
    IsometricOverlayGraph* totalGraph_ = nullptr;
    IsometricLeftRightComparisonGraph* leftRightGraph_ = nullptr;
    QWidget* leftRightCard_ = nullptr;
    QWidget* graphsSection_ = nullptr;
};

// The rich text of a header card: the exercise in the card's colour, the bold "#1" or "#2"
// and, for a one-sided trial, " - " and its side in the side's colour.
QString isometricComparisonCardText(const IsometricTrial& trial, bool isFirst);

}  // namespace vg
