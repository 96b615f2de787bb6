#pragma once

#include "core/shared_enums.h"
#include "live_views/live_feedback_row.h"
#include "platform/clock.h"

namespace vg {

class ForceDataContainer;
class LiveGolfSwingFeedbackProvider;

// The golfer's readiness in the movement monitor's button row: the instruction ("Step on
// plates", "Stand still", "Ready to swing!") of the golf readiness provider over its gauge, and
// the golf explanation. The instruction shows only while a recording runs.
class LiveGolfSwingFeedbackWidget : public LiveFeedbackRow {
    Q_OBJECT

  public:
    LiveGolfSwingFeedbackWidget(ForceDataContainer& container,
                                LiveGolfSwingFeedbackProvider& provider, Clock& clock,
                                QWidget* parent = nullptr);

    static QString getInstructionString(LiveJumpFeedback feedback);

  protected:
    void refresh() override;

  private:
    LiveGolfSwingFeedbackProvider& provider_;
};

}  // namespace vg
