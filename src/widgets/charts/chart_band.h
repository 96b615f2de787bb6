#pragma once

#include <QList>

#include <QColor>
#include <QString>
#include <optional>

namespace vg {

// Where a band's label sits: at the top or at the bottom edge of the plot area.
enum class BandLabelAnchor { top, bottom };

// One coloured stretch of the x (time) axis, drawn over the whole plot height: a plain record,
// built without any chart, so that lists of bands can be checked on their own.
struct ChartBand {
    double start = 0;             // x value where the band begins
    std::optional<double> end{};  // x value where it ends; none runs to the end of the axis
    QString label{};              // empty: no label
    QRgb color = 0xFF2A9D8F;      // base colour of the fill, opaque
    double opacity = 0.2;         // of the fill; the border is transparent
    // Label text: none takes the chart's default label colour and size.
    std::optional<QRgb> labelColor{};
    std::optional<int> labelPixelSize{};
    int labelWeight = 400;  // CSS-like weight: 100 thin … 400 normal … 700 bold
    BandLabelAnchor anchor = BandLabelAnchor::top;
    // Moves the label by this percentage of the plot-area height; a negative offset moves a
    // top label down and a bottom label up, into the plot. Labels are centred across the band
    // and never leave the plot area.
    double labelOffsetPercent = 0;

    friend bool operator==(const ChartBand&, const ChartBand&) = default;
};

// One stretch of the y axis, drawn across the whole plot width under the series: a fill between
// two values and, optionally, a border along both edges. A band whose ends are equal is a
// horizontal line (its border).
struct ChartYBand {
    double from = 0;
    double to = 0;
    QRgb fillColor = 0x00000000;    // alpha 0: no fill
    QRgb borderColor = 0x00000000;  // alpha 0: no border
    double borderWidth = 0;
    // Dashes and gaps in pixels; empty: a solid border.
    QList<qreal> borderDashes{};

    friend bool operator==(const ChartYBand&, const ChartYBand&) = default;
};

}  // namespace vg
