#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace vg {

// What brings the trackball to a place: the pointer moving over the plot, or a press (a tap
// or click; dragging with the button held moves it along).
enum class TrackballActivation { hover, tap };

// How the trackball reads its values: one box beside the line with the x value and a
// "name: value" line per series, or one box at the nearest point of every series, each with
// that point's x and y.
enum class TrackballTooltip { grouped, eachPoint };

// How a chart follows the pointer: a vertical line and a tooltip with the nearest point of
// every named, visible series. Hidden by ChartPanel::hideTrackball until activated again; a
// trackball that stays shown keeps its place when the pointer leaves the chart.
struct TrackballBehavior {
    QRgb lineColor = 0xFF757575;
    double lineWidth = 1;
    QRgb tooltipBackground = 0xDE000000;  // black at 87 %
    QRgb textColor = 0xFFFFFFFF;
    int textPixelSize = 12;
    int decimals = 1;  // of the y values, and of x unless xDecimals is given
    std::optional<int> xDecimals{};
    // Written before the x value ("Time: "), after it (" s") and after every y value (" N").
    QString xPrefix{};
    QString xSuffix{};
    QString ySuffix{};
    TrackballActivation activation = TrackballActivation::hover;
    bool staysShown = false;
    TrackballTooltip tooltip = TrackballTooltip::grouped;
    // In the each-point form, written with ": " before every y value ("Force"); none: the y
    // value alone.
    std::optional<QString> valueName{};
};

}  // namespace vg
