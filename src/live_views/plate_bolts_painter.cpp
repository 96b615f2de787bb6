/*
 * Paints one plate picture through a painter the caller owns. Bolt centres are kept in plate units
 * and scaled to the picture on each paint, while one colour helper gives every part its active or
 * inactive look.
 */
#include "live_views/plate_bolts_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace vg {
namespace {

// Hue and opacity switch together: with 0.6 and 0.3 an active plate gets green at 60 %, an
// inactive one white at 30 %.
QColor boltColour(bool active, double activeAlpha, double inactiveAlpha) {
    QColor colour = active ? QColor::fromRgba(PlateBoltsPainter::activeColor) : QColor(Qt::white);
    colour.setAlphaF(static_cast<float>(active ? activeAlpha : inactiveAlpha));
    return colour;
}

constexpr std::array<QPointF, 4> kOuterBolts{QPointF(74, 103), QPointF(276, 103), QPointF(74, 397),
                                             QPointF(276, 397)};
// The order runs round the plate, because paint() joins neighbours into the dashed rectangle. In
// the row order of the outer bolts the lines would cross.
constexpr std::array<QPointF, 4> kInnerBolts{QPointF(89, 123.5), QPointF(261, 123.5),
                                             QPointF(261, 376.5), QPointF(89, 376.5)};

}  // namespace

void PlateBoltsPainter::paint(QPainter& painter) const {
    const double sx = width_ / 350.0;
    const double sy = height_ / 500.0;
    // Only centres are scaled. On a 175 × 250 picture the bolt at (74, 103) lands on (37, 51.5),
    // but radii and stroke width keep their size.
    const auto at = [sx, sy](QPointF p) { return QPointF(p.x() * sx, p.y() * sy); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!mini_) {
        QPainterPath rectangle(at(kInnerBolts[0]));
        for (std::size_t i = 1; i < kInnerBolts.size(); ++i)
            rectangle.lineTo(at(kInnerBolts[i]));
        rectangle.closeSubpath();
        // Dashes 5 long every 8 pixels, in units of the 1.5 wide stroke.
        QPen dashes(boltColour(active_, 0.5, 0.25), 1.5);
        dashes.setDashPattern({5.0 / 1.5, 3.0 / 1.5});
        painter.setPen(dashes);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(rectangle);
    }
    // Without this the bolts would be outlined with the dashed pen on a full-size picture.
    painter.setPen(Qt::NoPen);
    const double outer = outerRadius();
    painter.setBrush(boltColour(active_, 0.6, 0.3));
    for (const QPointF& bolt : kOuterBolts)
        painter.drawEllipse(at(bolt), outer, outer);
    painter.setBrush(boltColour(active_, 0.4, 0.2));
    for (const QPointF& bolt : kInnerBolts)
        painter.drawEllipse(at(bolt), 0.8 * outer, 0.8 * outer);
    painter.restore();
}

}  // namespace vg
