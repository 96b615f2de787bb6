/*
 * Draws the chart icons as vector shapes and packs them into QIcons. paintChartIcon maps a 24-unit
 * grid onto the box with one translation and one scaling, so the shapes are written in grid units
 * whatever the size. chartIcon calls it once for each of three pixel ratios and gathers the
 * pixmaps. The painter's state is saved and restored around a drawing, so callers get their pen,
 * brush and transform back.
 */
#include "widgets/charts/chart_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace vg {

namespace {

// The icons are drawn on a 24 × 24 grid.
constexpr double kGrid = 24;

}  // namespace

void paintChartIcon(QPainter& painter, ChartIcon icon, const QRectF& box, const QColor& color) {
    const double side = std::min(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    // Pen widths scale along with the shapes: in a box of 48 the factor is 2, so the 2-unit pen
    // draws 4 units wide.
    painter.scale(side / kGrid, side / kGrid);
    QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
        case ChartIcon::fullscreen:
            painter.drawPolyline(QPolygonF({{4, 9}, {4, 4}, {9, 4}}));
            painter.drawPolyline(QPolygonF({{15, 4}, {20, 4}, {20, 9}}));
            painter.drawPolyline(QPolygonF({{20, 15}, {20, 20}, {15, 20}}));
            painter.drawPolyline(QPolygonF({{9, 20}, {4, 20}, {4, 15}}));
            break;
        // Arc angles count in sixteenths of a degree: it starts at 100° and sweeps 270° to end at
        // 10°, with the arrowhead's corner beside the start.
        case ChartIcon::restore: {
            // Three quarters of a circle turning anticlockwise, with its arrowhead.
            painter.drawArc(QRectF(5, 5, 14, 14), 100 * 16, 270 * 16);
            painter.drawPolyline(QPolygonF({{6.5, 4.5}, {10.5, 5.2}, {8.8, 9}}));
            break;
        }
        case ChartIcon::info:
            painter.drawEllipse(QRectF(3, 3, 18, 18));
            painter.drawLine(QPointF(12, 11), QPointF(12, 16.5));
            // The dot is filled without an outline, which would thicken it by the pen's width.
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(QPointF(12, 7.8), 1.3, 1.3);
            break;
        case ChartIcon::download:
            painter.drawLine(QPointF(12, 4), QPointF(12, 15));
            painter.drawPolyline(QPolygonF({{7.5, 10.5}, {12, 15}, {16.5, 10.5}}));
            painter.drawPolyline(QPolygonF({{4, 16}, {4, 20}, {20, 20}, {20, 16}}));
            break;
        case ChartIcon::close:
            painter.drawLine(QPointF(6, 6), QPointF(18, 18));
            painter.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case ChartIcon::weekView:
            painter.drawRoundedRect(QRectF(3.5, 5, 17, 15), 2, 2);
            painter.drawLine(QPointF(3.5, 9.5), QPointF(20.5, 9.5));
            painter.drawLine(QPointF(8, 3), QPointF(8, 6.5));
            painter.drawLine(QPointF(16, 3), QPointF(16, 6.5));
            pen.setWidthF(1.5);
            painter.setPen(pen);
            for (double x : {9.2, 14.8})
                painter.drawLine(QPointF(x, 12), QPointF(x, 17.5));
            break;
        case ChartIcon::arrowDown: {
            QPainterPath arrow;
            arrow.moveTo(7, 10);
            arrow.lineTo(17, 10);
            arrow.lineTo(12, 15);
            arrow.closeSubpath();
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawPath(arrow);
            break;
        }
    }
    painter.restore();
}

QIcon chartIcon(ChartIcon icon, const QColor& color, int size) {
    QIcon result;
    for (const qreal ratio : {1.0, 2.0, 3.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        // A size of 20 at ratio 2 gives 40 pixels, still painted in 20 logical units.
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintChartIcon(painter, icon, QRectF(0, 0, size, size), color);
        // Painting must end before the pixmap is handed to the icon.
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

}  // namespace vg
