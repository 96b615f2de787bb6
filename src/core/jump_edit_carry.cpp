#include "core/jump_edit_carry.h"

#include <cstdint>
#include <map>

namespace vg {

void carryOverJumpEdits(const std::vector<std::shared_ptr<SingleJumpResult>>& previous,
                        const std::vector<std::shared_ptr<SingleJumpResult>>& fresh) {
    std::map<std::int64_t, const SingleJumpResult*> byIndex;
    for (const auto& jump : previous)
        if (jump && jump->detectedJumpIndex)
            byIndex.emplace(*jump->detectedJumpIndex, jump.get());
    for (const auto& jump : fresh) {
        if (!jump || !jump->detectedJumpIndex)
            continue;
        const auto found = byIndex.find(*jump->detectedJumpIndex);
        if (found == byIndex.end())
            continue;
        const SingleJumpResult& old = *found->second;
        jump->isArchived = old.isArchived;
        jump->tags = old.tags;
        jump->withArmswing = old.withArmswing;
        jump->comment = old.comment;
        if (old.plotAnnotations.legStanceMetric.valueString)
            jump->plotAnnotations.setStanceValueString(
                *old.plotAnnotations.legStanceMetric.valueString);
    }
}

}  // namespace vg
