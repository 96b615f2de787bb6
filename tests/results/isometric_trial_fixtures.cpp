#include "isometric_trial_fixtures.h"

#include <algorithm>

#include "core/metric_definition_kind.h"
#include "core/metric_definitions.h"
#include "support/asset_files.h"

namespace vg::test {

std::vector<double> isometricRise(std::size_t count, double peak, double start) {
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double progress = std::min(1.0, static_cast<double>(i) / (count / 2.0));
        values[i] = start + (peak - start) * progress;
    }
    return values;
}

IsometricTrial isometricTrial(const IsometricTrialSpec& spec) {
    IsometricTrial trial;
    trial.trialIndex = spec.index;
    trial.deviceType = spec.device;
    trial.stance = spec.stance;
    trial.sampleRate = spec.sampleRate;
    trial.cha1Metrics = IsometricMetricTable(Stance::LEFT, true);
    trial.totalMetrics = IsometricMetricTable(Stance::DUAL, !spec.twoChannels);
    trial.cha1Metrics.forceFiltered = spec.fp1;
    if (spec.twoChannels) {
        trial.cha2Metrics = IsometricMetricTable(Stance::RIGHT, true);
        std::vector<double> fp2 = spec.fp2.empty() ? spec.fp1 : spec.fp2;
        fp2.resize(spec.fp1.size(), 0.0);
        trial.cha2Metrics->forceFiltered = fp2;
        std::vector<double> total(spec.fp1.size());
        for (std::size_t i = 0; i < total.size(); ++i)
            total[i] = spec.fp1[i] + fp2[i];
        trial.totalMetrics.forceFiltered = total;
    } else {
        trial.totalMetrics.forceFiltered = spec.fp1;
    }
    IsometricMetricTable* tables[3] = {&trial.cha1Metrics, &trial.totalMetrics,
                                       trial.cha2Metrics ? &*trial.cha2Metrics : nullptr};
    for (IsometricMetricTable* table : tables) {
        if (table == nullptr)
            continue;
        table->metric("dt_onset").rawValue = spec.onset;
        table->metric("dt_onset_to_peak_rfd").rawValue = spec.toPeakRfd;
        table->metric("dt_onset_to_force_end_of_rise").rawValue = spec.toEndOfRise;
        table->metric("dt_onset_to_peak_force").rawValue = spec.toPeakForce;
        table->metric("force_peak").rawValue = spec.peakForce;
        table->metric("rfd_max").rawValue = spec.rfdMax;
        if (spec.advanced)
            table->metric("force_100ms").rawValue = spec.peakForce.value_or(500) / 2;
    }
    trial.totalMetrics.metric("force_peak_left").rawValue = spec.peakLeft;
    trial.totalMetrics.metric("force_peak_right").rawValue = spec.peakRight;
    return trial;
}

std::shared_ptr<IsometricTrial> sharedIsometricTrial(const IsometricTrialSpec& spec) {
    return std::make_shared<IsometricTrial>(isometricTrial(spec));
}

}  // namespace vg::test
