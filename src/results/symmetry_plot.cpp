/*
 * Draws the left-right load balance of force samples as a line over time, between −100 and 100
 * percent, with a tinted tolerance band. The constructor builds the chart, the line and the
 * caption, then hands its samples to setData(), which later updates use as well. setData() turns
 * each sample into a point through symmetryPercent() and redraws the line or the bands only where
 * something differs.
 */
#include "results/symmetry_plot.h"

#include <QLabel>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include "l10n/cloud_models_localizations.h"
#include "results/series_animation.h"
#include "widgets/app_theme.h"
#include "widgets/charts/chart_panel.h"

namespace vg {

SymmetryPlot::SymmetryPlot(std::span<const ForceSample> samples, double threshold, bool recording,
                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("symmetry_plot"));
    chart_ = new ChartPanel(this);
    chart_->setXAxisStyle({.visible = false});
    chart_->setYAxisStyle({.labelColor = 0x8AFFFFFF,  // white at 54 %
                           .labelPixelSize = 10,
                           .gridColor = 0xFF616161,
                           .gridWidth = 0.5,
                           .min = -100,
                           .max = 100,
                           .interval = 40,
                           .turnCollidingLabels = true});
    // The label format is printf style, where %% prints a percent sign: 60 reads "60%".
    chart_->yAxis()->setLabelFormat(QStringLiteral("%.0f%%"));
    chart_->yAxis()->setLineVisible(false);
    line_ = chart_->addLine(QString(), {},
                            {.color = QColor::fromRgba(lineColor), .width = lineWidth}, false);

    caption_ = new QLabel(
        QString::fromStdString(CloudModelsLocalizations::of()->copLeftRightSymmetry()), this);
    caption_->setObjectName(QStringLiteral("symmetry_plot_caption"));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFont(AppTheme::font(13));
    // Alpha 138 is 0x8A, the same white as the axis labels.
    caption_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,138);"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chart_, 1);
    column->addSpacing(6);
    column->addWidget(caption_);
    column->addSpacing(42);
    // Comes last because setData() uses both the chart and the line.
    setData(samples, threshold, recording);
}

double SymmetryPlot::symmetryPercent(const ForceSample& sample) {
    const double left = sample.cha1(ForceUnit::kilogram);
    const double right = sample.cha2(ForceUnit::kilogram).value_or(0.0);
    const double total = left + right;
    // With 30 kg left and 50 kg right the result is 20 / 80 × 100 = 25. A missing right channel
    // counts as 0, so 40 kg left alone gives −100. The minimum load also keeps the division away
    // from a total of zero.
    return total >= minimumLoadKg ? (right - left) / total * 100 : 0;
}

void SymmetryPlot::setData(std::span<const ForceSample> samples, double threshold, bool recording) {
    // Motion would cost the live page its frame budget.
    chart_->setSeriesAnimation(recording ? std::nullopt
                                         : std::optional<int>(resultSeriesAnimationMs));
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(samples.size()));
    // A sample without a time is placed at 0.
    for (const ForceSample& sample : samples)
        points.append(QPointF(sample.sampleTimeSec().value_or(0.0), symmetryPercent(sample)));
    // The same points again (a notification without new samples) would restart the motion.
    if (line_->points() != points)
        line_->replace(points);
    // Without points the previous range stays. The range runs from the first to the last point, so
    // the samples must come in time order. A single sample at 2.5 would give an empty range and
    // gets 2.5 to 3.5 instead.
    if (!points.isEmpty()) {
        const double first = points.front().x();
        const double last = points.back().x();
        chart_->setXRange(first, last > first ? last : first + 1);
    }
    // threshold_ starts at 0, so the check for missing bands makes sure that a first threshold of
    // 0 still gets its lines.
    if (threshold != threshold_ || chart_->yBands().empty()) {
        threshold_ = threshold;
        const ChartYBand lineBand{
            .borderColor = thresholdLineColor, .borderWidth = 2, .borderDashes = {4, 8}};
        ChartYBand upper = lineBand;
        // A band whose ends are equal shrinks to a line, drawn by its dashed border. A threshold
        // of 15 gives lines at 15 and −15 and the fill between them.
        upper.from = upper.to = threshold;
        ChartYBand lower = lineBand;
        lower.from = lower.to = -threshold;
        chart_->setYBands(
            {upper, lower, {.from = -threshold, .to = threshold, .fillColor = toleranceFill}});
    }
}

}  // namespace vg

#include "moc_symmetry_plot.cpp"
