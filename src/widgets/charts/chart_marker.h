#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

namespace vg {

// One marked point of a chart and the text written above it.
struct ChartMarker {
    QPointF value;  // in axis values
    QString label{};

    friend bool operator==(const ChartMarker&, const ChartMarker&) = default;
};

// The look of a marker series: circles with a border, labels above them (on a plate when one
// is given, so that lines behind do not cross the text). Labels that would overlap an earlier
// one move up until they are clear.
struct ChartMarkerStyle {
    QRgb color = 0xFF56CEF0;
    double size = 8;  // circle diameter, pixels
    QRgb borderColor = 0xFFFFFFFF;
    double borderWidth = 2;
    QRgb labelColor = 0xFFFFFFFF;
    int labelPixelSize = 12;
    int labelWeight = 500;
    double labelMargin = 5;  // between the circle and its label
    QRgb labelPlate = 0;     // a rounded plate behind each label; fully transparent: none
};

}  // namespace vg
