/*
 * Writes the isometric outcome of a recording as JSON and copies out the trials that are not
 * archived.
 */
#include "core/isometric_analysis_results.h"

namespace vg {

nlohmann::ordered_json IsometricAnalysisResults::toJson() const {
    using Json = nlohmann::ordered_json;
    Json trialList = Json::array();
    for (const IsometricTrial& trial : trials)
        trialList.push_back(trial.toJson());
    Json json = Json::object();
    json["trials"] = std::move(trialList);
    json["usedSettings"] = usedSettings ? usedSettings->toJson() : Json(nullptr);
    json["exercise"] = exercise ? Json(*exercise) : Json(nullptr);
    json["channel_amount"] = channelAmount;
    // The namespace has to be named: inside this member function a plain toJson would find the
    // member, which takes no argument, and hide the free function for a stance.
    json["stance"] = stance ? Json(vg::toJson(*stance)) : Json(nullptr);
    return json;
}

std::vector<IsometricTrial> IsometricAnalysisResults::trialsExcludingDiscardedOnes() const {
    std::vector<IsometricTrial> kept;
    for (const IsometricTrial& trial : trials) {
        if (!trial.isArchived)
            kept.push_back(trial);
    }
    return kept;
}

}  // namespace vg
