/*
 * Turns a ChartAxisStyle into the settings of a Qt value axis and rounds raw grid steps to
 * readable ones; neither function keeps state, so both can be called again whenever a style or
 * range changes.
 */
#include "widgets/charts/chart_axis_style.h"

#include <QFont>
#include <QPen>
#include <QValueAxis>
#include <cmath>

#include "widgets/app_theme.h"

namespace vg {

void applyAxisStyle(QValueAxis& axis, const ChartAxisStyle& style) {
    axis.setLabelFormat(QStringLiteral("%.") + QString::number(style.decimals) +
                        QStringLiteral("f"));
    axis.setLabelsColor(QColor::fromRgba(style.labelColor));
    axis.setLabelsFont(AppTheme::font(style.labelPixelSize));
    axis.setTitleVisible(!style.title.isEmpty());
    axis.setTitleText(style.title);
    axis.setTitleBrush(QColor::fromRgba(style.titleColor));
    axis.setTitleFont(AppTheme::font(style.titlePixelSize, QFont::Medium));
    axis.setGridLineVisible(style.gridVisible);
    QPen grid(QColor::fromRgba(style.gridColor));
    grid.setWidthF(style.gridWidth);
    grid.setCosmetic(true);
    axis.setGridLinePen(grid);
    axis.setMinorGridLineVisible(false);
    QPen line(QColor::fromRgba(style.lineColor.value_or(style.gridColor)));
    line.setWidthF(style.lineWidth.value_or(style.gridWidth));
    axis.setLinePen(line);
    axis.setShadesVisible(false);
    axis.setVisible(style.visible);
    // With both ends fixed they are set in one call, so the range changes once.
    if (style.min && style.max)
        axis.setRange(*style.min, *style.max);
    else if (style.min)
        axis.setMin(*style.min);
    else if (style.max)
        axis.setMax(*style.max);
}

double roundAxisStep(double raw) {
    // Written as a negation so that NaN is caught too.
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    // A raw step of 30 has magnitude 10: 10 and 20 are too small, 50 is returned; 70 falls through
    // to 100.
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * magnitude >= raw)
            return factor * magnitude;
    }
    return 10 * magnitude;
}

}  // namespace vg
