#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

// Smooth movement profiles for bodies on the plates.
namespace vg::recgen::motion {

// Minimum-jerk progress from 0 to 1 over s ∈ [0, 1] (clamped outside): the path of a relaxed
// human movement, with zero velocity and acceleration at both ends.
inline double minimumJerk(double s) {
    s = std::clamp(s, 0.0, 1.0);
    return s * s * s * (10 - 15 * s + 6 * s * s);
}

// Second derivative of `minimumJerk` with respect to s (0 outside [0, 1]).
inline double minimumJerkAcceleration(double s) {
    if (s <= 0 || s >= 1)
        return 0;
    return 60 * s - 180 * s * s + 120 * s * s * s;
}

// Quadratic ease-out from 0 to 1: fast at first, arriving with zero slope.
inline double easeOut(double s) {
    s = std::clamp(s, 0.0, 1.0);
    return 1 - (1 - s) * (1 - s);
}

// A raised-cosine bump of height 1 centred at `centre`, zero beyond ± `halfWidth`; its integral
// over time is `halfWidth`.
inline double bump(double t, double centre, double halfWidth) {
    const double x = (t - centre) / halfWidth;
    if (x <= -1 || x >= 1)
        return 0;
    return 0.5 * (1 + std::cos(std::numbers::pi * x));
}

}  // namespace vg::recgen::motion
