#pragma once

#include <qcoro/qcorotask.h>
#include <QFrame>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/force_unit.h"
#include "results/graph_services.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vg {

class FavoriteMetricsProvider;
class JumpComparisonGraphs;
class JumpComparisonProvider;
class RSquaredIndicator;
class SafeSharedPreferences;
class SingleJumpResult;

// Reads a stored raw-force CSV by its storage path, or throws.
using RawCsvFetcher = std::function<QCoro::Task<std::string>(QString path)>;

// What the jump comparison needs besides the two jumps.
struct JumpComparisonServices {
    SafeSharedPreferences* preferences = nullptr;  // the comparison settings' store
    FavoriteMetricsProvider* favorites = nullptr;  // key metrics of the table; none: all
    ForceUnit forceUnit = ForceUnit::newton;
    RawCsvFetcher fetchRawCsv;  // none: jumps without raw data stay without
    // The overlay cards' fullscreen dialogs, image export and clock; all three required.
    GraphServices graphs;
};

// Two analysed jumps side by side: header cards (with a swap button unless the pair is a left
// and a right leg, which always shows left first), the r² badge for two countermovement jumps,
// the metric grid and table, and the overlaid curves. Raw data missing from a jump is fetched
// by its storage path once, when the dialog opens, and attached to the jump record itself;
// should the wait for both loads itself fail, the graphs give way to a warning.
//
// Opened from the results page's compare button, through the services' dialog host (a click
// outside or Escape closes it):
//   JumpComparisonDialog::show(window, jump1, jump2, services, onClosed);
class JumpComparisonDialog : public QFrame {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "jump_comparison";
    static constexpr int compactWidth = 600;
    static constexpr int compactMargin = 8;
    // Shown in place of the graphs when the wait for both jumps' raw data fails.
    static constexpr const char* rawDataErrorText = "Failed to load graph data";
    static constexpr int maxFramedWidth = 820;

    JumpComparisonDialog(std::shared_ptr<SingleJumpResult> first,
                         std::shared_ptr<SingleJumpResult> second, JumpComparisonServices services,
                         QWidget* parent = nullptr);
    ~JumpComparisonDialog() override;

    using QFrame::show;

    // Opens the dialog over the window through the services' dialog host; `onClosed` runs
    // once when it has closed, however (close button, a click outside, Escape, the host).
    static void show(QWidget* window, std::shared_ptr<SingleJumpResult> first,
                     std::shared_ptr<SingleJumpResult> second, JumpComparisonServices services,
                     std::function<void()> onClosed);

    // A window this wide or narrower gets the compact dialog.
    static bool isCompactWindow(int windowWidth) { return windowWidth <= compactWidth; }
    // The dialog's size in a window: the window less 8 on each side when compact, else 90 %
    // of the width (at most 820) and 85 % of the height.
    static QSize dialogSize(QSize window);

    bool isLeftRightComparison() const;
    bool isBothCmjComparison() const;
    bool showSwapButton() const { return !isLeftRightComparison(); }
    const std::shared_ptr<SingleJumpResult>& jump1() const;
    const std::shared_ptr<SingleJumpResult>& jump2() const;
    void toggleSwap();
    bool isSwapped() const { return swapped_; }
    bool isLoadingRawData() const { return loading_; }
    // The text shown in place of the graphs after the joint wait failed.
    const std::optional<QString>& rawDataError() const { return rawDataError_; }
    JumpComparisonProvider& provider() const { return *provider_; }
    RSquaredIndicator* badge() const { return badge_; }
    JumpComparisonGraphs* graphs() const { return graphs_; }
    void setCompact(bool compact);
    bool isCompact() const { return compact_; }

  signals:
    // The close button was pressed.
    void closeRequested();

  private:
    static QCoro::Task<> loadRawData(QPointer<JumpComparisonDialog> dialog,
                                     std::shared_ptr<SingleJumpResult> first,
                                     std::shared_ptr<SingleJumpResult> second, RawCsvFetcher fetch);
    void rebuild();
    void showLoadedData();
    void fillGraphsSection();

    std::shared_ptr<SingleJumpResult> first_;
    std::shared_ptr<SingleJumpResult> second_;
    JumpComparisonServices services_;
    std::unique_ptr<JumpComparisonProvider> provider_;
    bool swapped_ = false;
    bool loading_ = true;
    std::optional<QString> rawDataError_;
    bool compact_ = false;
    bool badgeExpanded_ = false;
    QWidget* header_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* close_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    RSquaredIndicator* badge_ = nullptr;
    JumpComparisonGraphs* graphs_ = nullptr;
    QWidget* graphsSection_ = nullptr;
};

// Fetches, parses and attaches a jump's raw data when it has none; failures are logged only.
QCoro::Task<> loadRawDataForJump(std::shared_ptr<SingleJumpResult> jump, RawCsvFetcher fetch);

}  // namespace vg
