/*
 * Builds the JSON map of an analysis. The ordered type keeps insertion order, so the trials come
 * before the minimum force in the output.
 */
#include "analysis/isometric/isometric_dataset_results.h"

namespace vg {

nlohmann::ordered_json IsometricDatasetResults::toJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const IsometricTrialResult& trial : trials)
        list.push_back(trial.toJson());
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["trials"] = std::move(list);
    json["min_frc"] = minFrc ? nlohmann::ordered_json(*minFrc) : nlohmann::ordered_json(nullptr);
    return json;
}

}  // namespace vg
