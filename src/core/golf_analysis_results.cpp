/*
 * Builds the JSON list of swings from an explicit array, so no swings gives [], not null.
 */
#include "core/golf_analysis_results.h"

namespace vg {

nlohmann::ordered_json GolfAnalysisResults::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const GolfSwingResult& swing : swings)
        json.push_back(swing.toJson());
    return json;
}

}  // namespace vg
