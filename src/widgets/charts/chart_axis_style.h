#pragma once

#include <QColor>
#include <QString>
#include <optional>

class QValueAxis;

namespace vg {

// The look of one numeric axis of a ChartPanel. The defaults are the dark theme's: light
// labels, thin grey major grid lines, no title.
struct ChartAxisStyle {
    QString title{};  // empty: no title
    int decimals = 0;
    QRgb labelColor = 0xFFF5F5F5;
    int labelPixelSize = 10;
    QRgb titleColor = 0xFFF5F5F5;
    int titlePixelSize = 12;
    bool gridVisible = true;
    QRgb gridColor = 0xFF757575;
    double gridWidth = 0.5;
    // The axis line; none: as the grid.
    std::optional<QRgb> lineColor{};
    std::optional<double> lineWidth{};
    bool visible = true;  // a hidden axis still scales its series
    // Fixed ends; an end left open follows the data (ChartPanel::fitAxesToData).
    std::optional<double> min{};
    std::optional<double> max{};
    // A fixed step between grid lines (from the minimum); none: round steps that fit the size.
    std::optional<double> interval{};
    // Labels turned by 90° while, level, they would overlap each other (a short axis).
    bool turnCollidingLabels = false;
};

// Applies the style to an axis (range ends only when fixed).
void applyAxisStyle(QValueAxis& axis, const ChartAxisStyle& style);

// The round axis step for a raw one: the smallest 1, 2 or 5 times a power of ten that is at
// least `raw` (1 for a raw step that is not a positive number).
double roundAxisStep(double raw);

}  // namespace vg
