#include "app/live_analysis_lookup.h"

#include "app/service_registry.h"
#include "core/cop_test_conditions.h"

namespace vg {

LiveAnalysisHooks* LiveAnalysisLookup::hooks() const {
    return registry_.find<LiveAnalysisHooks>();
}

void LiveAnalysisLookup::setIsometricBodyweightN(std::optional<double> newtons) {
    if (LiveAnalysisHooks* target = hooks())
        target->setIsometricBodyweightN(newtons);
}

void LiveAnalysisLookup::setPogoBodyweightN(std::optional<double> newtons) {
    if (LiveAnalysisHooks* target = hooks())
        target->setPogoBodyweightN(newtons);
}

int LiveAnalysisLookup::copTestDurationSeconds() const {
    if (const LiveAnalysisHooks* target = hooks())
        return target->copTestDurationSeconds();
    return static_cast<int>(CopTestConditions().durationSeconds());
}

void LiveAnalysisLookup::clearCopTrialData() {
    if (LiveAnalysisHooks* target = hooks())
        target->clearCopTrialData();
}

void LiveAnalysisLookup::setCopActivePlates(bool leftActive, bool rightActive) {
    if (LiveAnalysisHooks* target = hooks())
        target->setCopActivePlates(leftActive, rightActive);
}

void LiveAnalysisLookup::setCopTrial(CopTrial trial) {
    if (LiveAnalysisHooks* target = hooks())
        target->setCopTrial(std::move(trial));
}

}  // namespace vg
