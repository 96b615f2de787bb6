#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/result_edit_carry.h"
#include "core/single_jump_result.h"

namespace vg {

// Takeoffs at most this far apart (s) are one jump: two analyses of the same recording (a
// window of the growing recording and the whole of it, or two windows) place a takeoff a few
// samples apart, and no two jumps take off within it.
inline constexpr double sameJumpTakeoffTolerance = 0.1;

// A jump's takeoff on the recording's clock (s from its first sample); none without one.
std::optional<double> takeoffInRecording(const SingleJumpResult& jump);

// The coach's edits of one recording's jumps (discarded, tags, comment, arm swing, leg
// stance; see EditsByPlace), each kept by the jump's takeoff in the recording. Every analysis
// of the recording lists its jumps here: the live jumps of the windows while it is recorded,
// the full analysis after the stop, each further one (View results again, an override). Jumps
// are found again by their takeoff, not by their numbers, which count within one window or
// one analysis: a jump an override drops and its revert brings back, and a live jump the
// coach tagged while the first full analysis ran, come back with their edits.
class JumpEdits {
  public:
    using Jumps = std::vector<std::shared_ptr<SingleJumpResult>>;

    void remember(const Jumps& listed);
    ResultPairs list(std::uint64_t recording, const Jumps& fresh);
    void clear() { edits_.clear(); }

  private:
    EditsByPlace<bool, std::vector<std::string>, std::optional<std::string>, bool,
                 std::optional<std::string>>
        edits_;
};

}  // namespace vg
