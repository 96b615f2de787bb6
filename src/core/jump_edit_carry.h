#pragma once

#include <memory>
#include <vector>

#include "core/result_edit_carry.h"
#include "core/single_jump_result.h"

namespace vg {

// Copies what the user changed by hand on the jumps of an analysis (discarded flag, tags, arm
// swing, leg stance text, comment) onto the jumps of a new analysis of the same recording,
// matching jumps by their "detected_jump_index" (see carryOverEditsByPlace). Every new
// analysis of the recording (View results again, a jump-type override) replaces every record;
// without this, discarded jumps would come back and be saved, and tags would be lost. A new
// jump without a match (or without an index) keeps the analysis's values; an old jump the new
// analysis no longer finds is dropped with its edits. Gives the pairs of positions.
ResultPairs carryOverJumpEdits(const std::vector<std::shared_ptr<SingleJumpResult>>& previous,
                               const std::vector<std::shared_ptr<SingleJumpResult>>& fresh);

}  // namespace vg
