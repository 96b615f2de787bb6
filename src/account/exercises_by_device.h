#pragma once

#include <utility>
#include <vector>

#include "core/device_type.h"
#include "core/organisation_records.h"

namespace vg {

// The organisation's exercises per device kind: exactly the four kinds groin, nordic, cable
// and plate, in this order, each with its list (empty until filled). Kinds without an entry
// (the hub, foreign devices) have no exercises.
class ExercisesByDevice {
  public:
    static constexpr DeviceType kinds[] = {DeviceType::groin, DeviceType::nordic, DeviceType::cable,
                                           DeviceType::plate};

    ExercisesByDevice();

    // The kind's list, or an empty list for a kind without an entry.
    std::vector<Exercise> forDevice(DeviceType kind) const;
    // Appends to the kind's list; an exercise of a kind without an entry is dropped.
    void addExercise(DeviceType kind, Exercise exercise);
    // Empties every list; the four entries stay.
    void clearAll();

    const std::vector<std::pair<DeviceType, std::vector<Exercise>>>& entries() const {
        return entries_;
    }

  private:
    std::vector<std::pair<DeviceType, std::vector<Exercise>>> entries_;
};

}  // namespace vg
