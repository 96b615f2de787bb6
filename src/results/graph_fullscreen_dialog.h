#pragma once

#include <QFrame>
#include <string>

#include "widgets/charts/chart_key.h"

namespace vg {

class BaseGraphWidget;
class Clock;
class PhaseSelectionScope;

// The zoom hint of a fullscreen graph dialog's header: the shared info button, white, whose
// explanation shows 300 wide after the pointer rested on it for half a second.
QWidget* zoomHintButton(const std::string& explanation, int iconSize, Clock& clock);

// The generic fullscreen dialog of a graph card: a header (reset zoom, the zoom hint, the
// graph's header content or title, image export, close), a divider and a fullscreen copy of
// the graph with a trackball and zooming along x. The dialog owns the copy's chart handle and,
// for a graph with phase keys, the phase selection that its header picker and the copy share,
// starting from the graph's default selection. Everything goes when the dialog closes, so a
// new dialog always opens unzoomed with the default selection.
class GraphFullscreenDialog : public QFrame {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "graph_fullscreen";

    // Opens the dialog of the graph through its dialog host (a click outside closes it).
    static void open(const BaseGraphWidget& graph);

    // `compact`: the window is at most 600 wide (smaller margins, icons and texts, a chart at
    // most 400 high).
    GraphFullscreenDialog(const BaseGraphWidget& graph, bool compact, QWidget* parent = nullptr);
    ~GraphFullscreenDialog() override;

    const ChartKey& chartKey() const { return chartKey_; }
    // None for a graph without phase keys.
    PhaseSelectionScope* phaseScope() const { return phaseScope_; }
    BaseGraphWidget* graph() const { return graph_; }
    bool isCompact() const { return compact_; }

    // As large as the window allows, whatever its content would wrap to; compact dialogs no
    // taller than their header and a 400 high chart.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return sizeHint().height(); }

  private:
    QWidget* buildHeader(const BaseGraphWidget& graph);
    void resetZoom();
    void exportImage();
    void close();

    ChartKey chartKey_;
    bool compact_;
    QWidget* header_ = nullptr;
    PhaseSelectionScope* phaseScope_ = nullptr;
    BaseGraphWidget* graph_ = nullptr;
    class ViewDialogHost* dialogs_ = nullptr;
    class SaveFileChooser* saveFiles_ = nullptr;
    class Clock* clock_ = nullptr;
};

}  // namespace vg
