#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/jump_edit_carry.h"
#include "core/single_jump_result.h"

namespace vg {

// One analysed window of the growing recording: its first and last sample time (s) and the
// jumps found in it.
struct WindowResult {
    double startTime = 0;
    double endTime = 0;
    std::vector<std::shared_ptr<SingleJumpResult>> jumps;

    double centre() const { return (startTime + endTime) / 2; }
};

// The detections of one jump across windows, built afresh at every grouping.
struct JumpGroup {
    double firstTakeoffTime = 0;
    std::vector<std::pair<std::shared_ptr<SingleJumpResult>, const WindowResult*>> entries;
};

// Turns the overlapping windows' detections into one list of jumps. Windows overlap by 5 s,
// so a jump is seen in up to six of them; only a jump seen at least twice is believed, and
// of its detections the one nearest the middle of its window is taken, where the analysis
// sees most of the jump's surroundings.
class JumpWindowGrouping {
  public:
    // Takeoffs at most this far apart (s) are one jump.
    static constexpr double takeoffTolerance = sameJumpTakeoffTolerance;
    static constexpr std::size_t confidentDetections = 2;

    // The takeoff time of a jump on the recording's time axis; none when it has none.
    static std::optional<double> takeoffTime(const SingleJumpResult& jump);

    // Groups every jump of the windows, in window order and, within a window, in jump order,
    // into the first group whose first takeoff lies within takeoffTolerance of its own (a
    // missing takeoff matches nothing); keeps the groups with at least two detections.
    static std::vector<JumpGroup> getConfidentJumps(const std::vector<WindowResult>& windows);
    // Per group, the detection whose takeoff lies strictly nearest its window's centre; ties
    // keep the earlier one.
    static std::vector<std::shared_ptr<SingleJumpResult>> selectBestJumpsFromGroups(
        const std::vector<JumpGroup>& groups);
    // Both, sorted by takeoff time ascending.
    static std::vector<std::shared_ptr<SingleJumpResult>> confidentJumps(
        const std::vector<WindowResult>& windows);
};

}  // namespace vg
