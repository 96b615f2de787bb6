#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/device_type.h"
#include "core/isometric_trial.h"
#include "core/shared_enums.h"
#include "support/isometric_test_trials.h"

namespace vg::test {

// An isometric trial made by hand: its device, stance and channels, its force series (N, at
// `sampleRate`) as the tables' filtered series, and the event and force metrics the views
// read. `advanced` gives it a "force_100ms" value; events are seconds after the start.
struct IsometricTrialShape {
    DeviceType device = DeviceType::plate;
    Stance stance = Stance::DUAL;
    bool twoChannels = true;
    bool advanced = true;
    double sampleRate = 100;
    std::vector<double> fp1{};
    std::vector<double> fp2{};  // two channels: the second series (total = fp1 + fp2)
    std::optional<double> onset{};
    std::optional<double> toPeakRfd{};
    std::optional<double> toEndOfRise{};
    std::optional<double> toPeakForce{};
    std::optional<double> peakForce{};  // of the chosen table
    std::optional<double> rfdMax{};
    std::optional<double> peakLeft{};  // of the total table, for the symmetry
    std::optional<double> peakRight{};
    std::int64_t index = 0;
};

IsometricTrial isometricTrial(const IsometricTrialShape& shape);
std::shared_ptr<IsometricTrial> sharedIsometricTrial(const IsometricTrialShape& shape);

// A rise from 100 N to a plateau: `count` samples of channel 1.
std::vector<double> isometricRise(std::size_t count, double peak, double start = 100);

}  // namespace vg::test
