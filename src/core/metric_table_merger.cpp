/*
 * Lays a translated definition document over a baseline one and returns a new document, leaving
 * both inputs unchanged. A baseline with at least one of the sections "metrics", "groups" and
 * "translations" is merged section by section, another one by its top-level maps. The baseline
 * decides which entries and top-level keys appear, whereas translation texts may also come from
 * the override alone. Sections of the wrong shape end the merge with a TypeError.
 */
#include "core/metric_table_merger.h"

#include <string>

#include "core/errors.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

const Json& emptyObject() {
    // Static, since overrideSection returns a reference to it that must outlive the call.
    static const Json empty = Json::object();
    return empty;
}

// The override's section, an empty map when it has none.
const Json& overrideSection(const Json& override, const char* section) {
    // An override that is not a map, such as null, counts as translating nothing.
    if (!override.is_object())
        return emptyObject();
    const auto found = override.find(section);
    if (found == override.end())
        return emptyObject();
    if (!found->is_object()) {
        throw TypeError(std::string("The translated \"") + section + "\" section is not a map");
    }
    return *found;
}

// Runs for the baseline first and then for the override: a key already held keeps its place and
// takes the new value, a new key goes to the end. {a: "x", b: "y"} followed by {b: "z", c: "w"}
// gives a "x", b "z", c "w".
void addTexts(Json& into, const Json& texts) {
    if (!texts.is_object())
        throw TypeError("The \"translations\" section is not a map");
    for (const auto& [key, value] : texts.items()) {
        if (!value.is_string()) {
            throw TypeError("The translation \"" + key + "\" is not a text");
        }
        into[key] = value;
    }
}

Json mergeTranslationTexts(const Json& baseline, const Json& override) {
    Json merged = Json::object();
    addTexts(merged, baseline.at("translations"));
    if (override.is_object() && override.contains("translations")) {
        addTexts(merged, override.at("translations"));
    }
    return merged;
}

// Each baseline entry, in baseline order, with the override entry's fields on top.
Json mergeEntries(const Json& baselineSection, const Json& overrideEntries, const char* section) {
    if (!baselineSection.is_object()) {
        throw TypeError(std::string("The \"") + section + "\" section is not a map");
    }
    Json merged = Json::object();
    for (const auto& [key, entry] : baselineSection.items()) {
        if (!entry.is_object()) {
            throw TypeError(std::string("The ") + section + " entry \"" + key + "\" is not a map");
        }
        Json combined = entry;
        const auto translated = overrideEntries.find(key);
        // An override entry that is absent or not a map leaves the baseline entry as it is,
        // whereas a baseline entry of the wrong shape throws above.
        if (translated != overrideEntries.end() && translated->is_object()) {
            for (const auto& [field, value] : translated->items())
                combined[field] = value;
        }
        merged[key] = std::move(combined);
    }
    return merged;
}

bool hasSections(const Json& baseline) {
    return baseline.contains("metrics") || baseline.contains("groups") ||
           baseline.contains("translations");
}

// A document without the usual sections (the annotation documents): each top-level map gets
// the override's map of the same key on top; other values stay as in the baseline.
Json mergeTopLevel(const Json& baseline, const Json& override) {
    Json merged = Json::object();
    for (const auto& [key, value] : baseline.items()) {
        Json combined = value;
        if (value.is_object() && override.is_object()) {
            const auto translated = override.find(key);
            if (translated != override.end() && translated->is_object()) {
                for (const auto& [field, fieldValue] : translated->items()) {
                    combined[field] = fieldValue;
                }
            }
        }
        merged[key] = std::move(combined);
    }
    return merged;
}

}  // namespace

Json MetricTableMerger::mergeTranslations(const Json& baseline, const Json& override) {
    if (!baseline.is_object())
        throw TypeError("The baseline definition document is not a map");
    if (!hasSections(baseline))
        return mergeTopLevel(baseline, override);

    // Just these three sections are carried over, translations first, whatever their order in the
    // baseline; another top-level key beside them is dropped, though mergeTopLevel would keep it.
    Json merged = Json::object();
    if (baseline.contains("translations")) {
        merged["translations"] = mergeTranslationTexts(baseline, override);
    }
    for (const char* section : {"groups", "metrics"}) {
        if (baseline.contains(section)) {
            merged[section] =
                mergeEntries(baseline.at(section), overrideSection(override, section), section);
        }
    }
    return merged;
}

}  // namespace vg
