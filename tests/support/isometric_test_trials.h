#pragma once

#include <optional>

#include "core/isometric_trial.h"
#include "core/metric_definition_kind.h"
#include "core/metric_definitions.h"
#include "support/asset_files.h"

// Hand-made isometric trials for the view tests.
namespace vg::test {

// Installs the application's English isometric definitions (units and names of the metrics).
inline void loadIsometricDefinitions() {
    MetricDefinitions::load(MetricDefinitionKind::isometricMetricTable,
                            definitionDocument(MetricDefinitionKind::isometricMetricTable));
}

struct TrialShape {
    double peakN = 1000;
    bool advanced = true;  // carries the 100 ms force (and, with rfdNs, the maximum rate)
    std::optional<double> rfdNs = 5000;
    int channels = 2;
    Stance stance = Stance::DUAL;
    // Peak forces of the two sides (for the left/right shares of a DUAL trial).
    std::optional<double> leftN{};
    std::optional<double> rightN{};
    DeviceType device = DeviceType::plate;
    double startTime = 1;
    double endTime = 3;
};

// A trial with the metrics the cards and the graphs read, in the chosen table of its stance.
inline IsometricTrial isometricTrial(const TrialShape& shape) {
    IsometricTrial trial;
    trial.deviceType = shape.device;
    trial.stance = shape.stance;
    trial.startTime = shape.startTime;
    trial.endTime = shape.endTime;
    const bool single = shape.channels == 1;
    trial.cha1Metrics = IsometricMetricTable(Stance::LEFT, single);
    if (!single)
        trial.cha2Metrics = IsometricMetricTable(Stance::RIGHT, single);
    trial.totalMetrics = IsometricMetricTable(Stance::DUAL, single);
    IsometricMetricTable& table = trial.chosenMetrics();
    table.metric("force_peak").rawValue = shape.peakN;
    table.forceIsNegative = shape.peakN < 0;
    if (shape.advanced) {
        table.metric("force_100ms").rawValue = shape.peakN * 0.4;
        if (shape.rfdNs)
            table.metric("rfd_max").rawValue = *shape.rfdNs;
    }
    if (shape.leftN)
        table.metric("force_peak_left").rawValue = *shape.leftN;
    if (shape.rightN)
        table.metric("force_peak_right").rawValue = *shape.rightN;
    return trial;
}

}  // namespace vg::test
