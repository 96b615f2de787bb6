/*
 * Keeps the graph picker choices per jump type as a list of pairs and turns that list into JSON
 * text and back. Lookups and replacements first map the type to the one its entry is stored under,
 * whereas reading and writing text take the types as they stand. Text that cannot be parsed ends
 * as the empty record, so a caller needs no error path.
 */
#include "account/picker_preferences.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>

namespace vg {

namespace {

using Json = nlohmann::ordered_json;

// Only types listed here can be read back: one missing from the array would be skipped by
// fromJsonString.
constexpr std::array kJumpTypes{JumpType::cmj, JumpType::sj, JumpType::dj, JumpType::cmrj};

// The jump type whose enum name is exactly `name`.
std::optional<JumpType> jumpTypeNamed(const std::string& name) {
    for (JumpType type : kJumpTypes) {
        if (toJson(type) == name)
            return type;
    }
    return std::nullopt;
}

JumpType sharedEntryOf(JumpType type) {
    return type == JumpType::cmrj ? JumpType::cmj : type;
}

}  // namespace

JumpTypePickerPreferences PickerPreferences::forType(JumpType type) const {
    const JumpType key = sharedEntryOf(type);
    const auto found =
        std::ranges::find_if(entries_, [key](const Entry& entry) { return entry.first == key; });
    return found == entries_.end() ? JumpTypePickerPreferences() : found->second;
}

PickerPreferences PickerPreferences::withType(JumpType type,
                                              JumpTypePickerPreferences preferences) const {
    const JumpType key = sharedEntryOf(type);
    std::vector<Entry> entries = entries_;
    const auto found =
        std::ranges::find_if(entries, [key](const Entry& entry) { return entry.first == key; });
    // An existing entry is replaced in place, which keeps the member order of the written text.
    if (found == entries.end())
        entries.emplace_back(key, std::move(preferences));
    else
        found->second = std::move(preferences);
    return PickerPreferences(std::move(entries));
}

std::string PickerPreferences::toJsonString() const {
    Json json = Json::object();
    for (const auto& [type, preferences] : entries_)
        json[toJson(type)] = preferences.toJson();
    return json.dump();
}

PickerPreferences PickerPreferences::fromJsonString(std::string_view text) {
    try {
        const Json json = Json::parse(text);
        if (!json.is_object())
            return {};
        std::vector<Entry> entries;
        for (const auto& [name, value] : json.items()) {
            // A member that is no object is passed over and the others are kept, while an
            // exception from fromJson drops them all.
            if (!value.is_object())
                continue;
            if (const auto type = jumpTypeNamed(name))
                entries.emplace_back(*type, JumpTypePickerPreferences::fromJson(value));
        }
        return PickerPreferences(std::move(entries));
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace vg
