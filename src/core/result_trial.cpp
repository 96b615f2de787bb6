/*
 * Checks a result's cloud path before handing it out and adds the optional comment and tags to the
 * JSON a result is stored as.
 */
#include "core/result_trial.h"

#include <algorithm>

#include "core/errors.h"

namespace vg {

const std::string& ResultTrial::firebasePath() const {
    if (firebasePath_.empty()) {
        throw StateError(
            "Firebase path not set for this trial. This should have been set when the trial "
            "was created or loaded from Firebase.");
    }
    // Six slashes make seven parts. Empty parts count too, so this checks the depth only.
    const auto parts = std::ranges::count(firebasePath_, '/') + 1;
    if (parts < 7)
        throw StateError("Firebase path is not in the expected format: " + firebasePath_);
    return firebasePath_;
}

void ResultTrial::writeCommentAndTags(nlohmann::ordered_json& json) const {
    if (comment && !comment->empty())
        json["comment"] = *comment;
    if (!tags.empty())
        json["tags"] = tags;
}

}  // namespace vg
