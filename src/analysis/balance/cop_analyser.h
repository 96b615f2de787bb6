#pragma once

#include <span>
#include <vector>

#include "core/cop_metric_table.h"
#include "core/force_sample.h"
#include "core/offset_orv.h"
#include "core/shared_enums.h"

namespace vg {

// The balance measures of a quiet-stance recording on one or two plates (plate 1 is the
// left plate): per loaded plate the mean velocity of its centre of pressure, its path length
// and the area of its 95 % ellipse, and with both plates loaded the symmetry indices and the
// means of both sides. Pure: nothing is kept between calls.
class CopAnalyser {
  public:
    // A plate carrying more than this (kg, in any sample) takes part in the test.
    static constexpr double kActiveLoadKilograms = 10;
    // The shortest recording analysed, in seconds of samples.
    static constexpr double kMinimumDurationSeconds = 2.5;

    // The filled table of the recording at `sampleRate` Hz. Throws ArgumentError "Not enough
    // samples for COP analysis - need at least 2.5 seconds" for fewer than
    // ceil(2.5 × sample rate) samples (or a sample rate that is not a number), and "No force
    // detected on either plate - cannot analyze COP" when neither plate is loaded. The live
    // views that need an awaitable call wrap this one; it does all its work at once.
    static CopMetricTable analyzeCopData(std::span<const ForceSample> samples, double sampleRate);

    // The steps of the analysis, for the live views and tests.
    static void ensureMinimumDataDuration(std::span<const ForceSample> samples, double sampleRate);
    // The plate's position of every sample that has one, in recording order.
    static std::vector<OffsetOrv> extractLeftPlateCOP(std::span<const ForceSample> samples);
    static std::vector<OffsetOrv> extractRightPlateCOP(std::span<const ForceSample> samples);
    static bool isPlateActive(std::span<const ForceSample> samples, bool leftPlate);
    // Throws ArgumentError (the stance message) when neither plate is active.
    static Stance determineStance(bool leftActive, bool rightActive);
    // Path length over the time between the first and last position; 0 for fewer than two
    // positions or a duration that is not positive.
    static double calculateMeanVelocity(std::span<const OffsetOrv> positions, double sampleRate);
    // Sum of the distances between consecutive positions.
    static double calculateTotalDistance(std::span<const OffsetOrv> positions);
    // π × sqrt(5.991 λ1) × sqrt(5.991 λ2); 0 for fewer than 3 positions.
    static double calculate95PercentEllipseArea(std::span<const OffsetOrv> positions);
    // (left − right) / (left + right) × 100 for each measure whose sides are both set and
    // sum to more than 0.
    static void calculateSymmetryIndices(CopMetricTable& table);
};

}  // namespace vg
