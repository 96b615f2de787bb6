#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

namespace vg {

// Phase or annotation keys chosen in a graph picker.
using PickerKeySet = std::set<std::string>;

// What the single-jump graphs of one jump type draw: the phase bands and the event annotations,
// each shown or hidden, and the phases and annotations the user picked. An absent set means
// the user never picked: the graph then uses its own default selection. An immutable value.
class JumpTypePickerPreferences {
  public:
    JumpTypePickerPreferences() = default;
    JumpTypePickerPreferences(bool showPhases, bool showAnnotations,
                              std::optional<PickerKeySet> enabledPhases = std::nullopt,
                              std::optional<PickerKeySet> enabledAnnotations = std::nullopt);

    bool showPhases() const { return showPhases_; }
    bool showAnnotations() const { return showAnnotations_; }
    const std::optional<PickerKeySet>& enabledPhases() const { return enabledPhases_; }
    const std::optional<PickerKeySet>& enabledAnnotations() const { return enabledAnnotations_; }

    // Fields to replace in copyWith; absent members keep their value.
    struct Changes {
        std::optional<bool> showPhases{};
        std::optional<bool> showAnnotations{};
        std::optional<PickerKeySet> enabledPhases{};
        std::optional<PickerKeySet> enabledAnnotations{};
    };
    JumpTypePickerPreferences copyWith(const Changes& changes) const;

    // "showPhases" and "showAnnotations" always; the sets only when they are present.
    nlohmann::ordered_json toJson() const;
    // Missing or null flags read as true; a set member that is an array becomes the set of
    // its texts (other elements are dropped), anything else leaves the set absent. Throws
    // TypeError for a flag that is not a boolean.
    static JumpTypePickerPreferences fromJson(const nlohmann::ordered_json& json);

    friend bool operator==(const JumpTypePickerPreferences&,
                           const JumpTypePickerPreferences&) = default;

  private:
    bool showPhases_ = true;
    bool showAnnotations_ = true;
    std::optional<PickerKeySet> enabledPhases_;
    std::optional<PickerKeySet> enabledAnnotations_;
};

}  // namespace vg
