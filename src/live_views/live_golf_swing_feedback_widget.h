#pragma once

#include <QWidget>

#include "core/shared_enums.h"
#include "platform/clock.h"

class QLabel;
class QGraphicsOpacityEffect;

namespace vg {

class ForceDataContainer;
class InfoIconButton;
class JumpReadinessGauge;
class LiveGolfSwingFeedbackProvider;
class OvBox;

// The golfer's readiness in the movement monitor's button row: a panel with the instruction
// ("Step on plates", "Stand still", "Ready to swing!") over the readiness bar, and beside it an
// explanation icon. Full opacity while recording, half otherwise.
class LiveGolfSwingFeedbackWidget : public QWidget {
    Q_OBJECT

  public:
    static constexpr int labelWidth = 200;
    static constexpr int labelPixels = 16;

    LiveGolfSwingFeedbackWidget(ForceDataContainer& container,
                                LiveGolfSwingFeedbackProvider& provider, Clock& clock,
                                QWidget* parent = nullptr);

    static QString getInstructionString(LiveJumpFeedback feedback);
    QString instruction() const;
    double rowOpacity() const;
    JumpReadinessGauge* gauge() const { return gauge_; }
    InfoIconButton* info() const { return info_; }

  private:
    void rebuild();
    void fitLabel();

    ForceDataContainer& container_;
    LiveGolfSwingFeedbackProvider& provider_;
    OvBox* panel_;
    QLabel* label_;
    JumpReadinessGauge* gauge_;
    InfoIconButton* info_;
    QGraphicsOpacityEffect* opacity_;
};

}  // namespace vg
