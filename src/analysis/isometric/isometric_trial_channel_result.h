#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace vg {

// How a summed force divides between the left side (channel 1) and the right side (channel 2)
// at one moment, with its symmetry index (left - right) / (left + right) x 100.
struct IsometricSideSplit {
    std::optional<double> left;
    std::optional<double> right;
    std::optional<double> symmetryIndex;

    // Shares of the summed force's magnitude in the proportion of the two channels' magnitudes,
    // so that left + right is the summed force; none when both channels are 0. No index yet.
    static IsometricSideSplit of(double channel1, double channel2, double summed);
    // Sets the symmetry index when both sides are present and their sum is not exactly 0.
    void addSymmetryIndex();
};

// Force, rate of force development and impulse a fixed time after the onset.
struct IsometricTimePointMetrics {
    std::optional<double> force;
    std::optional<double> rfd;
    std::optional<double> impulse;
    IsometricSideSplit sides;
};

// Everything measured on one channel of one isometric trial (channel 1, channel 2 or their
// sum). Forces in newtons, times in seconds from the start of the trial slice, RFDs in N/s,
// impulses in N·s. The basic mode fills only the onset and peak fields.
struct IsometricTrialChannelResult {
    // The time points after the onset, in seconds, and their key infixes ("50ms" ...).
    static constexpr std::array<double, 5> kTimePoints = {0.05, 0.10, 0.15, 0.20, 0.25};
    static constexpr std::array<std::string_view, 5> kTimePointNames = {"50ms", "100ms", "150ms",
                                                                        "200ms", "250ms"};

    double dtOnset = 0;
    double forceOnset = 0;
    std::optional<double> forceEndOfRise;
    std::optional<double> dtOnsetToForceEndOfRise;
    double forcePeak = 0;
    double dtOnsetToPeakForce = 0;
    std::optional<double> rfdMax;
    std::optional<double> forceAtMaxRfd;
    std::optional<double> dtOnsetToPeakRfd;
    std::array<IsometricTimePointMetrics, 5> timePoints;  // in the order of kTimePoints
    std::optional<double> impulseRfdMax;
    std::optional<double> impulseRfd;
    std::optional<double> steadinessRsmeForce;
    std::optional<double> steadinessRsmeRfd;
    std::vector<double> rfdFiltered;
    std::vector<double> forceFiltered;
    double baselineOffsetForce = 0;
    bool forceIsNegative = false;
    IsometricSideSplit peakSides;    // filled for the summed channel of two channels only
    IsometricSideSplit maxRfdSides;  // likewise

    // Every key is written, absent values as null, the two series under "data".
    nlohmann::ordered_json toJson() const;
};

}  // namespace vg
