/*
 * Decides what is drawn for one or two plates and whether new inputs would look any different. The
 * painter holds the inputs and the pixel sizes, and paint passes them to CopPlateDrawing in
 * layers: plates, markers, ellipses, then traces. An inactive plate is drawn faded and carries no
 * data. The comparison looks at the results that reach the screen, so a new sample with the same
 * centres of pressure causes no repaint.
 */
#include "widgets/cop_plate/force_plate_painter.h"

#include <QPainter>

#include "core/loaded_plate_cop.h"
#include "widgets/cop_plate/cop_plate_drawing.h"

namespace vg {
namespace {

QColor withAlphaForPainter(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// Samples count as equal when they have the same number of plates and the same centre on each,
// whatever else in them differs. The plate count matters because it decides whether a right plate
// is drawn.
bool sameSampleDrawing(const std::optional<ForceSample>& a, const std::optional<ForceSample>& b) {
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    return a->forceChan2().has_value() == b->forceChan2().has_value() &&
           loadedPlateCop(*a, true) == loadedPlateCop(*b, true) &&
           loadedPlateCop(*a, false) == loadedPlateCop(*b, false);
}

bool sameLogo(const std::optional<QImage>& a, const std::optional<QImage>& b) {
    if (a.has_value() != b.has_value())
        return false;
    // A shared cache key settles the common case of copies of one image without touching pixels;
    // only different keys lead to the full comparison.
    return !a || a->cacheKey() == b->cacheKey() || *a == *b;
}

}  // namespace

// Without a sample the answer is false, so two plates are drawn until data says otherwise.
bool CopPlateInputs::isSinglePlate() const {
    return sample.has_value() && !sample->forceChan2().has_value();
}

// Anything paint starts to use must be compared here too, or a change in it would stay invisible
// until something else forces a repaint.
bool CopPlateInputs::drawsLike(const CopPlateInputs& other) const {
    return leftActive == other.leftActive && rightActive == other.rightActive &&
           outlineColor == other.outlineColor && gridColor == other.gridColor &&
           leftEllipse == other.leftEllipse && rightEllipse == other.rightEllipse &&
           leftPositions == other.leftPositions && rightPositions == other.rightPositions &&
           sameSampleDrawing(sample, other.sample) && sameLogo(logo, other.logo);
}

ForcePlatePainter::ForcePlatePainter(CopPlateInputs inputs, double plateWidth, double plateHeight,
                                     double plateGap)
    : inputs_(std::move(inputs)),
      plateWidth_(plateWidth),
      plateHeight_(plateHeight),
      plateGap_(plateGap) {}

bool ForcePlatePainter::shouldRepaint(const ForcePlatePainter& previous) const {
    return plateWidth_ != previous.plateWidth_ || plateHeight_ != previous.plateHeight_ ||
           plateGap_ != previous.plateGap_ || !inputs_.drawsLike(previous.inputs_);
}

void ForcePlatePainter::paintPlate(QPainter& canvas, double x0, bool active) const {
    const QColor outline =
        active ? inputs_.outlineColor : withAlphaForPainter(inputs_.outlineColor, 0.6);
    const QColor grid = active ? inputs_.gridColor : withAlphaForPainter(inputs_.gridColor, 0.2);
    // Points into the stored inputs, so no image is copied; an inactive plate gets null and shows
    // no logo.
    const QImage* logo = active && inputs_.logo ? &*inputs_.logo : nullptr;
    CopPlateDrawing::drawPlateWithGrid(canvas, grid, logo, outline, QPointF(x0, 0), plateHeight_,
                                       plateWidth_, plateWidth_ / CopPlateDrawing::plateWidthMm);
    // Comes after the plate so that its shade and hatching cover the grid and screws.
    if (!active)
        CopPlateDrawing::drawDisabledOverlay(canvas, QPointF(x0, 0), plateWidth_, plateHeight_);
}

void ForcePlatePainter::paint(QPainter& canvas) const {
    const bool twoPlates = !inputs_.isSinglePlate();
    // With plates 350 wide and a gap of 30, the right plate starts at 380.
    const double rightX0 = plateGap_ + plateWidth_;
    const bool drawLeft = inputs_.leftActive;
    // A single plate uses the left position and the left inputs, so the right side stays empty
    // even if it is marked active.
    const bool drawRight = twoPlates && inputs_.rightActive;
    const QColor left = QColor::fromRgba(leftPlateColor);
    const QColor right = QColor::fromRgba(rightPlateColor);

    paintPlate(canvas, 0.0, inputs_.leftActive);
    if (twoPlates)
        paintPlate(canvas, rightX0, inputs_.rightActive);

    // The markers show the raw centre of pressure of the newest sample, on a plate that bears
    // load.
    if (inputs_.sample) {
        // An empty result means there is no marker for that plate; the flag selects the left plate
        // when true and the right one when false.
        if (const auto cop = loadedPlateCop(*inputs_.sample, true); drawLeft && cop)
            CopPlateDrawing::drawCurrentCOPMarker(canvas, *cop, left, plateWidth_, 0.0);
        if (const auto cop = loadedPlateCop(*inputs_.sample, false); drawRight && cop)
            CopPlateDrawing::drawCurrentCOPMarker(canvas, *cop, right, plateWidth_, rightX0);
    }

    const auto drawEllipse = [&](const CopEllipseParameters& e, QColor colour, double x0) {
        CopPlateDrawing::drawEllipse(canvas, colour, e.center(), e.semiMajorAxis(),
                                     e.semiMinorAxis(), e.rotationAngle(), plateWidth_, x0);
    };
    if (drawLeft && inputs_.leftEllipse)
        drawEllipse(*inputs_.leftEllipse, left, 0.0);
    if (drawRight && inputs_.rightEllipse)
        drawEllipse(*inputs_.rightEllipse, right, rightX0);

    // Drawn last, so the traces lie over the markers and ellipses.
    if (drawLeft && inputs_.leftPositions)
        CopPlateDrawing::drawCOPTraceFromTimeSeries(canvas, left, *inputs_.leftPositions,
                                                    plateWidth_, 0.0);
    if (drawRight && inputs_.rightPositions)
        CopPlateDrawing::drawCOPTraceFromTimeSeries(canvas, right, *inputs_.rightPositions,
                                                    plateWidth_, rightX0);
}

}  // namespace vg
