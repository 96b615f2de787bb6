/*
 * Builds the stored JSON of a balance recording from its trials' own JSON and the recording's
 * identifiers. ordered_json keeps insertion order, so the assignments below fix the order of the
 * keys.
 */
#include "core/cop_analysis_results.h"

#include <cmath>

namespace vg {

nlohmann::ordered_json CopAnalysisResults::toJson() const {
    using Json = nlohmann::ordered_json;
    Json trials = Json::array();
    for (const CopTrial& trial : copTrials)
        trials.push_back(trial.toJson());
    Json json = Json::object();
    json["cop_trials"] = std::move(trials);
    json["date"] = millisecondsSinceEpoch(date);
    json["organisation_id"] = organisationId;
    json["athlete_firebase_id"] = athleteFirebaseId;
    json["athlete_name"] = athleteName;
    json["recording_firebase_id"] = recordingFirebaseId;
    json["path_to_raw_csv"] = pathToRawCsv ? Json(*pathToRawCsv) : Json(nullptr);
    // JSON has no NaN or infinity, so a rate that is not finite becomes null.
    json["sample_rate"] = std::isfinite(sampleRate) ? Json(sampleRate) : Json(nullptr);
    json["recording_comment"] = recordingComment ? Json(*recordingComment) : Json(nullptr);
    return json;
}

}  // namespace vg
