#include "core/jump_edit_carry.h"

#include "core/result_edit_carry.h"

namespace vg {

ResultPairs carryOverJumpEdits(const std::vector<std::shared_ptr<SingleJumpResult>>& previous,
                               const std::vector<std::shared_ptr<SingleJumpResult>>& fresh) {
    return carryOverEditsByPlace(
        previous, fresh,
        [](const std::shared_ptr<SingleJumpResult>& jump) -> std::optional<PlaceInRecording> {
            if (!jump || !jump->detectedJumpIndex)
                return std::nullopt;
            const auto index = static_cast<double>(*jump->detectedJumpIndex);
            return PlaceInRecording{index, index};
        },
        [](const std::shared_ptr<SingleJumpResult>& from,
           const std::shared_ptr<SingleJumpResult>& to) {
            carryOverResultEdits(*from, *to);
            to->withArmswing = from->withArmswing;
            if (from->plotAnnotations.legStanceMetric.valueString)
                to->plotAnnotations.setStanceValueString(
                    *from->plotAnnotations.legStanceMetric.valueString);
        });
}

}  // namespace vg
