/*
 * Turns the JSON map of an isometric analysis into typed results plus one still-active flag per
 * trial. Absent members leave an empty list, an empty optional or a default. A wrong type throws
 * for the map itself and for the trial list, while settings, channel amount and exercise of
 * another type are passed over as if absent.
 */
#include "live/isometric_analysis_results_presentation.h"

#include "core/errors.h"

namespace vg {

IsometricPresentedResults IsometricAnalysisResultsPresentation::fromAlgorithmJson(
    Date date, DeviceType deviceType, bool isSingleChannel, const nlohmann::ordered_json& map) {
    if (!map.is_object())
        throw TypeError("The isometric analysis map is not an object");
    std::vector<IsometricTrial> trials;
    std::vector<bool> stillActive;
    if (const auto found = map.find("trials"); found != map.end() && !found->is_null()) {
        if (!found->is_array())
            throw TypeError("\"trials\" of the isometric analysis is not a list");
        std::int64_t index = 0;
        for (const auto& entry : *found) {
            trials.push_back(IsometricTrial::fromJson(date, deviceType, entry, index++));
            const auto active = entry.find("is_still_active");
            // One flag is pushed for each trial, false when the member is missing or no boolean,
            // so that both lists keep the same length and index.
            stillActive.push_back(active != entry.end() && active->is_boolean() &&
                                  active->get<bool>());
        }
    }
    std::optional<IsometricAnalysisSettings> usedSettings;
    if (const auto found = map.find("used_settings");
        found != map.end() && found->is_object() && !found->empty())
        usedSettings = IsometricAnalysisSettings::fromJson(*found);
    // An integer in the map wins over this default; a fractional number such as 2.0 is not an
    // integer to the JSON library and leaves it in place.
    std::int64_t channelAmount = isSingleChannel ? 1 : 2;
    if (const auto found = map.find("channel_amount");
        found != map.end() && found->is_number_integer())
        channelAmount = found->get<std::int64_t>();
    std::optional<std::string> exercise;
    if (const auto found = map.find("exercise"); found != map.end() && found->is_string())
        exercise = found->get<std::string>();
    std::optional<Stance> stance;
    if (const auto found = map.find("stance"); found != map.end() && !found->is_null())
        stance = stanceFromJson(*found);
    return {IsometricAnalysisResults(std::move(trials), std::move(usedSettings), channelAmount,
                                     std::move(exercise), stance),
            std::move(stillActive)};
}

}  // namespace vg
