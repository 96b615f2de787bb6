#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "device/live_analysis_hooks.h"

namespace vg::test {

// The live analyses as the device link sees them, recording what they were handed.
class RecordingLiveAnalysis final : public LiveAnalysisHooks {
  public:
    void setIsometricBodyweightN(std::optional<double> newtons) override {
        isometricBodyweights.push_back(newtons);
    }
    void setPogoBodyweightN(std::optional<double> newtons) override {
        pogoBodyweights.push_back(newtons);
    }
    int copTestDurationSeconds() const override { return copDurationSeconds; }
    void clearCopTrialData() override { ++copTrialClears; }
    void setCopActivePlates(bool leftActive, bool rightActive) override {
        activePlates = {leftActive, rightActive};
    }
    void setCopTrial(CopTrial trial) override { copTrials.push_back(std::move(trial)); }

    // The latest bodyweight, none when none was ever set or the last one cleared it.
    static std::optional<double> last(const std::vector<std::optional<double>>& values) {
        return values.empty() ? std::nullopt : values.back();
    }

    std::vector<std::optional<double>> isometricBodyweights;
    std::vector<std::optional<double>> pogoBodyweights;
    int copDurationSeconds = 15;
    int copTrialClears = 0;
    std::optional<std::pair<bool, bool>> activePlates;
    std::vector<CopTrial> copTrials;
};

}  // namespace vg::test
