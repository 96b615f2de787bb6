#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "core/offset_orv.h"

namespace vg {

// The 95 % confidence ellipse of one plate's centre-of-pressure positions: its centre and
// semi-axes in millimetres and the angle of the major axis against the x axis in radians.
// An immutable value.
class CopEllipseParameters {
  public:
    constexpr CopEllipseParameters(OffsetOrv center, double semiMajorAxis, double semiMinorAxis,
                                   double rotationAngle)
        : center_(center),
          semiMajorAxis_(semiMajorAxis),
          semiMinorAxis_(semiMinorAxis),
          rotationAngle_(rotationAngle) {}

    constexpr OffsetOrv center() const { return center_; }
    constexpr double semiMajorAxis() const { return semiMajorAxis_; }
    constexpr double semiMinorAxis() const { return semiMinorAxis_; }
    constexpr double rotationAngle() const { return rotationAngle_; }

    // {"center_x", "center_y", "semi_major_axis", "semi_minor_axis", "rotation_angle"}.
    nlohmann::ordered_json toJson() const;

    // "CopEllipseParameters(center: OffsetOrv(1.0, 2.0), major: 3.0, minor: 1.0, angle: 0.5)"
    std::string toString() const;

    // Fields compare as numbers, so an ellipse with a NaN field is not equal even to itself.
    friend constexpr bool operator==(const CopEllipseParameters& a, const CopEllipseParameters& b) {
        return a.center_ == b.center_ && a.semiMajorAxis_ == b.semiMajorAxis_ &&
               a.semiMinorAxis_ == b.semiMinorAxis_ && a.rotationAngle_ == b.rotationAngle_;
    }
    std::size_t hash() const;

  private:
    OffsetOrv center_;
    double semiMajorAxis_;
    double semiMinorAxis_;
    double rotationAngle_;
};

}  // namespace vg

template <>
struct std::hash<vg::CopEllipseParameters> {
    std::size_t operator()(const vg::CopEllipseParameters& ellipse) const { return ellipse.hash(); }
};
