/*
 * Supplies the per-device defaults of the isometric analysis and converts isometric and pogo
 * settings to and from JSON. Reading is strict about the JSON type of numbers and flags but
 * lenient about an unknown mode and about values that have a fallback. Older threshold names are
 * understood on reading only; toJson writes the current name, so saving settings that were loaded
 * from the older form converts them.
 */
#include "core/analysis_settings.h"

#include "core/json_fields.h"

namespace vg {
namespace {

constexpr std::string_view kIsometricWhere = "Isometric analysis settings";
constexpr std::string_view kPogoWhere = "Pogo analysis settings";

// Anything but the exact text "advanced" gives basic, including a missing member or one that is
// not a string. The is_string test must come before get_ref, which throws on a different JSON
// type.
IsometricMode isometricModeFromName(const nlohmann::ordered_json& json) {
    const auto it = json.find("isometricMode");
    if (it != json.end() && it->is_string() && it->get_ref<const std::string&>() == "advanced")
        return IsometricMode::advanced;
    return IsometricMode::basic;
}

}  // namespace

// Sets only the fields that differ by device; minTrialTime, peakHysteresisThres and
// centMovAvgWindowTime keep the defaults of the struct.
IsometricAnalysisSettings IsometricAnalysisSettings::forDevice(DeviceType type) {
    IsometricAnalysisSettings settings;
    settings.deviceType = type;
    switch (type) {
        case DeviceType::groin:
            settings.minFrcThres = 30;
            settings.isometricPercentageThreshold = 20;
            break;
        case DeviceType::nordic:
            settings.minFrcThres = 98;
            settings.isometricPercentageThreshold = 20;
            break;
        case DeviceType::cable:
            settings.minFrcThres = 20;
            settings.isometricPercentageThreshold = 100;
            break;
        // The one case here that selects the advanced mode and turns on the body weight search.
        case DeviceType::plate:
            settings.isometricMode = IsometricMode::advanced;
            settings.minFrcThres = 981;
            settings.isometricPercentageThreshold = 20;
            settings.findBw = true;
            break;
        case DeviceType::bleHub:
        case DeviceType::notOurDevice:
            settings.minFrcThres = 50;
            settings.isometricPercentageThreshold = 5;
            break;
    }
    return settings;
}

// Starts from a full copy, so fields without a counterpart in Changes, such as minTrialTime, carry
// over unchanged. An explicit false for findBw still replaces true, because value_or looks at
// presence and not at the value.
IsometricAnalysisSettings IsometricAnalysisSettings::copyWith(const Changes& changes) const {
    IsometricAnalysisSettings copy = *this;
    copy.deviceType = changes.deviceType.value_or(deviceType);
    copy.isometricMode = changes.isometricMode.value_or(isometricMode);
    copy.minFrcThres = changes.minFrcThres.value_or(minFrcThres);
    copy.isometricPercentageThreshold =
        changes.bwPercentageThreshold.value_or(isometricPercentageThreshold);
    copy.findBw = changes.findBw.value_or(findBw);
    return copy;
}

nlohmann::ordered_json IsometricAnalysisSettings::toJson() const {
    return nlohmann::ordered_json{
        {"deviceType", vg::toJson(deviceType)},
        {"isometricMode", name(isometricMode)},
        {"minFrcThres", minFrcThres},
        {"minTrialTime", minTrialTime},
        {"peakHysteresisThres", peakHysteresisThres},
        {"centMovAvgWindowTime", centMovAvgWindowTime},
        {"isometricPercentageThreshold", isometricPercentageThreshold},
        {"findBw", findBw},
    };
}

IsometricAnalysisSettings IsometricAnalysisSettings::fromJson(const nlohmann::ordered_json& json) {
    requireObject(json, kIsometricWhere);
    IsometricAnalysisSettings settings;
    // A missing device type is accepted and reads as notOurDevice, unlike the four numbers below,
    // which must be present.
    const auto deviceText = optionalString(json, "deviceType", kIsometricWhere);
    settings.deviceType = deviceText ? deviceTypeFromString(*deviceText) : DeviceType::notOurDevice;
    settings.isometricMode = isometricModeFromName(json);
    settings.minFrcThres = requireReal(json, "minFrcThres", kIsometricWhere);
    settings.minTrialTime = requireReal(json, "minTrialTime", kIsometricWhere);
    settings.peakHysteresisThres = requireReal(json, "peakHysteresisThres", kIsometricWhere);
    settings.centMovAvgWindowTime = requireReal(json, "centMovAvgWindowTime", kIsometricWhere);
    // Older settings stored the threshold as "bwPercentageThreshold"; both are type-checked.
    const auto olderThreshold = optionalReal(json, "bwPercentageThreshold", kIsometricWhere);
    const auto threshold = optionalReal(json, "isometricPercentageThreshold", kIsometricWhere);
    // The older name takes precedence: with bwPercentageThreshold 8 and
    // isometricPercentageThreshold 20 the result is 8, with only the latter it is 20, and with
    // neither it is 5.
    settings.isometricPercentageThreshold = olderThreshold.value_or(threshold.value_or(5));
    settings.findBw = optionalBool(json, "findBw", kIsometricWhere, false);
    return settings;
}

nlohmann::ordered_json PogoAnalysisSettings::toJson() const {
    return nlohmann::ordered_json{{"avgCount", avgCount}};
}

PogoAnalysisSettings PogoAnalysisSettings::fromJson(const nlohmann::ordered_json& json) {
    requireObject(json, kPogoWhere);
    PogoAnalysisSettings settings;
    // The fallback repeats the default of the struct member, so a change to one needs the same
    // change to the other.
    settings.avgCount = optionalInteger(json, "avgCount", kPogoWhere).value_or(5);
    return settings;
}

}  // namespace vg
