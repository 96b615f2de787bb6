#pragma once

#include <optional>
#include <span>

#include "core/cop_ellipse_parameters.h"
#include "core/offset_orv.h"

namespace vg {

// The spread of a set of positions: means, sample variances and covariance (divisor
// count − 1), and the two eigenvalues of the covariance matrix, largest first. Round-off can
// push the smaller eigenvalue (and the discriminant) of a nearly collinear or nearly circular
// set a hair below zero; both are clamped at 0 so that areas and axes stay real numbers.
struct PositionSpread {
    double meanX = 0;
    double meanY = 0;
    double varX = 0;
    double varY = 0;
    double cov = 0;
    double lambda1 = 0;
    double lambda2 = 0;

    // Needs at least two positions (the sample variance divides by count − 1).
    static PositionSpread of(std::span<const OffsetOrv> positions);
};

// The 95 % confidence ellipse of a plate's centre-of-pressure positions, for drawing.
class CopEllipseCalculator {
  public:
    // The chi-square value of 95 % with two degrees of freedom.
    static constexpr double kChiSquare95 = 5.991;

    // Absent for fewer than 3 positions. Centre: the mean position; semi-axes
    // sqrt(5.991 λ1) and sqrt(5.991 λ2); rotation: the angle of the major axis against the
    // x axis, ½ atan2(2 cov, var x − var y), and 0 for a circle (cov = 0, var x = var y).
    static std::optional<CopEllipseParameters> calculateEllipseParameters(
        std::span<const OffsetOrv> positions);
};

}  // namespace vg
