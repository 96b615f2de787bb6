#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <array>
#include <optional>
#include <vector>

#include "core/offset_orv.h"

class QPainter;

namespace vg {

// Drawing operations for one force plate seen from above, in plate millimetres scaled to
// pixels. The plate is 350 × 500 mm; x grows to the right and y downwards; the load cells sit
// at (30, 40), (320, 40), (320, 460) and (30, 460). Every operation takes the plate's pixel
// width and scales by width / 350.
class CopPlateDrawing {
  public:
    static constexpr double plateWidthMm = 350.0;
    static constexpr double plateHeightMm = 500.0;
    static constexpr double plateGapMm = 30.0;
    static constexpr double cornerRadiusMm = 30.0;
    static constexpr double loadCellLeftMm = 30.0;
    static constexpr double loadCellRightMm = 320.0;
    static constexpr double loadCellTopMm = 40.0;
    static constexpr double loadCellBottomMm = 460.0;
    static constexpr double screwRadiusMm = 12.405;
    static constexpr double screwHexagonRadiusMm = 4.0;
    static constexpr double logoWidthMm = 105.0;
    static constexpr double logoBottomMarginMm = 30.0;
    static constexpr double markerRadiusPx = 4.0;
    // Where the eight screw heads of the top plate sit.
    static const std::array<QPointF, 8>& screwPositionsMm();

    // The pixel at which a plate point is drawn: clamped to the load-cell rectangle (a point
    // outside it sticks to its edge), scaled and moved by the plate's x offset.
    static QPointF mapPoint(OffsetOrv point, double plateWidth, double plateXOffset);

    // Outline, grid, screw heads (clipped to the outline) and, when given, the logo.
    static void drawPlateWithGrid(QPainter& canvas, QColor gridColor, const QImage* logo,
                                  QColor outlineColor, QPointF plateOrigin, double plateHeight,
                                  double plateWidth, double scale);
    static void drawScrew(QPainter& canvas, QPointF centre, double scale);
    // The logo tinted white at a third of full strength, 105 mm wide, centred, its bottom
    // 30 mm above the plate's bottom edge.
    static void drawLogo(QPainter& canvas, QPointF plateOrigin, const QImage& logo,
                         double plateWidth, double plateHeight);
    static void drawCurrentCOPMarker(QPainter& canvas, OffsetOrv point, QColor paint,
                                     double plateWidth, double plateXOffset);
    // One path through the points in their order; nothing for an empty list.
    static void drawCOPTraceFromTimeSeries(QPainter& canvas, QColor colour,
                                           const std::vector<OffsetOrv>& points, double plateWidth,
                                           double plateXOffset);
    // The darkened, hatched face of a plate that takes no part in the test.
    static void drawDisabledOverlay(QPainter& canvas, QPointF plateOrigin, double plateWidth,
                                    double plateHeight);
    // A 95 % ellipse given in plate millimetres; its centre is not clamped.
    static void drawEllipse(QPainter& canvas, QColor colour, OffsetOrv centreMm,
                            double semiMajorAxisMm, double semiMinorAxisMm, double rotationAngle,
                            double plateWidth, double plateXOffset);
};

}  // namespace vg
