/*
 * Merges the detections of the same jump in several analysis windows into one jump each.
 * Detections are grouped by takeoff time, groups with too few are dropped, and each remaining
 * group is represented by the detection nearest its window's centre. confidentJumps() runs these
 * steps and sorts the outcome by takeoff. Groups point into the caller's window list, which must
 * stay alive and unchanged while they are used.
 */
#include "live/jump_window_grouping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vg {

namespace {

// NaN for a jump without a takeoff, so that every comparison with it fails.
double takeoffOrNaN(const SingleJumpResult& jump) {
    return JumpWindowGrouping::takeoffTime(jump).value_or(std::numeric_limits<double>::quiet_NaN());
}

}  // namespace

std::optional<double> JumpWindowGrouping::takeoffTime(const SingleJumpResult& jump) {
    return takeoffInRecording(jump);
}

std::vector<JumpGroup> JumpWindowGrouping::getConfidentJumps(
    const std::vector<WindowResult>& windows) {
    std::vector<JumpGroup> groups;
    for (const WindowResult& window : windows) {
        for (const auto& jump : window.jumps) {
            const double takeoff = takeoffOrNaN(*jump);
            // The comparison is with the group's first takeoff, which never moves, so a chain of
            // small shifts cannot stretch a group. A jump without a takeoff matches nothing and
            // starts a group of its own.
            auto group = std::ranges::find_if(groups, [takeoff](const JumpGroup& g) {
                return std::abs(g.firstTakeoffTime - takeoff) <= takeoffTolerance;
            });
            if (group == groups.end()) {
                groups.push_back(JumpGroup{takeoff, {}});
                group = std::prev(groups.end());
            }
            group->entries.emplace_back(jump, &window);
        }
    }
    std::erase_if(groups,
                  [](const JumpGroup& g) { return g.entries.size() < confidentDetections; });
    return groups;
}

std::vector<std::shared_ptr<SingleJumpResult>> JumpWindowGrouping::selectBestJumpsFromGroups(
    const std::vector<JumpGroup>& groups) {
    std::vector<std::shared_ptr<SingleJumpResult>> best;
    best.reserve(groups.size());
    for (const JumpGroup& group : groups) {
        const auto distance = [](const auto& entry) {
            return std::abs(takeoffOrNaN(*entry.first) - entry.second->centre());
        };
        // Needs a non-empty group, which getConfidentJumps() ensures by adding an entry to each
        // group it creates.
        const auto* chosen = &group.entries.front();
        for (const auto& entry : group.entries) {
            // For takeoffs at 5.0 s in windows centred on 3.5 and 5.5, the distances are 1.5 and
            // 0.5, so the second is chosen. On a tie the earlier entry stays.
            if (distance(entry) < distance(*chosen))
                chosen = &entry;
        }
        best.push_back(chosen->first);
    }
    return best;
}

std::vector<std::shared_ptr<SingleJumpResult>> JumpWindowGrouping::confidentJumps(
    const std::vector<WindowResult>& windows) {
    auto jumps = selectBestJumpsFromGroups(getConfidentJumps(windows));
    // Every kept jump has a takeoff (a missing one never joins a group); the infinity only
    // keeps the order strict should that change.
    static constexpr double never = std::numeric_limits<double>::infinity();
    // Groups come in order of first detection, which need not be the order of takeoff; equal
    // takeoffs keep that order.
    std::ranges::stable_sort(jumps, [](const auto& a, const auto& b) {
        return takeoffTime(*a).value_or(never) < takeoffTime(*b).value_or(never);
    });
    return jumps;
}

}  // namespace vg
