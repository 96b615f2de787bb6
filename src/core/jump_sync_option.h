#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vg {

class JumpPlotAnnotations;

// The event at which the jump comparison lays the two force curves over each other.
enum class JumpSyncOption { jumpStart, takeoff, peakForce, landing };

// The member name ("jumpStart", "takeoff", "peakForce", "landing"), the stored form.
std::string name(JumpSyncOption option);
// The option whose member name is exactly `text`.
std::optional<JumpSyncOption> jumpSyncOptionFromName(std::string_view text);

// The time of the option's event in a jump's plot, in seconds from the plot start; none when
// the annotation has no finite value.
std::optional<double> getTimeForJump(JumpSyncOption option, const JumpPlotAnnotations& annotations);

}  // namespace vg
