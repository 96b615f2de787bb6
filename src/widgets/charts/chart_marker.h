#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

namespace vg {

// One marked point of a chart and the text written above it.
struct ChartMarker {
    QPointF value;  // in axis values
    QString label{};
    // What resting on the marker shows when its series has tooltips; the series' name when
    // empty.
    QString tooltip{};

    friend bool operator==(const ChartMarker&, const ChartMarker&) = default;
};

// The outline of a marker: a circle, a diamond (a square turned by 45°) or a triangle.
enum class ChartMarkerShape { circle, diamond, triangle };

// The look of a marker series: shapes with a border, labels above them (on a plate when one
// is given, so that lines behind do not cross the text). Labels that would overlap an earlier
// one move up until they are clear. With `tooltip` set, resting the pointer on a marker shows
// its own tooltip text, or the series' name.
struct ChartMarkerStyle {
    QRgb color = 0xFF56CEF0;
    double size = 8;  // width and height of the shape, pixels
    QRgb borderColor = 0xFFFFFFFF;
    double borderWidth = 2;
    QRgb labelColor = 0xFFFFFFFF;
    int labelPixelSize = 12;
    int labelWeight = 500;
    double labelMargin = 5;  // between the shape and its label
    QRgb labelPlate = 0;     // a rounded plate behind each label; fully transparent: none
    ChartMarkerShape shape = ChartMarkerShape::circle;
    bool tooltip = false;
};

}  // namespace vg
