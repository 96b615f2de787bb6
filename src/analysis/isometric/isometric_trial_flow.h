#pragma once

#include <optional>
#include <span>
#include <vector>

#include "analysis/isometric/isometric_dataset_results.h"
#include "analysis/isometric/raw_trial.h"

// The two steps of an isometric analysis, in an advanced and a basic variant: find the trials
// of a recording and cut them out smoothed, then measure every channel of every trial.
namespace vg {

// Trials of the summed force (channel 1 + channel 2), each cut out of channel 1, channel 2 and
// the total and smoothed with the Savitzky-Golay filter (window 51). An empty channel 2 counts
// as none; a non-empty one of another length than channel 1 throws ArgumentError. Logs
// "Finding trials took: <ms> ms".
std::vector<RawTrial> findRawTrials(std::span<const double> channel1,
                                    std::optional<std::span<const double>> channel2,
                                    double sampleRate, double minFrc);

// The same, smoothed with the centred moving average of half-width 0.1 s.
std::vector<RawTrial> findRawTrialsBasic(std::span<const double> channel1,
                                         std::optional<std::span<const double>> channel2,
                                         double sampleRate, double minFrc);

// The advanced measurement of channel 1, channel 2 and the total of every trial, with the
// stance of each; minFrc of the result stays unset. Throws ArgumentError("Sample rate must be at
// least 480.0 Hz") when there is a trial and the rate is lower, and the channel analysis'
// errors. Logs "Analysing trials took: <ms> ms".
IsometricDatasetResults analyseTrials(const std::vector<RawTrial>& rawTrials, double sampleRate,
                                      double minFrc);

// The same with the basic measurement, whose onset is the first sample above minFrc.
IsometricDatasetResults analyseTrialsBasic(const std::vector<RawTrial>& rawTrials,
                                           double sampleRate, double minFrc);

}  // namespace vg
