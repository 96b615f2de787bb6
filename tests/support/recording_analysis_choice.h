#pragma once

#include <vector>

#include "device/analysis_choice.h"

namespace vg::test {

// The analysis choice as the device link sees it, recording every pick and every request for
// the 120 Hz rate (which it completes at once without a device).
class RecordingAnalysisChoice final : public AnalysisChoice {
  public:
    AnalysisType pickedAnalysisType() const override { return picked; }
    void setPickedAnalysisType(AnalysisType type) override {
        picked = type;
        picks.push_back(type);
    }
    QCoro::Task<> setSampleRateFor120Hz() override {
        ++rateRequests;
        co_return;
    }

    AnalysisType picked = AnalysisType::jump;
    std::vector<AnalysisType> picks;
    int rateRequests = 0;
};

}  // namespace vg::test
