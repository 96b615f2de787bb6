#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace vg {

// The line icons of the chart cards and chart dialogs, drawn here: open fullscreen, reset
// zoom (a turning arrow), information, download, close, a week calendar and a drop-down arrow.
enum class ChartIcon { fullscreen, restore, info, download, close, weekView, arrowDown };

// Draws the icon into the square box (centred in `box` when it is not square).
void paintChartIcon(QPainter& painter, ChartIcon icon, const QRectF& box, const QColor& color);

// The icon as a QIcon of one colour, sharp at a device pixel ratio up to 3.
QIcon chartIcon(ChartIcon icon, const QColor& color, int size);

}  // namespace vg
