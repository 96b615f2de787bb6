#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/force_unit.h"
#include "core/jump_sync_option.h"
#include "results/graph_services.h"

class QComboBox;
class QGridLayout;
class QPushButton;

namespace vg {

class SingleJumpResult;

// The graphs of the jump comparison: the force–time overlay aligned at the picked event and,
// for two countermovement jumps, the foldable force–velocity and force–displacement overlays
// (side by side from 800 pixels on, stacked below), each a graph card that opens fullscreen.
// A stored event the pair lacks shows the jump start without changing the stored choice; only
// a pick calls back.
class JumpComparisonGraphs : public QWidget {
    Q_OBJECT

  public:
    static constexpr int sideBySideWidth = 800;

    JumpComparisonGraphs(GraphServices graphServices, std::shared_ptr<const SingleJumpResult> first,
                         std::shared_ptr<const SingleJumpResult> second, ForceUnit unit,
                         JumpSyncOption storedOption,
                         std::function<void(JumpSyncOption)> onSyncOptionChanged,
                         QWidget* parent = nullptr);

    const std::vector<JumpSyncOption>& offeredOptions() const { return offered_; }
    JumpSyncOption effectiveOption() const { return effective_; }
    // Shows a new stored option (after a pick); the fold flags stay.
    void setStoredOption(JumpSyncOption option);
    QComboBox* picker() const { return picker_; }
    bool isForceVelocityExpanded() const { return expanded_[0]; }
    bool isForceDisplacementExpanded() const { return expanded_[1]; }
    void setExpanded(int panel, bool expanded);
    // Whether the loop panels stand side by side.
    bool panelsSideBySide() const { return sideBySide_; }
    QWidget* forceTimeGraph() const { return forceTime_; }
    QWidget* loopPanel(int panel) const { return panels_[panel]; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuildForceTime();
    void arrangePanels();

    GraphServices graphServices_;
    std::shared_ptr<const SingleJumpResult> first_;
    std::shared_ptr<const SingleJumpResult> second_;
    ForceUnit unit_;
    std::function<void(JumpSyncOption)> onSyncOptionChanged_;
    std::vector<JumpSyncOption> offered_;
    JumpSyncOption effective_ = JumpSyncOption::takeoff;
    QComboBox* picker_ = nullptr;
    QWidget* forceTimeHolder_ = nullptr;
    QWidget* forceTime_ = nullptr;
    QGridLayout* panelGrid_ = nullptr;
    QWidget* panels_[2] = {nullptr, nullptr};
    QWidget* panelBodies_[2] = {nullptr, nullptr};
    QPushButton* panelHeaders_[2] = {nullptr, nullptr};
    bool expanded_[2] = {false, false};
    bool sideBySide_ = false;
};

}  // namespace vg
