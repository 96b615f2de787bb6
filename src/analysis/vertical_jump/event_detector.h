#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/signal/data_frame.h"
#include "analysis/vertical_jump/jump_result.h"
#include "analysis/vertical_jump/trial.h"

namespace vg {

// Turns jump trials into detected jumps: take-off and landing, the flight threshold and
// offset, the start of quiet standing, the lowest force before the push-off and the leg
// stance. Times are always times of the frame's rows, never interpolated.
class EventDetector {
  public:
    struct TakeoffLanding {
        std::optional<double> takeoffTime;
        std::optional<double> landingTime;
    };

    struct FlightStatistics {
        double threshold;   // N, mean + 5 standard deviations
        double zeroOffset;  // N, the mean
    };

    struct Statistics {
        double mean;
        double standardDeviation;  // population
    };

    // Highest plate forces of a stretch (0 for a missing plate or an empty stretch).
    struct PlateMaxima {
        double fp1;
        double fp2;
    };

    // One result per trial in which take-off and landing are found, in trial order. A trial
    // whose flight is too short to measure is left out; the others still give results.
    static std::vector<JumpResult> detectEvents(bool zeroCorrection, bool singlePlate,
                                                const std::vector<Trial>& trials, double fs);

    // The detected jump of one trial, or absent when no take-off and landing are found (with
    // 10 N, then with the threshold measured in that flight) or the flight is too short to
    // measure. With zero correction both the forces and the quiet-standing weights lose the
    // flight offset, so that the body weight stays comparable with the forces.
    static std::optional<JumpResult> processTrialForJumpResult(bool zeroCorrection,
                                                               bool singlePlate, const Trial& trial,
                                                               double fs);

    // Take-off: the first row from the push-off peak to the landing peak at or below the
    // threshold; landing: the last such row from the take-off on. Both absent without take-off.
    static TakeoffLanding identifyTakeoffLanding(const DataFrame& frame, double threshold,
                                                 double landingPeakTime, double peakForceTime);

    // The flight threshold and zero offset from the middle half of the flight. Throws
    // StateError "No element" when the middle half holds no sample.
    static FlightStatistics calculateFlightStatistics(const DataFrame& frame, double landingTime,
                                                      double takeoffTime);

    static std::optional<double> findTakeoffTime(const DataFrame& frame, double threshold,
                                                 double landingPeakTime, double peakForceTime);
    static std::optional<double> findLandingTime(const DataFrame& frame, double threshold,
                                                 double landingPeakTime, double takeoffTime);
    // Total forces of the middle half of the flight, in row order.
    static std::vector<double> extractFlightData(const DataFrame& frame, double landingTime,
                                                 double takeoffTime);
    // Mean and population standard deviation; throws StateError "No element" for no values.
    static Statistics calculateStatistics(std::span<const double> values);
    // "dual_leg" when both plates exceed 100 N between push-off peak and take-off,
    // "left_leg" or "right_leg" when only plate 1 or plate 2 does, else "unknown".
    static std::string determineStance(const DataFrame& frame, double peakForceTime,
                                       double takeoffTime);
    static PlateMaxima extractForceData(const DataFrame& frame, double peakForceTime,
                                        double takeoffTime);
    // The rows from the first one at or after `quietStart` to the end, with the same columns.
    static DataFrame filterTrialData(const DataFrame& frame, double quietStart);
    // Time of the lowest total force at or before the push-off peak, the first on ties; the
    // first time when no row qualifies. Throws StateError "No element" for an empty frame.
    static double findMinimumForceTime(const DataFrame& frame, double peakForceTime);
    // The rows before the last row whose time is at most `endTime` (that row excluded).
    static DataFrame onlyStillData(const DataFrame& frame, double endTime);
    // Whether a row up to `endTime` (inclusive: every row either weighing reads) has a total
    // force at or below the flight threshold, where take-off and landing count a sample as
    // flight: the plate was unloaded then.
    static bool holdsUnloadedSample(const DataFrame& frame, double endTime, double flightThreshold);
};

}  // namespace vg
