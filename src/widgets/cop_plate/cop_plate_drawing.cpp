/*
 * Paints the pieces of a force plate and its pressure data onto a painter supplied by the caller.
 * Plate lengths in millimetres become pixels through the plate's width over 350, while pen widths,
 * the marker's size and the hatching stay fixed in painter units. Markers and traces go through
 * mapPoint, which clamps them to the load-cell rectangle; ellipses are placed by their own
 * translation. A trace is first thinned to points that differ visibly and then blended through a
 * temporary layer. Nothing is remembered between calls, and each drawing operation saves and
 * restores the painter's settings.
 */
#include "widgets/cop_plate/cop_plate_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace vg {
namespace {

QColor withAlphaForPlate(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

QRectF plateRect(QPointF origin, double width, double height) {
    return {origin.x(), origin.y(), width, height};
}

// The corner radius follows the width alone, so a plate 175 pixels wide gets corners of 15 pixels.
// The plate's face and its disabled overlay share this outline and therefore match at the corners.
QPainterPath roundedPlateOutline(QPointF origin, double width, double height) {
    const double radius = CopPlateDrawing::cornerRadiusMm * width / CopPlateDrawing::plateWidthMm;
    QPainterPath path;
    path.addRoundedRect(plateRect(origin, width, height), radius, radius);
    return path;
}

// A polyline of pixel points two pixels wide, half transparent.
void drawTraceLayer(QPainter& canvas, QColor colour, const std::vector<QPointF>& points) {
    constexpr double penWidth = 2.0;
    constexpr double traceAlpha = 0.5;
    QPolygonF polyline;
    polyline.reserve(static_cast<qsizetype>(points.size()));
    for (const QPointF& point : points)
        polyline << point;
    // Includes the painter's own transform and the device's pixel ratio, so the layer below is
    // made in real device pixels and loses no sharpness on a scaled screen.
    const QTransform toDevice = canvas.deviceTransform();
    bool invertible = false;
    const QTransform fromDevice = toDevice.inverted(&invertible);
    // The bounding box covers only the points, so it is widened by the pen's width before mapping
    // and by one more pixel afterwards for antialiasing. Without this the stroke would be cut off
    // at the layer's border.
    const QRect pixels =
        toDevice.mapRect(polyline.boundingRect().adjusted(-penWidth, -penWidth, penWidth, penWidth))
            .toAlignedRect()
            .adjusted(-1, -1, 1, 1);
    // Square caps carry each separate segment one unit past its ends, which closes the gaps at the
    // corners between neighbouring segments. The colour is opaque here because the transparency is
    // applied to the finished layer.
    const QPen pen(withAlphaForPlate(colour, 1.0), penWidth, Qt::SolidLine, Qt::SquareCap,
                   Qt::BevelJoin);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setBrush(Qt::NoBrush);
    // The layer is only put back by moving it, so it needs an invertible transform that does no
    // more than shift and scale. The list must not be empty, as the branch reads its first point.
    if (points.size() == 1 || !invertible || toDevice.type() > QTransform::TxScale) {
        // One point, or a painter turned on its side (none of the app's): stroked directly.
        QPainterPath path(points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        canvas.setPen(QPen(withAlphaForPlate(colour, traceAlpha), penWidth));
        canvas.drawPath(path);
        canvas.restore();
        return;
    }
    // Stroking the whole path as one shape costs tens of milliseconds for a few thousand
    // points; its segments are drawn one by one instead, each a cheap line of its own, in the
    // full colour on a layer of their own, so that where they overlap the layer stays
    // uniform. The layer then goes onto the plate at the trace's transparency.
    QImage layer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is drawn onto the canvas.
        QPainter onLayer(&layer);
        onLayer.setRenderHint(QPainter::Antialiasing);
        // Maps to device pixels first and then shifts the box's top left corner to the layer's
        // origin: with the box starting at (120, 40), device pixel (125, 50) falls on layer pixel
        // (5, 10).
        onLayer.setTransform(toDevice * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
        onLayer.setPen(pen);
        std::vector<QLineF> segments;
        segments.reserve(points.size() - 1);
        for (std::size_t i = 1; i < points.size(); ++i)
            segments.emplace_back(points[i - 1], points[i]);
        onLayer.drawLines(segments.data(), static_cast<int>(segments.size()));
    }
    // Multiplied rather than set, so an opacity the caller has already chosen still counts: 0.8
    // becomes 0.4.
    canvas.setOpacity(canvas.opacity() * traceAlpha);
    // Undoing the device transform cancels the painter's scaling, which leaves only the shift to
    // the box's corner. Each layer pixel then lands on exactly one device pixel and is not
    // resampled.
    canvas.setWorldTransform(QTransform::fromTranslate(pixels.left(), pixels.top()) * fromDevice *
                             canvas.worldTransform());
    canvas.drawImage(QPoint(0, 0), layer);
    canvas.restore();
}

}  // namespace

// The positions mirror each other about the plate's centre lines, x = 175 and y = 250: 74 pairs
// with 276, and 124.5 with 375.5.
const std::array<QPointF, 8>& CopPlateDrawing::screwPositionsMm() {
    static const std::array<QPointF, 8> positions = {QPointF(74, 103),      QPointF(276, 103),
                                                     QPointF(74, 397),      QPointF(276, 397),
                                                     QPointF(87.15, 124.5), QPointF(262.85, 124.5),
                                                     QPointF(87.15, 375.5), QPointF(262.85, 375.5)};
    return positions;
}

// Only x takes an offset, so the plate's top edge is expected at y = 0. On a plate 175 pixels wide
// at offset 0, the point (0, 0) is clamped to (30, 40) and drawn at (15, 20).
QPointF CopPlateDrawing::mapPoint(OffsetOrv point, double plateWidth, double plateXOffset) {
    const double scale = plateWidth / plateWidthMm;
    // NaN coordinates would reach the path as NaN pixels; they are drawn at the edge instead.
    const double x = std::isnan(point.dx()) ? loadCellLeftMm : point.dx();
    // The check has to come before the clamp, because std::clamp hands NaN back unchanged.
    // Infinite values need no check, since the clamp moves them to an edge.
    const double y = std::isnan(point.dy()) ? loadCellTopMm : point.dy();
    return {plateXOffset + scale * std::clamp(x, loadCellLeftMm, loadCellRightMm),
            scale * std::clamp(y, loadCellTopMm, loadCellBottomMm)};
}

// The scale must equal the plate's width over 350. It is used for the screws alone, while the
// outline, grid and logo work from the width and height, so another value would shift the screws
// against the rest.
void CopPlateDrawing::drawPlateWithGrid(QPainter& canvas, QColor gridColor, const QImage* logo,
                                        QColor outlineColor, QPointF plateOrigin,
                                        double plateHeight, double plateWidth, double scale) {
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = roundedPlateOutline(plateOrigin, plateWidth, plateHeight);

    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(outlineColor, 1.5));
    canvas.drawPath(outline);

    canvas.setPen(QPen(gridColor, 1.0));
    for (int quarter = 1; quarter <= 3; ++quarter) {
        const double x = plateOrigin.x() + plateWidth * quarter / 4.0;
        const double y = plateOrigin.y() + plateHeight * quarter / 4.0;
        canvas.drawLine(QPointF(x, plateOrigin.y()), QPointF(x, plateOrigin.y() + plateHeight));
        canvas.drawLine(QPointF(plateOrigin.x(), y), QPointF(plateOrigin.x() + plateWidth, y));
    }

    // A save of its own lets the clip end with the screws and not reach the logo.
    canvas.save();
    canvas.setClipPath(outline);
    for (const QPointF& screw : screwPositionsMm())
        drawScrew(canvas, plateOrigin + screw * scale, scale);
    canvas.restore();

    if (logo != nullptr && !logo->isNull())
        drawLogo(canvas, plateOrigin, *logo, plateWidth, plateHeight);
    canvas.restore();
}

void CopPlateDrawing::drawScrew(QPainter& canvas, QPointF centre, double scale) {
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(withAlphaForPlate(QColor(0xFF9E9E9E), 0.4));
    // The hexagon below uses the same scale, so the screw keeps its proportions at any plate size.
    const double radius = screwRadiusMm * scale;
    canvas.drawEllipse(centre, radius, radius);

    QPolygonF hexagon;
    const double hexagonRadius = screwHexagonRadiusMm * scale;
    for (int corner = 0; corner < 6; ++corner) {
        // Corners lie 60 degrees apart starting at angle 0, so one corner points to the right.
        const double angle = corner * std::numbers::pi / 3.0;
        hexagon << centre +
                       QPointF(hexagonRadius * std::cos(angle), hexagonRadius * std::sin(angle));
    }
    canvas.setBrush(withAlphaForPlate(QColor(0xFF252F39), 0.8));
    canvas.drawPolygon(hexagon);
    canvas.restore();
}

void CopPlateDrawing::drawLogo(QPainter& canvas, QPointF plateOrigin, const QImage& logo,
                               double plateWidth, double plateHeight) {
    // The width is the divisor in the aspect ratio below, so an empty picture has to leave here.
    if (logo.isNull() || logo.width() <= 0)
        return;
    const double scale = plateWidth / plateWidthMm;
    const double width = logoWidthMm * scale;
    const double height = width * logo.height() / logo.width();
    // On a plate of 175 by 250 pixels a logo twice as wide as high becomes 52.5 by 26.25 pixels,
    // with its left edge at 61.25 and its top at 250 - 15 - 26.25 = 208.75.
    const QRectF box(plateOrigin.x() + (plateWidth - width) / 2.0,
                     plateOrigin.y() + plateHeight - logoBottomMarginMm * scale - height, width,
                     height);
    // Rounded up to whole pixels and never below one, so that even a tiny plate gives a layer that
    // can be painted on.
    const QSize layerSize(std::max(1, static_cast<int>(std::ceil(box.width()))),
                          std::max(1, static_cast<int>(std::ceil(box.height()))));
    // The picture keeps its shape and coverage; every pixel it covers becomes white at a
    // third of full strength.
    QImage layer(layerSize, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::SmoothPixmapTransform);
        layerPainter.drawImage(QRectF(QPointF(0, 0), QSizeF(layerSize)), logo);
        // SourceIn keeps the fill only where the logo has already left coverage and multiplies it
        // by that coverage, so the logo must be drawn first and transparent areas stay
        // transparent.
        layerPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        layerPainter.fillRect(layer.rect(), withAlphaForPlate(Qt::white, 0.35));
    }
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target has the layer's rounded size and not the box's, so the layer is not squeezed by a
    // fraction of a pixel.
    canvas.drawImage(QRectF(box.topLeft(), QSizeF(layerSize)), layer);
    canvas.restore();
}

void CopPlateDrawing::drawCurrentCOPMarker(QPainter& canvas, OffsetOrv point, QColor paint,
                                           double plateWidth, double plateXOffset) {
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(withAlphaForPlate(paint, 0.6));
    // The radius is in painter units and does not grow with the plate, whereas the position does.
    canvas.drawEllipse(mapPoint(point, plateWidth, plateXOffset), markerRadiusPx, markerRadiusPx);
    canvas.restore();
}

void CopPlateDrawing::drawCOPTraceFromTimeSeries(QPainter& canvas, QColor colour,
                                                 const std::vector<OffsetOrv>& points,
                                                 double plateWidth, double plateXOffset) {
    if (points.empty())
        return;
    // Minutes of standing put tens of thousands of points on a few hundred pixels: a point
    // within a device pixel of the last one drawn adds nothing visible to the stroke (two
    // pixels wide) but the cost of stroking it, so such points are left out, on the pixel
    // grid of the device the path is drawn on; the newest point is always drawn.
    const QTransform toDevice = canvas.deviceTransform();
    // The two lengths tell how many device pixels one unit along x and along y covers; the larger
    // one gives the finer step. At a pixel ratio of 2 the step is 0.5 units. The tiny floor
    // prevents a division by zero.
    const double pixelsPerUnit = std::max({std::hypot(toDevice.m11(), toDevice.m12()),
                                           std::hypot(toDevice.m21(), toDevice.m22()), 1e-9});
    const double minimumStep = 1.0 / pixelsPerUnit;
    QPointF drawn = mapPoint(points.front(), plateWidth, plateXOffset);
    std::vector<QPointF> kept{drawn};
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPointF point = mapPoint(points[i], plateWidth, plateXOffset);
        const bool last = i + 1 == points.size();
        // Measured from the last kept point and not from the previous sample, so a slow drift is
        // not lost: with a step of 1, x values 0, 0.4, 0.8 and 1.2 keep 0 and 1.2. Moving far
        // enough along one axis is sufficient.
        if (!last && std::abs(point.x() - drawn.x()) < minimumStep &&
            std::abs(point.y() - drawn.y()) < minimumStep)
            continue;
        kept.push_back(point);
        drawn = point;
    }
    drawTraceLayer(canvas, colour, kept);
}

void CopPlateDrawing::drawDisabledOverlay(QPainter& canvas, QPointF plateOrigin, double plateWidth,
                                          double plateHeight) {
    const QPainterPath outline = roundedPlateOutline(plateOrigin, plateWidth, plateHeight);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.fillPath(outline, withAlphaForPlate(Qt::black, 0.25));
    canvas.setClipPath(outline);
    canvas.setPen(QPen(withAlphaForPlate(Qt::black, 0.1), 15.0));
    const double x0 = plateOrigin.x();
    const double top = plateOrigin.y();
    // Each line falls to the left at 45 degrees, ending one plate height left of its start. Starts
    // must therefore run past the right edge by that height to fill the lower right corner; the
    // clip removes what lies outside the plate.
    for (double d = -plateHeight; d < plateWidth + plateHeight; d += 50.0)
        canvas.drawLine(QPointF(x0 + d, top), QPointF(x0 + d - plateHeight, top + plateHeight));
    canvas.restore();
}

void CopPlateDrawing::drawEllipse(QPainter& canvas, QColor colour, OffsetOrv centreMm,
                                  double semiMajorAxisMm, double semiMinorAxisMm,
                                  double rotationAngle, double plateWidth, double plateXOffset) {
    // One non-finite value leaves out the whole ellipse, because no usable position, size or angle
    // could be given to the painter.
    if (!std::isfinite(centreMm.dx()) || !std::isfinite(centreMm.dy()) ||
        !std::isfinite(semiMajorAxisMm) || !std::isfinite(semiMinorAxisMm) ||
        !std::isfinite(rotationAngle))
        return;
    const double scale = plateWidth / plateWidthMm;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    // Moving before rotating makes the ellipse turn about its own centre. With y growing
    // downwards, a positive angle turns it clockwise on screen.
    canvas.translate(plateXOffset + scale * centreMm.dx(), scale * centreMm.dy());
    // The angle arrives in radians and QPainter takes degrees: pi / 2 becomes 90.
    canvas.rotate(rotationAngle * 180.0 / std::numbers::pi);
    canvas.setBrush(withAlphaForPlate(colour, 0.15));
    canvas.setPen(QPen(withAlphaForPlate(colour, 0.4), 1.5));
    canvas.drawEllipse(QPointF(0, 0), semiMajorAxisMm * scale, semiMinorAxisMm * scale);
    canvas.restore();
}

}  // namespace vg
