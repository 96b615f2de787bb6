#pragma once

#include <QFrame>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/single_jump_result.h"
#include "platform/required_action.h"
#include "results/jump_results_services.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QToolButton;

namespace vg {

class MetricsTableWidget;
class SingleJumpGraph;
class TagTrialDropdown;

// The top of the info panel: the jump type and leg stance in a rounded box, and the red
// Discard button.
class JumpInfoHeader : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb boxColor = 0xFF252F39;
    static constexpr QRgb discardColor = 0xFFE57373;

    JumpInfoHeader(const SingleJumpResult& jump, std::function<void()> onDiscard,
                   QWidget* parent = nullptr);

    QString jumpTypeText() const;
    QString stanceText() const;
    QToolButton* discardButton() const { return discard_; }

  private:
    QLabel* type_ = nullptr;
    QLabel* stance_ = nullptr;
    QToolButton* discard_ = nullptr;
};

// The arm-swing checkbox of a countermovement jump; 20 points of empty space for other types.
class ArmswingCheckbox : public QWidget {
    Q_OBJECT

  public:
    static constexpr int emptyHeight = 20;

    ArmswingCheckbox(const SingleJumpResult& jump, std::function<void(bool)> onChanged,
                     QWidget* parent = nullptr);

    // None for a jump that is no CMJ.
    QCheckBox* checkBox() const { return checkBox_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool current_;
    std::function<void(bool)> onChanged_;
    QCheckBox* checkBox_ = nullptr;
};

// The detail view of the chosen jump: the info panel (type, stance, Discard, arm swing, tags),
// the 280-high force–time graph panel and the metrics table; side by side from 600 wide,
// stacked below. It changes nothing itself: the owner applies the edits it reports.
class JumpResultDetails : public QWidget {
    Q_OBJECT

  public:
    static constexpr int wideFrom = 600;
    static constexpr int graphHeight = 280;
    static constexpr int gap = 20;
    static constexpr QRgb graphPanelColor = 0xFF354150;

    // Required, as every edit the details offer must reach the record.
    struct Callbacks {
        RequiredAction<void(std::vector<std::string>)> onTagsChanged;
        RequiredAction<void(bool)> onArmswingChanged;
        RequiredAction<void()> onDiscard;
    };

    JumpResultDetails(const JumpResultsServices& services, std::shared_ptr<SingleJumpResult> jump,
                      Callbacks callbacks, QWidget* parent = nullptr);

    bool isWide() const { return wide_; }
    QWidget* infoPanel() const { return info_; }
    QFrame* graphPanel() const { return graphPanel_; }
    QWidget* metricsPanel() const { return metricsPanel_; }
    JumpInfoHeader* infoHeader() const { return header_; }
    ArmswingCheckbox* armswing() const { return armswing_; }
    TagTrialDropdown* tagDropdown() const { return tags_; }
    // None when the jump has no raw data.
    SingleJumpGraph* graph() const { return graph_; }
    MetricsTableWidget* metricsTable() const { return table_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placePanels(bool wide);

    std::shared_ptr<SingleJumpResult> jump_;
    bool wide_ = true;
    bool placed_ = false;
    QGridLayout* grid_;
    QWidget* info_ = nullptr;
    QWidget* infoGap_ = nullptr;
    QFrame* graphPanel_ = nullptr;
    QWidget* metricsPanel_ = nullptr;
    JumpInfoHeader* header_ = nullptr;
    ArmswingCheckbox* armswing_ = nullptr;
    TagTrialDropdown* tags_ = nullptr;
    SingleJumpGraph* graph_ = nullptr;
    MetricsTableWidget* table_ = nullptr;
};

}  // namespace vg
