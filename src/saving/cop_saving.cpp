/*
 * Collects the balance side of a save: the conditions in force are read from the services, then
 * written with the chosen tags into the trial before that trial is copied into new results.
 */
#include "saving/cop_saving.h"

#include "core/cop_trial.h"
#include "core/recording.h"
#include "live/cop_conditions_manager.h"
#include "saving/saving_services.h"

namespace vg {

std::optional<CopTestConditions> copConditionsOf(const SavingServices& services) {
    if (services.copConditions == nullptr)
        return std::nullopt;
    return services.copConditions->conditions();
}

std::shared_ptr<CopAnalysisResults> copResultsForSaving(
    const Recording& recording, CopTrial& trial, std::optional<CopTestConditions> conditions,
    std::optional<std::vector<std::string>> tags) {
    if (conditions)
        trial.testConditions = *conditions;
    // An empty list still counts as chosen and clears the trial's tags; only a missing list leaves
    // them alone.
    if (tags)
        trial.tags = std::move(*tags);
    auto results = std::make_shared<CopAnalysisResults>();
    // The copy must come after both assignments above, or the results would lack them.
    results->copTrials = {trial};
    results->date = trial.date;
    results->organisationId = recording.organisationId.value_or("");
    results->athleteFirebaseId = recording.athleteId;
    results->athleteName = recording.name.value_or("");
    results->recordingFirebaseId = "";
    results->sampleRate = recording.sampleRate;
    results->recordingComment = recording.comment;
    return results;
}

}  // namespace vg
