/*
 * Routes each live-analysis call to a receiver looked up in the registry at call time. A dedicated
 * provider comes first and the general hooks are the fallback, so one call reaches at most one of
 * them. Setters without a receiver drop their value, while the duration query always has an
 * answer.
 */
#include "app/live_analysis_lookup.h"

#include "app/service_registry.h"
#include "core/cop_test_conditions.h"
#include "live/cop_conditions_manager.h"
#include "live/live_pogo_jump_analysis_provider.h"
#include "live/cop_provider.h"
#include "live/live_isometric_analysis_provider.h"

namespace vg {

LiveAnalysisHooks* LiveAnalysisLookup::hooks() const {
    return registry_.find<LiveAnalysisHooks>();
}

// An empty value is passed on like a number. Once the isometric provider has taken it, the general
// hooks are not told.
void LiveAnalysisLookup::setIsometricBodyweightN(std::optional<double> newtons) {
    if (auto* isometric = registry_.find<LiveIsometricAnalysisProvider>()) {
        isometric->setCurrentBodyweightN(newtons);
        return;
    }
    if (LiveAnalysisHooks* target = hooks())
        target->setIsometricBodyweightN(newtons);
}

void LiveAnalysisLookup::setPogoBodyweightN(std::optional<double> newtons) {
    // The live pogo analysis takes it (created by this lookup if it does not exist yet).
    if (auto* pogo = registry_.find<LivePogoJumpAnalysisProvider>()) {
        pogo->setBodyweightN(newtons);
        return;
    }
    if (LiveAnalysisHooks* target = hooks())
        target->setPogoBodyweightN(newtons);
}

// Tries four sources in order: the provider, the hooks, the conditions manager, then default
// conditions. With only the manager registered and set to 30 seconds, the first two lookups give
// null and the result is 30.
int LiveAnalysisLookup::copTestDurationSeconds() const {
    if (const CopProvider* cop = registry_.find<CopProvider>())
        return cop->testDurationSeconds();
    if (const LiveAnalysisHooks* target = hooks())
        return target->copTestDurationSeconds();
    // Until the centre-of-pressure test takes the conditions over, the playback reads them
    // where the settings column sets them.
    if (const auto* conditions = registry_.find<CopConditionsManager>())
        return static_cast<int>(conditions->conditions().durationSeconds());
    // Default-constructed conditions supply the last resort, so the default length is defined in
    // one place; the cast would drop any fraction.
    return static_cast<int>(CopTestConditions().durationSeconds());
}

// With the provider present the hooks are skipped, so trial data they might hold stays untouched.
void LiveAnalysisLookup::clearCopTrialData() {
    if (CopProvider* cop = registry_.find<CopProvider>())
        cop->clearTrialData();
    else if (LiveAnalysisHooks* target = hooks())
        target->clearCopTrialData();
}

void LiveAnalysisLookup::setCopActivePlates(bool leftActive, bool rightActive) {
    if (CopProvider* cop = registry_.find<CopProvider>())
        cop->setActivePlates(leftActive, rightActive);
    else if (LiveAnalysisHooks* target = hooks())
        target->setCopActivePlates(leftActive, rightActive);
}

// The trial is moved in whichever branch runs, so it is handed over once; with no receiver it is
// destroyed on return.
void LiveAnalysisLookup::setCopTrial(CopTrial trial) {
    if (CopProvider* cop = registry_.find<CopProvider>())
        cop->setTrial(std::move(trial));
    else if (LiveAnalysisHooks* target = hooks())
        target->setCopTrial(std::move(trial));
}

}  // namespace vg
