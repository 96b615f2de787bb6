#pragma once

#include "device/analysis_choice.h"

namespace vg {

class ServiceRegistry;

// The analysis choice the device connection facade is built with: the registry's
// ChoiceProvider, looked up at every call. The facade is registered before the choice
// provider (which reads the facade in turn), so it cannot be handed the provider itself. A call
// before the provider is registered fails with StateError; start-up registers it before any
// device can connect.
class ChoiceLookup final : public AnalysisChoice {
  public:
    explicit ChoiceLookup(ServiceRegistry& registry) : registry_(registry) {}

    AnalysisType pickedAnalysisType() const override;
    void setPickedAnalysisType(AnalysisType type) override;
    QCoro::Task<> setSampleRateFor120Hz() override;

  private:
    ServiceRegistry& registry_;
};

}  // namespace vg
