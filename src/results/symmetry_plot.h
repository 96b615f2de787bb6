#pragma once

#include <QWidget>
#include <span>

#include "core/force_sample.h"

class QLabel;
class QLineSeries;

namespace vg {

class ChartPanel;

// How the load is shared between the left (channel 1) and the right (channel 2) plate over
// time: one point per sample, 0 for an even split, +100 % with all load on the right plate and
// −100 % on the left. Dashed lines mark the allowed asymmetry on either side and the band
// between them is tinted. The caption "L-R Symmetry" sits below the chart.
class SymmetryPlot : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb lineColor = 0xFF8AF28E;
    static constexpr double lineWidth = 2.5;
    static constexpr double minimumLoadKg = 10;
    static constexpr QRgb thresholdLineColor = 0x66FFFFFF;  // white at 40 %
    static constexpr QRgb toleranceFill = 0x1A8AF28E;       // the line colour at 10 %

    SymmetryPlot(std::span<const ForceSample> samples, double threshold, bool recording,
                 QWidget* parent = nullptr);

    // New samples and threshold (a live list grows between calls). While a recording runs the
    // line follows the samples at once; otherwise it draws itself in over 1500 ms.
    void setData(std::span<const ForceSample> samples, double threshold, bool recording);

    // (R − L) / (L + R) × 100 in kilograms; 0 below 10 kg in all.
    static double symmetryPercent(const ForceSample& sample);

    ChartPanel* chart() const { return chart_; }
    QLineSeries* line() const { return line_; }
    QLabel* caption() const { return caption_; }
    double threshold() const { return threshold_; }

  private:
    ChartPanel* chart_;
    QLineSeries* line_;
    QLabel* caption_;
    double threshold_ = 0;
};

}  // namespace vg
