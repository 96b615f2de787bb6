#pragma once

#include <QColor>

class QPainter;

namespace vg {

// The bolt pattern of a force plate's top, for the plate pictures of the take-position dialog:
// four outer and four inner bolts in plate units of a 350 × 500 plate scaled to the picture,
// and on a full-size picture a dashed rectangle through the inner bolts. Green on a plate in
// use, faint white otherwise.
class PlateBoltsPainter {
  public:
    static constexpr QRgb activeColor = 0xFF8AF28E;

    PlateBoltsPainter(double width, double height, bool active, bool mini)
        : width_(width), height_(height), active_(active), mini_(mini) {}

    double outerRadius() const { return mini_ ? 2.0 : 3.5; }
    void paint(QPainter& painter) const;

  private:
    double width_;
    double height_;
    bool active_;
    bool mini_;
};

}  // namespace vg
