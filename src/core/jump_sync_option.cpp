/*
 * Finds the time of a chosen sync event on one jump's plot, and converts the choice to and from
 * its name. Both conversions use one table, so the two directions cannot drift apart. The times
 * come from the annotations' relative getters and so count from plotStartTime.
 */
#include "core/jump_sync_option.h"

#include <cmath>

#include "core/enum_texts.h"
#include "core/jump_plot_annotations.h"

namespace vg {
namespace {

constexpr auto kJumpSyncOptionNames = enumTexts<JumpSyncOption>({
    {JumpSyncOption::jumpStart, "jumpStart"},
    {JumpSyncOption::takeoff, "takeoff"},
    {JumpSyncOption::peakForce, "peakForce"},
    {JumpSyncOption::landing, "landing"},
});
static_assert(kJumpSyncOptionNames.coversEnumerators());

}  // namespace

std::string name(JumpSyncOption option) {
    return kJumpSyncOptionNames.string(option);
}

std::optional<JumpSyncOption> jumpSyncOptionFromName(std::string_view text) {
    return kJumpSyncOptionNames.find(text);
}

std::optional<double> getTimeForJump(JumpSyncOption option,
                                     const JumpPlotAnnotations& annotations) {
    std::optional<double> time;
    switch (option) {
        case JumpSyncOption::jumpStart:
            time = annotations.jumpStartTime();
            break;
        case JumpSyncOption::takeoff:
            time = annotations.takeoffTime();
            break;
        case JumpSyncOption::peakForce:
            time = annotations.relativeTime("peak_force_time");
            break;
        case JumpSyncOption::landing:
            time = annotations.relativeTime("landing_time");
            break;
    }
    // relativeTime already drops event times that are not finite, but its subtraction can still
    // give such a result, for example when plotStartTime is NaN.
    if (time && !std::isfinite(*time))
        return std::nullopt;
    return time;
}

}  // namespace vg
