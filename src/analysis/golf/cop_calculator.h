#pragma once

#include <optional>
#include <span>
#include <vector>

#include "analysis/golf/golf_series.h"
#include "analysis/golf/sample_index.h"
#include "analysis/golf/swing_metrics_calculator.h"

namespace vg {

// The centre of pressure over one swing window, mm. Plate 1 is the left foot, plate 2 the
// right one; the combined position weights the two plates' positions (each in its own plate's
// frame) by their forces, and is (0, 0) where a position is missing or the plates carry no
// load.
struct CopSwingData {
    bool hasCopData = false;
    GolfOptionalSeries leftCopX;
    GolfOptionalSeries leftCopY;
    GolfOptionalSeries rightCopX;
    GolfOptionalSeries rightCopY;
    std::vector<double> combinedCopX;
    std::vector<double> combinedCopY;
};

// The twelve centre-of-pressure metrics of a swing: positions, lengths and ranges in mm, the
// sway area in mm², the peak velocity in mm/s.
struct CopSwingMetrics {
    double copBackswingX = 0;
    double copBackswingY = 0;
    double copTransitionX = 0;
    double copTransitionY = 0;
    double copImpactX = 0;
    double copImpactY = 0;
    double copPathLength = 0;
    double copSwayArea = 0;
    double copPeakVelocity = 0;
    double copLateralSwayRange = 0;
    double copAnteroposteriorSwayRange = 0;
    double copShiftMagnitude = 0;
};

class CopCalculator {
  public:
    explicit CopCalculator(double sampleRate) : sampleRate_(sampleRate) {}

    // The window's part of the recording's centre-of-pressure series with the combined
    // position per sample; only "no data" when the recording has no positions. Throws
    // ArgumentError when a series does not reach the window's last sample.
    CopSwingData extractCopDataForSwing(const golf::SwingWindow& window,
                                        const std::optional<GolfCopSeries>& recordingCop,
                                        std::span<const double> windowPlate1Force,
                                        std::span<const double> windowPlate2Force) const;

    // The metrics of the combined path; absent without centre-of-pressure data.
    std::optional<CopSwingMetrics> calculateCopMetrics(const SwingEvents& events,
                                                       const CopSwingData& copData) const;

    // The area of the ellipse that holds 95 % of the points (chi-square 5.991, two degrees of
    // freedom), mm²; 0 for fewer than 3 points. Rounding on nearly collinear paths can push
    // the smaller eigenvalue a hair below zero; the area is 0 then, never NaN.
    static double calculate95PercentEllipseArea(std::span<const double> x,
                                                std::span<const double> y);

  private:
    double sampleRate_;
};

}  // namespace vg
