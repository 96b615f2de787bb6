/*
 * Builds isometric trials in memory from a shape of plain values. Series and metrics are set
 * independently: the peak force is taken from the shape, not found in the series, so a test must
 * keep the two consistent where that matters. The shape's shared metrics go into each table the
 * trial has, and a test that needs different values per channel changes the finished trial.
 */
#include "isometric_trial_fixtures.h"

#include <algorithm>

#include "core/metric_definition_kind.h"
#include "core/metric_definitions.h"
#include "support/asset_files.h"

namespace vg::test {

// Climbs linearly over the first half of the samples, then holds the peak. With 50 samples from
// 100 to 800, sample 5 is 100 + 700 * 0.2 = 240, and samples 25 to 49 are 800. A peak below the
// start gives a falling curve, and a count of 0 an empty one.
std::vector<double> isometricRise(std::size_t count, double peak, double start) {
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double progress = std::min(1.0, static_cast<double>(i) / (count / 2.0));
        values[i] = start + (peak - start) * progress;
    }
    return values;
}

IsometricTrial isometricTrial(const IsometricTrialShape& shape) {
    IsometricTrial trial;
    trial.trialIndex = shape.index;
    trial.deviceType = shape.device;
    trial.stance = shape.stance;
    trial.sampleRate = shape.sampleRate;
    trial.cha1Metrics = IsometricMetricTable(Stance::LEFT, true);
    trial.totalMetrics = IsometricMetricTable(Stance::DUAL, !shape.twoChannels);
    trial.cha1Metrics.forceFiltered = shape.fp1;
    if (shape.twoChannels) {
        trial.cha2Metrics = IsometricMetricTable(Stance::RIGHT, true);
        // Without a second series both channels carry the first, so the total is twice `fp1`.
        std::vector<double> fp2 = shape.fp2.empty() ? shape.fp1 : shape.fp2;
        // Cut or padded with zeros to the first channel's length, which keeps `fp2[i]` in range in
        // the sum below.
        fp2.resize(shape.fp1.size(), 0.0);
        trial.cha2Metrics->forceFiltered = fp2;
        std::vector<double> total(shape.fp1.size());
        for (std::size_t i = 0; i < total.size(); ++i)
            total[i] = shape.fp1[i] + fp2[i];
        trial.totalMetrics.forceFiltered = total;
    } else {
        trial.totalMetrics.forceFiltered = shape.fp1;
    }
    IsometricMetricTable* tables[3] = {&trial.cha1Metrics, &trial.totalMetrics,
                                       trial.cha2Metrics ? &*trial.cha2Metrics : nullptr};
    for (IsometricMetricTable* table : tables) {
        if (table == nullptr)
            continue;
        table->metric("dt_onset").rawValue = shape.onset;
        table->metric("dt_onset_to_peak_rfd").rawValue = shape.toPeakRfd;
        table->metric("dt_onset_to_force_end_of_rise").rawValue = shape.toEndOfRise;
        table->metric("dt_onset_to_peak_force").rawValue = shape.toPeakForce;
        table->metric("force_peak").rawValue = shape.peakForce;
        table->metric("rfd_max").rawValue = shape.rfdMax;
        // Half the peak, or 250 when the shape has none. Basic trials leave this metric unset,
        // which is what sets them apart from advanced ones.
        if (shape.advanced)
            table->metric("force_100ms").rawValue = shape.peakForce.value_or(500) / 2;
    }
    trial.totalMetrics.metric("force_peak_left").rawValue = shape.peakLeft;
    trial.totalMetrics.metric("force_peak_right").rawValue = shape.peakRight;
    return trial;
}

std::shared_ptr<IsometricTrial> sharedIsometricTrial(const IsometricTrialShape& shape) {
    return std::make_shared<IsometricTrial>(isometricTrial(shape));
}

}  // namespace vg::test
