#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "results/graph_services.h"
#include "results/jump_band_keys.h"
#include "widgets/charts/chart_key.h"
#include "widgets/charts/trackball_behavior.h"
#include "widgets/charts/zoom_pan_behavior.h"

class QVariantAnimation;

namespace vg {

class PhaseSelectionScope;
class ResultTrial;

// How a graph is shown: inline in a page or as the copy inside a fullscreen dialog, under
// which chart handle, with which behaviours and selections.
struct GraphOptions {
    // The handle the chart is built under; none: the card's own.
    std::optional<ChartKey> chartKey{};
    // The copy shown inside a fullscreen dialog: only the chart, no card.
    bool isFullscreen = false;
    // Supplied by a fullscreen dialog; inline cards leave them empty.
    std::optional<TrackballBehavior> trackball{};
    std::optional<ZoomPanBehavior> zoomPan{};
    // Event and band keys the graph marks (the single-jump graph's overlays).
    PhaseKeySet selectedAnnotationKeys{};
    // The phase selection of the dialog around the graph; none outside such a dialog.
    PhaseSelectionScope* phaseScope = nullptr;
};

// The graph card of every finished-result graph. Inline it shows the chart with a hover cue
// (a white border and a large fullscreen icon fading in over 150 ms) and opens a larger copy
// of itself when clicked; in a fullscreen dialog it is only the chart. A trial without raw
// data shows "No graph data to show" instead, in both forms.
//
// A concrete graph supplies its chart (buildChart) and a fullscreen copy of itself
// (createFullscreenWidget), and calls rebuild() at the end of its constructor and whenever
// what it shows changes.
class BaseGraphWidget : public QWidget {
    Q_OBJECT

  public:
    // A window this wide or narrower is compact (600 itself is compact).
    static constexpr int compactWidth = 600;
    static constexpr int hoverMilliseconds = 150;

    BaseGraphWidget(GraphServices services, std::shared_ptr<const ResultTrial> trial,
                    GraphOptions options, QWidget* parent = nullptr);
    ~BaseGraphWidget() override;

    // The chart of this graph, built under `key`; the graph attaches its ChartPanel to the key.
    virtual QWidget* buildChart(const ChartKey& key) = 0;
    // A new graph of the same kind and data with these options (isFullscreen set by the
    // caller), owned by the caller.
    virtual BaseGraphWidget* createFullscreenWidget(GraphOptions options) const = 0;
    // Header content of the generic fullscreen dialog, or none (then the title, if any).
    virtual QWidget* buildDialogHeaderContent(PhaseSelectionScope* scope, bool compact) const;
    virtual std::optional<QString> getDialogTitle() const;
    // The phase keys the graph can band and those selected when a dialog opens.
    virtual PhaseKeySet getAvailablePhaseKeys() const;
    virtual PhaseKeySet getDefaultPhaseSelection() const;
    // Opens the larger view: by default calls the opener, which shows the generic dialog.
    virtual void showFullscreen(const std::function<void()>& opener);

    const GraphServices& services() const { return services_; }
    const GraphOptions& options() const { return options_; }
    bool isFullscreen() const { return options_.isFullscreen; }
    const std::shared_ptr<const ResultTrial>& trial() const { return trial_; }
    // The given chart key, else the card's own.
    ChartKey effectiveChartKey() const;

    bool isHovered() const { return hovered_; }
    // The hover cue's strength, 0 to 1, following the hover over 150 ms.
    double hoverProgress() const { return hoverProgress_; }
    // Whether the window is at most 600 wide.
    bool isCompact() const;
    // The widget shown: the chart, or the no-data text.
    QWidget* content() const { return content_; }

    // Shows the generic fullscreen dialog of this graph.
    void openGenericFullscreen();

  protected:
    // Builds the content again (a new chart under the same key).
    void rebuild();
    // Whether the card shows its no-data text while the trial has no raw data; graphs that
    // say so themselves (they compare more than one trial) answer false.
    virtual bool needsRawData() const { return true; }

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    class CardOverlay;

    void setHovered(bool hovered);

    GraphServices services_;
    std::shared_ptr<const ResultTrial> trial_;
    GraphOptions options_;
    ChartKey ownKey_;
    QWidget* content_ = nullptr;
    CardOverlay* overlay_ = nullptr;
    QVariantAnimation* hoverAnimation_ = nullptr;
    bool hovered_ = false;
    double hoverProgress_ = 0;
    bool pressed_ = false;
};

}  // namespace vg
