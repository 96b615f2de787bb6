#pragma once

#include "device/live_analysis_hooks.h"

namespace vg {

class ServiceRegistry;

// The live-analysis hooks the device connection facade is built with: whatever the registry
// holds as LiveAnalysisHooks at the moment of each call. The live-analysis providers come
// after the facade in the start-up order (some are created on their first lookup). While none
// is registered, the bodyweights, plates and trials go nowhere and a centre-of-pressure test
// lasts the default 15 s. The centre-of-pressure calls go to the registry's CopProvider
// (created by the first of them) when it is registered.
class LiveAnalysisLookup final : public LiveAnalysisHooks {
  public:
    explicit LiveAnalysisLookup(ServiceRegistry& registry) : registry_(registry) {}

    void setIsometricBodyweightN(std::optional<double> newtons) override;
    void setPogoBodyweightN(std::optional<double> newtons) override;
    int copTestDurationSeconds() const override;
    void clearCopTrialData() override;
    void setCopActivePlates(bool leftActive, bool rightActive) override;
    void setCopTrial(CopTrial trial) override;

  private:
    LiveAnalysisHooks* hooks() const;

    ServiceRegistry& registry_;
};

}  // namespace vg
