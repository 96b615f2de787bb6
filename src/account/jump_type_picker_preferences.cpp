/*
 * Converts the graph picker choices of a jump type to and from JSON and makes changed copies of
 * them. An absent set and an empty one mean different things, never picked against nothing picked,
 * and the reading and writing here keep them apart: an absent set writes no member, an empty one
 * writes an empty array.
 */
#include "account/jump_type_picker_preferences.h"

#include <utility>

#include "core/json_fields.h"

namespace vg {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kWhere = "picker preferences";

// An array without any text still gives a set, only an empty one. Repeated texts collapse: ["a",
// 1, "a"] becomes the set with "a" alone.
std::optional<PickerKeySet> readKeySet(const Json& json, const char* member) {
    const auto found = json.find(member);
    if (found == json.end() || !found->is_array())
        return std::nullopt;
    PickerKeySet keys;
    for (const Json& element : *found) {
        if (element.is_string())
            keys.insert(element.get<std::string>());
    }
    return keys;
}

Json keyArray(const PickerKeySet& keys) {
    // Starting from an explicit array matters for an empty set: a default Json would be null,
    // which readKeySet takes as absent. The keys follow the set's sorted order, so equal sets give
    // equal text.
    Json array = Json::array();
    for (const std::string& key : keys)
        array.push_back(key);
    return array;
}

}  // namespace

JumpTypePickerPreferences::JumpTypePickerPreferences(bool showPhases, bool showAnnotations,
                                                     std::optional<PickerKeySet> enabledPhases,
                                                     std::optional<PickerKeySet> enabledAnnotations)
    : showPhases_(showPhases),
      showAnnotations_(showAnnotations),
      enabledPhases_(std::move(enabledPhases)),
      enabledAnnotations_(std::move(enabledAnnotations)) {}

JumpTypePickerPreferences JumpTypePickerPreferences::copyWith(const Changes& changes) const {
    JumpTypePickerPreferences copy = *this;
    if (changes.showPhases)
        copy.showPhases_ = *changes.showPhases;
    if (changes.showAnnotations)
        copy.showAnnotations_ = *changes.showAnnotations;
    // Absent means "keep", so a change can replace a set or empty it but cannot take it back to
    // never picked.
    if (changes.enabledPhases)
        copy.enabledPhases_ = changes.enabledPhases;
    if (changes.enabledAnnotations)
        copy.enabledAnnotations_ = changes.enabledAnnotations;
    return copy;
}

nlohmann::ordered_json JumpTypePickerPreferences::toJson() const {
    Json json = {{"showPhases", showPhases_}, {"showAnnotations", showAnnotations_}};
    if (enabledPhases_)
        json["enabledPhases"] = keyArray(*enabledPhases_);
    if (enabledAnnotations_)
        json["enabledAnnotations"] = keyArray(*enabledAnnotations_);
    return json;
}

JumpTypePickerPreferences JumpTypePickerPreferences::fromJson(const nlohmann::ordered_json& json) {
    // Comes first so that the member lookups below work on an object.
    requireObject(json, kWhere);
    return {optionalBool(json, "showPhases", kWhere, true),
            optionalBool(json, "showAnnotations", kWhere, true), readKeySet(json, "enabledPhases"),
            readKeySet(json, "enabledAnnotations")};
}

}  // namespace vg
