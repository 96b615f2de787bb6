#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vg {

// The event at which the jump comparison lays the two force curves over each other.
enum class JumpSyncOption { jumpStart, takeoff, peakForce, landing };

// The member name ("jumpStart", "takeoff", "peakForce", "landing"), the stored form.
std::string name(JumpSyncOption option);
// The option whose member name is exactly `text`.
std::optional<JumpSyncOption> jumpSyncOptionFromName(std::string_view text);

}  // namespace vg
