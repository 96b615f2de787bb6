/*
 * Ties the edits made to a jump to its takeoff moment in the recording. remember and list hand
 * edits_ the same place and value functions, so that listed and fresh jumps are described alike.
 */
#include "core/jump_edit_carry.h"

#include <cmath>

namespace vg {

namespace {

std::optional<PlaceInRecording> takeoffPlace(const std::shared_ptr<SingleJumpResult>& jump) {
    if (!jump)
        return std::nullopt;
    const std::optional<double> takeoff = takeoffInRecording(*jump);
    if (!takeoff)
        return std::nullopt;
    // Spans of this width overlap exactly when their takeoffs lie within the tolerance.
    constexpr double half = sameJumpTakeoffTolerance / 2;
    return PlaceInRecording{*takeoff - half, *takeoff + half};
}

auto jumpValuesOf(const std::shared_ptr<SingleJumpResult>& jump) {
    // The tuple order must match the std::tie in list, which assigns these values back by
    // position.
    return std::tuple_cat(
        resultValuesOf(*jump),
        std::tuple(jump->withArmswing, jump->plotAnnotations.legStanceMetric.valueString));
}

}  // namespace

std::optional<double> takeoffInRecording(const SingleJumpResult& jump) {
    const PlotAnnotation* takeoff = jump.plotAnnotations.annotation("takeoff_time");
    // A NaN or infinite time cannot be placed, so it counts as no takeoff.
    if (takeoff == nullptr || !takeoff->time || !std::isfinite(*takeoff->time))
        return std::nullopt;
    return takeoff->time;
}

void JumpEdits::remember(const Jumps& listed) {
    edits_.remember(listed, takeoffPlace, jumpValuesOf);
}

ResultPairs JumpEdits::list(std::uint64_t recording, const Jumps& fresh) {
    return edits_.list(recording, fresh, takeoffPlace, jumpValuesOf,
                       [](const std::shared_ptr<SingleJumpResult>& jump, const auto& values) {
                           // Writes into the shared jump itself, so other holders of the pointer
                           // see the change.
                           std::tie(jump->isArchived, jump->tags, jump->comment, jump->withArmswing,
                                    jump->plotAnnotations.legStanceMetric.valueString) = values;
                       });
}

}  // namespace vg
