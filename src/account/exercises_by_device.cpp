/*
 * Holds one exercise list per device kind in a small vector of pairs, which the constructor fills
 * in the order of kinds and the methods search from the front; no method adds or removes a pair
 * afterwards.
 */
#include "account/exercises_by_device.h"

namespace vg {

ExercisesByDevice::ExercisesByDevice() {
    for (const DeviceType kind : kinds)
        entries_.emplace_back(kind, std::vector<Exercise>{});
}

std::vector<Exercise> ExercisesByDevice::forDevice(DeviceType kind) const {
    for (const auto& [entryKind, exercises] : entries_) {
        if (entryKind == kind)
            return exercises;
    }
    return {};
}

void ExercisesByDevice::addExercise(DeviceType kind, Exercise exercise) {
    for (auto& [entryKind, exercises] : entries_) {
        if (entryKind == kind) {
            exercises.push_back(std::move(exercise));
            return;
        }
    }
}

void ExercisesByDevice::clearAll() {
    for (auto& entry : entries_)
        entry.second.clear();
}

}  // namespace vg
