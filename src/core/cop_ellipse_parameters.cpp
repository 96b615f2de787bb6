/*
 * Writes an ellipse as JSON and text and hashes it in step with the header's equality, over the
 * same five numbers.
 */
#include "core/cop_ellipse_parameters.h"

#include "core/number_format.h"

namespace vg {
namespace {

// Equal doubles hash alike, +0 and −0 included.
std::size_t hashOf(double value) {
    // +0 and −0 compare equal but differ in their bits, so both are replaced by +0 before hashing.
    return std::hash<double>{}(value == 0.0 ? 0.0 : value);
}

// The shifts of the running seed make the result depend on order, so swapping the two semi-axes
// normally changes the hash.
void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

nlohmann::ordered_json CopEllipseParameters::toJson() const {
    return {
        {"center_x", center_.dx()},          {"center_y", center_.dy()},
        {"semi_major_axis", semiMajorAxis_}, {"semi_minor_axis", semiMinorAxis_},
        {"rotation_angle", rotationAngle_},
    };
}

std::string CopEllipseParameters::toString() const {
    return "CopEllipseParameters(center: " + center_.toString() +
           ", major: " + formatShortest(semiMajorAxis_) +
           ", minor: " + formatShortest(semiMinorAxis_) +
           ", angle: " + formatShortest(rotationAngle_) + ")";
}

std::size_t CopEllipseParameters::hash() const {
    std::size_t seed = hashOf(center_.dx());
    combine(seed, hashOf(center_.dy()));
    combine(seed, hashOf(semiMajorAxis_));
    combine(seed, hashOf(semiMinorAxis_));
    combine(seed, hashOf(rotationAngle_));
    return seed;
}

}  // namespace vg
