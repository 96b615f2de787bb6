#pragma once

#include <string>

namespace vg {

// An immutable 2-D offset (millimetres where used for plate positions).
class OffsetOrv {
  public:
    constexpr OffsetOrv(double dx, double dy) : dx_(dx), dy_(dy) {}

    constexpr double dx() const { return dx_; }
    constexpr double dy() const { return dy_; }

    constexpr OffsetOrv translate(double a, double b) const { return {dx_ + a, dy_ + b}; }

    friend constexpr OffsetOrv operator*(OffsetOrv o, double factor) {
        return {o.dx_ * factor, o.dy_ * factor};
    }
    friend constexpr OffsetOrv operator+(OffsetOrv a, OffsetOrv b) {
        return {a.dx_ + b.dx_, a.dy_ + b.dy_};
    }
    friend constexpr OffsetOrv operator-(OffsetOrv a, OffsetOrv b) {
        return {a.dx_ - b.dx_, a.dy_ - b.dy_};
    }
    // Numeric comparison: a NaN component is never equal.
    friend constexpr bool operator==(OffsetOrv a, OffsetOrv b) {
        return a.dx_ == b.dx_ && a.dy_ == b.dy_;
    }

    std::string toString() const;  // "OffsetOrv(1.0, 2.0)"

  private:
    double dx_;
    double dy_;
};

}  // namespace vg
