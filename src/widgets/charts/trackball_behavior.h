#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace vg {

// How a chart follows the pointer: a vertical line at the pointer and a tooltip with the
// nearest point of every named, visible series. Hidden by ChartPanel::hideTrackball until
// the pointer moves again.
struct TrackballBehavior {
    QRgb lineColor = 0xFF757575;
    double lineWidth = 1;
    QRgb tooltipBackground = 0xDE000000;  // black at 87 %
    QRgb textColor = 0xFFFFFFFF;
    int textPixelSize = 12;
    int decimals = 1;  // of the y values, and of x unless xDecimals is given
    std::optional<int> xDecimals{};
    // Written after the x value ("s") and after every y value (" N").
    QString xSuffix{};
    QString ySuffix{};
};

}  // namespace vg
