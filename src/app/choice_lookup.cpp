/*
 * Forwards each call to the choice provider found in the registry at that moment, so no pointer is
 * cached and the lookup can be built first.
 */
#include "app/choice_lookup.h"

#include "app/service_registry.h"
#include "live/choice_provider.h"

namespace vg {

AnalysisType ChoiceLookup::pickedAnalysisType() const {
    return registry_.get<ChoiceProvider>().pickedAnalysisType();
}

void ChoiceLookup::setPickedAnalysisType(AnalysisType type) {
    registry_.get<ChoiceProvider>().setPickedAnalysisType(type);
}

QCoro::Task<> ChoiceLookup::setSampleRateFor120Hz() {
    return registry_.get<ChoiceProvider>().setSampleRateFor120Hz();
}

}  // namespace vg
