#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "account/jump_type_picker_preferences.h"
#include "core/shared_enums.h"

namespace vg {

// The graph picker choices of every jump type, stored as one JSON text. CMRJ shares the
// choices of CMJ: looking up or replacing cmrj acts on the cmj entry. An immutable value:
// withType gives a new record, so a reader holding an older one keeps its values.
class PickerPreferences {
  public:
    using Entry = std::pair<JumpType, JumpTypePickerPreferences>;

    // The empty record: every jump type has the default choices.
    PickerPreferences() = default;
    explicit PickerPreferences(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    // The choices of the jump type (cmrj reads cmj), the default choices when there are none.
    JumpTypePickerPreferences forType(JumpType type) const;
    // A copy with the jump type's entry replaced (cmrj stores under cmj); a new entry goes last.
    PickerPreferences withType(JumpType type, JumpTypePickerPreferences preferences) const;

    // One member per entry, in entry order, named by the jump type ("cmj", "sj", "dj").
    std::string toJsonString() const;
    // Reads toJsonString's form. Never fails: text that is no JSON object, or an entry that
    // cannot be read, gives the empty record; members named after no jump type are skipped.
    // A "cmrj" member (older texts) is kept under cmrj as it stands, where no lookup finds it.
    static PickerPreferences fromJsonString(std::string_view text);

    const std::vector<Entry>& entries() const { return entries_; }
    bool isEmpty() const { return entries_.empty(); }

    friend bool operator==(const PickerPreferences&, const PickerPreferences&) = default;

  private:
    std::vector<Entry> entries_;
};

}  // namespace vg
