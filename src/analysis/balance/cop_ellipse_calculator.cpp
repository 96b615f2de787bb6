/*
 * Turns a set of positions into the centre, semi-axes and rotation of their 95 % ellipse.
 * PositionSpread::of reduces the positions to means, variances, covariance and eigenvalues;
 * calculateEllipseParameters then scales the eigenvalues into semi-axes and takes the rotation
 * from the variances and covariance. Nothing is kept between calls.
 */
#include "analysis/balance/cop_ellipse_calculator.h"

#include <algorithm>
#include <cmath>

namespace vg {

PositionSpread PositionSpread::of(std::span<const OffsetOrv> positions) {
    PositionSpread spread;
    const auto count = static_cast<double>(positions.size());
    if (positions.size() < 2)
        return spread;
    for (const OffsetOrv& p : positions) {
        spread.meanX += p.dx();
        spread.meanY += p.dy();
    }
    spread.meanX /= count;
    spread.meanY /= count;
    // The deviations need the finished means, hence a second pass.
    for (const OffsetOrv& p : positions) {
        const double dx = p.dx() - spread.meanX;
        const double dy = p.dy() - spread.meanY;
        spread.varX += dx * dx;
        spread.varY += dy * dy;
        spread.cov += dx * dy;
    }
    spread.varX /= count - 1;
    spread.varY /= count - 1;
    spread.cov /= count - 1;

    const double trace = spread.varX + spread.varY;
    const double determinant = spread.varX * spread.varY - spread.cov * spread.cov;
    // Eigenvalues of a symmetric 2 × 2 matrix from its trace and determinant. With varX 4, varY 1
    // and cov 0 the trace is 5, the determinant 4 and d = sqrt(25 − 16) = 3, so λ1 = 4 and λ2 = 1.
    const double d = std::sqrt(std::max(trace * trace - 4 * determinant, 0.0));
    spread.lambda1 = (trace + d) / 2;
    spread.lambda2 = std::max((trace - d) / 2, 0.0);
    return spread;
}

std::optional<CopEllipseParameters> CopEllipseCalculator::calculateEllipseParameters(
    std::span<const OffsetOrv> positions) {
    if (positions.size() < 3)
        return std::nullopt;
    const PositionSpread s = PositionSpread::of(positions);
    // The doubled-angle form gives the major axis in every case, also for sway purely along
    // y, where var x − λ2 is 0 and the single-angle form would lie along x.
    const bool circle = s.cov == 0 && s.varX == s.varY;
    // Equal variances with cov = 1 give ½ atan2(2, 0), a major axis at 45°.
    const double angle = circle ? 0.0 : 0.5 * std::atan2(2 * s.cov, s.varX - s.varY);
    return CopEllipseParameters(OffsetOrv(s.meanX, s.meanY), std::sqrt(kChiSquare95 * s.lambda1),
                                std::sqrt(kChiSquare95 * s.lambda2), angle);
}

}  // namespace vg
