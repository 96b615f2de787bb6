/*
 * Reads, writes and compares the user's chosen metric keys. For jumps, the six lists are handled
 * as one fixed sequence: lists() gives their addresses in the same order as the JSON keys, and
 * writing, comparing, clearing and hashing all loop over it. Reading goes through readKeyList()
 * for jump and isometric metrics alike, so both treat missing and malformed input the same way.
 * Keys are kept as plain texts and are not checked against any known metrics.
 */
#include "core/selected_metrics.h"

#include <functional>

#include "core/errors.h"

namespace vg {
namespace {

// Index i here names the list at index i of lists(), and fromJson() uses the same numbers. Change
// the order in all three places together, or keys are stored under another list's name.
constexpr std::array<const char*, 6> kJumpListKeys{"selectedCmjMetrics",  "selectedSjMetrics",
                                                   "selectedDjMetrics",   "selectedCmjSlMetrics",
                                                   "selectedSjSlMetrics", "selectedDjSlMetrics"};

// Reads one list and keeps its order and duplicates. A missing or null entry gives an empty list,
// but a document that is not an object throws even when no list would be found in it.
MetricKeyList readKeyList(const nlohmann::json& json, const char* key) {
    MetricKeyList keys;
    if (!json.is_object())
        throw TypeError("Selected metrics are not a JSON object");
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return keys;
    if (!found->is_array())
        throw TypeError(std::string("\"") + key + "\" is not a list");
    for (const auto& element : *found) {
        // One wrong element rejects the whole list; nothing is skipped or converted.
        if (!element.is_string()) {
            throw TypeError(std::string("\"") + key + "\" holds a value that is not a text");
        }
        keys.push_back(element.get<std::string>());
    }
    return keys;
}

}  // namespace

// Starting choice for each list. These apply only when a caller asks for them: fromJson() leaves
// missing lists empty and does not fall back to them.
SelectedJumpMetrics SelectedJumpMetrics::defaults() {
    SelectedJumpMetrics metrics;
    metrics.selectedCmjMetrics = {"jump_height_ni", "rsi"};
    metrics.selectedSjMetrics = {"peak_force", "rsi"};
    metrics.selectedDjMetrics = {"jump_height_ft", "rsi"};
    metrics.selectedCmjSlMetrics = {"jump_height_ni", "peak_power", "avg_landing_rfd"};
    metrics.selectedSjSlMetrics = {"peak_force", "peak_power", "time_to_peak_force"};
    metrics.selectedDjSlMetrics = {"jump_height_ft", "rsi", "contact_time"};
    return metrics;
}

SelectedJumpMetrics SelectedJumpMetrics::fromJson(const nlohmann::json& json) {
    SelectedJumpMetrics metrics;
    metrics.selectedCmjMetrics = readKeyList(json, kJumpListKeys[0]);
    metrics.selectedSjMetrics = readKeyList(json, kJumpListKeys[1]);
    metrics.selectedDjMetrics = readKeyList(json, kJumpListKeys[2]);
    metrics.selectedCmjSlMetrics = readKeyList(json, kJumpListKeys[3]);
    metrics.selectedSjSlMetrics = readKeyList(json, kJumpListKeys[4]);
    metrics.selectedDjSlMetrics = readKeyList(json, kJumpListKeys[5]);
    return metrics;
}

// Pointers into this object, valid only while it lives and is not moved from. The order must match
// kJumpListKeys.
std::array<const MetricKeyList*, 6> SelectedJumpMetrics::lists() const {
    return {&selectedCmjMetrics,   &selectedSjMetrics,   &selectedDjMetrics,
            &selectedCmjSlMetrics, &selectedSjSlMetrics, &selectedDjSlMetrics};
}

std::array<MetricKeyList*, 6> SelectedJumpMetrics::lists() {
    return {&selectedCmjMetrics,   &selectedSjMetrics,   &selectedDjMetrics,
            &selectedCmjSlMetrics, &selectedSjSlMetrics, &selectedDjSlMetrics};
}

bool operator==(const SelectedJumpMetrics& a, const SelectedJumpMetrics& b) {
    const auto left = a.lists();
    const auto right = b.lists();
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (*left[i] != *right[i])
            return false;
    }
    return true;
}

// All six keys are written, an empty list as [], and ordered_json keeps them in the order of
// kJumpListKeys.
nlohmann::ordered_json SelectedJumpMetrics::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    const auto all = lists();
    for (std::size_t i = 0; i < all.size(); ++i)
        json[kJumpListKeys[i]] = *all[i];
    return json;
}

MetricKeyList& SelectedJumpMetrics::getJumpMetrics(JumpType type, Stance stance) {
    // Left and right share one list; only dual-leg jumps have their own.
    const bool singleLeg = stance != Stance::DUAL;
    switch (type) {
        case JumpType::cmj:
            return singleLeg ? selectedCmjSlMetrics : selectedCmjMetrics;
        case JumpType::sj:
            return singleLeg ? selectedSjSlMetrics : selectedSjMetrics;
        case JumpType::dj:
            return singleLeg ? selectedDjSlMetrics : selectedDjMetrics;
        case JumpType::cmrj:
            break;
    }
    // Cleared on each call, so keys written through an earlier reference do not show up again. The
    // scratch list is not part of lists() and so stays out of JSON, equality and the hash.
    cmrjScratch_.clear();
    return cmrjScratch_;
}

void SelectedJumpMetrics::clear() {
    for (MetricKeyList* list : lists())
        list->clear();
}

// Equal objects give equal hashes, as the order of lists and keys is fixed. List boundaries are
// not mixed in: the same key in a different list gives the same hash, so a match still needs
// operator==.
std::size_t SelectedJumpMetrics::hash() const {
    std::size_t combined = 0;
    for (const MetricKeyList* list : lists()) {
        for (const std::string& key : *list) {
            combined = combined * 31 + std::hash<std::string>{}(key);
        }
    }
    return combined;
}

SelectedIsometricMetrics SelectedIsometricMetrics::fromJson(const nlohmann::json& json) {
    return SelectedIsometricMetrics(readKeyList(json, "selectedIsometricMetrics"));
}

nlohmann::ordered_json SelectedIsometricMetrics::toJson() const {
    // The inner braces form a key and value pair, which the JSON library turns into an object with
    // one member.
    return {{"selectedIsometricMetrics", selectedIsometricMetrics}};
}

std::string SelectedIsometricMetrics::toString() const {
    return toJson().dump();
}

}  // namespace vg
