#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/signal/data_frame.h"
#include "analysis/vertical_jump/trial.h"
#include "core/peak_pair.h"

// Splitting a recording of vertical jumps into trials, one per jump. A jump shows in the total
// force as two peaks, the push-off and the landing, around a stretch of near-zero force.
namespace vg {

// A push-off and landing peak accepted as one jump, on the recording's clock.
struct DetectedPeakPair {
    double startTime = 0;       // s, the first peak
    double endTime = 0;         // s, the second peak
    double startWindow = 0;     // s, startTime − 3
    double endWindow = 0;       // s, endTime + 1
    double usedPeakHeight = 0;  // N, the threshold at which the pair was accepted

    // {"start_time", "end_time", "start_window", "end_window", "used_peak_height"}.
    nlohmann::ordered_json toJson() const;
    PeakPair toPeakPair() const;
};

// The peak pairs of the jumps in `frame`, in time order; absent when there is no jump.
// Starts from `minPeakHeight` when given, else from 40 % of the larger of the plates' mean
// ten highest forces (absent when those two means add up to less than 300 N), and lowers the
// threshold by 10 % at a time until a consistent set of pairs appears or it falls below 50 N.
// A pair counts when 0.1 to 0.903 s worth of samples between its peaks are at most 10 N; when
// at least 30 % of those pairs are more than 1.25 s apart the threshold is lowered again,
// otherwise those long pairs are left out.
std::optional<std::vector<DetectedPeakPair>> detectPeaks(const DataFrame& frame,
                                                         std::optional<double> minPeakHeight,
                                                         double fs);

// One trial per detected pair, in time order; absent (never empty) when there is no jump.
std::optional<std::vector<Trial>> createTrialList(const DataFrame& frame,
                                                  std::optional<double> minPeakHeight, double fs);

// The trial of one pair: its rows, the push-off peak time and the landing peak, the largest
// positive total force from 60 % of the way between the peaks to the end of the window (the
// first on ties; the second peak's time when no force there is positive).
Trial createTrial(const DataFrame& frame, const PeakPair& pair);

// The rows with startWindow ≤ time ≤ endWindow: time, total force, plate 1 and, when the
// source has a plate-2 column that is not empty, plate 2; no derived columns.
DataFrame filterDataForPeak(const DataFrame& frame, const PeakPair& pair);

}  // namespace vg
