#pragma once

#include <QFrame>
#include <memory>
#include <optional>

#include "core/force_unit.h"
#include "core/shared_enums.h"
#include "results/graph_services.h"
#include "results/jump_band_keys.h"
#include "widgets/charts/chart_key.h"
#include "widgets/charts/trackball_behavior.h"
#include "widgets/charts/zoom_pan_behavior.h"

class QComboBox;
class QVBoxLayout;

namespace vg {

class AnnotationsPicker;
class JumpLoopGraph;
class JumpPhasesPicker;
class PhaseSelectionScope;
class SingleJumpGraph;
class SingleJumpResult;

// The graph types of the jump fullscreen dialog.
enum class JumpGraphType { forceTime, forceVelocity, forceDisplacement };

// The large view of one jump: force–time with the phases and events pickers, and for a
// countermovement jump the force–velocity and force–displacement loops. Both selections start
// from the user's saved ones for the jump type (else the type's defaults) and are saved at
// every change; nothing else lasts beyond the dialog.
class JumpFullscreenDialog : public QFrame {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "jump_fullscreen";
    static constexpr QRgb background = 0xFF1E293B;
    static constexpr QRgb headerBackground = 0xFF252F3F;
    static constexpr int compactChartHeight = 400;

    // Opens the dialog of the jump through the services' dialog host (a click outside closes
    // it).
    static void open(const GraphServices& services, std::shared_ptr<const SingleJumpResult> jump,
                     bool hideBodyWeight, ForceUnit unit, bool compact);

    JumpFullscreenDialog(GraphServices services, std::shared_ptr<const SingleJumpResult> jump,
                         bool hideBodyWeight, ForceUnit unit, bool compact,
                         QWidget* parent = nullptr);
    ~JumpFullscreenDialog() override;

    JumpType jumpType() const { return jumpType_; }
    JumpGraphType graphType() const { return graphType_; }
    const ChartKey& chartKey() const { return chartKey_; }
    const TrackballBehavior& trackball() const { return trackball_; }
    const ZoomPanBehavior& zoomPan() const { return zoomPan_; }
    PhaseSelectionScope& phaseSelection() const { return *phases_; }
    PhaseSelectionScope& annotationSelection() const { return *annotations_; }
    QComboBox* graphTypeDropdown() const { return dropdown_; }
    // What the header and the chart area show now; none where absent.
    JumpPhasesPicker* phasesPicker() const { return phasesPicker_; }
    AnnotationsPicker* annotationsPicker() const { return annotationsPicker_; }
    SingleJumpGraph* forceTimeGraph() const { return forceTime_; }
    JumpLoopGraph* loopGraph() const { return loop_; }

    // Shows another graph type: ignored for the type shown; otherwise a new chart, trackball
    // and zoom; the selections stay.
    void setGraphType(JumpGraphType type);
    void resetZoom();

    static TrackballBehavior trackballFor(JumpGraphType type, ForceUnit unit);
    static ZoomPanBehavior zoomFor(JumpGraphType type);

    // As large as the window allows, whatever its content would wrap to; compact dialogs no
    // taller than their header and a 400 high chart.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return sizeHint().height(); }

  private:
    void rebuild();
    void rebuildChart();
    QWidget* buildHeader();

    GraphServices services_;
    std::shared_ptr<const SingleJumpResult> jump_;
    bool hideBodyWeight_;
    ForceUnit unit_;
    bool compact_;
    JumpType jumpType_;
    JumpGraphType graphType_ = JumpGraphType::forceTime;
    ChartKey chartKey_;
    TrackballBehavior trackball_;
    ZoomPanBehavior zoomPan_;
    PhaseSelectionScope* phases_;
    PhaseSelectionScope* annotations_;
    QVBoxLayout* column_;
    QWidget* header_ = nullptr;
    QWidget* chartArea_ = nullptr;
    QVBoxLayout* chartLayout_ = nullptr;
    QComboBox* dropdown_ = nullptr;
    JumpPhasesPicker* phasesPicker_ = nullptr;
    AnnotationsPicker* annotationsPicker_ = nullptr;
    SingleJumpGraph* forceTime_ = nullptr;
    JumpLoopGraph* loop_ = nullptr;
};

}  // namespace vg
