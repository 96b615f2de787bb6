/*
 * Computes the live left and right balance from the newest logged samples. A change of the
 * container leads through dataCallback, which filters by analysis type, elapsed time and sample
 * time, to processNewData, which cuts the tail of the recording and has calculateMeans store the
 * two figures before changed is emitted. The threshold is not stored here but read from the choice
 * provider on each call.
 */
#include "live/live_movement_symmetry_provider.h"

#include <algorithm>
#include <cmath>

#include "device/force_data_container.h"
#include "live/choice_provider.h"

namespace vg {

LiveMovementSymmetryProvider::LiveMovementSymmetryProvider(ForceDataContainer& container,
                                                           ChoiceProvider& choiceProvider,
                                                           Clock& clock, QObject* parent)
    : QObject(parent),
      container_(container),
      choiceProvider_(choiceProvider),
      clock_(clock),
      lastProcessedAt_(clock.steadyTime()) {
    connect(&container_, &ForceDataContainer::changed, this,
            &LiveMovementSymmetryProvider::dataCallback);
    // Signal to signal: a new choice is passed on at once, without the time limit and without
    // computing anything.
    connect(&choiceProvider_, &ChoiceProvider::changed, this,
            &LiveMovementSymmetryProvider::changed);
}

double LiveMovementSymmetryProvider::threshold() const {
    return choiceProvider_.movementSymmetryThreshold();
}

void LiveMovementSymmetryProvider::dataCallback() {
    if (choiceProvider_.pickedAnalysisType() != AnalysisType::movement)
        return;
    const auto now = clock_.steadyTime();
    if (now - lastProcessedAt_ < minimumInterval)
        return;
    // Set before the sample checks, so a call that finds no usable sample also uses up the
    // interval.
    lastProcessedAt_ = now;
    const auto& logged = container_.loggedSamples();
    if (logged.empty() || !logged.back().sampleTimeSec())
        return;
    // A time that is not a number passes: only a known early time holds the computation back.
    if (*logged.back().sampleTimeSec() < minimumSampleTime)
        return;
    processNewData(logged);
}

void LiveMovementSymmetryProvider::processNewData(std::span<const ForceSample> logged) {
    // With fewer samples than the window asks for, all of them are used, which keeps the
    // subtraction below from wrapping around.
    const std::size_t count = std::min(meanSamples, logged.size());
    calculateMeans(logged.subspan(logged.size() - count));
    emit changed();
}

void LiveMovementSymmetryProvider::calculateMeans(std::span<const ForceSample> samples) {
    if (samples.empty())
        return;
    double total = 0;
    double left = 0;
    double right = 0;
    for (const ForceSample& sample : samples) {
        const double l = sample.cha1(ForceUnit::kilogram);
        // A sample without a second plate puts its whole load on the left, so a recording of such
        // samples gives a right share of 0 once the load is high enough.
        const double r = sample.cha2(ForceUnit::kilogram).value_or(0.0);
        total += l + r;
        left += l;
        right += r;
    }
    meanTotalKg_ = total / static_cast<double>(samples.size());
    // Three samples of 30 kg left and 50 kg right give a mean of 80 kg and a share of 150 / 240 *
    // 100 = 62.5. A sum that is zero or not a number fails the second test and falls to 50, so the
    // division never sees it.
    if ((meanTotalKg_ >= shareThresholdKg || std::isnan(meanTotalKg_)) && left + right > 0)
        rightSharePercent_ = std::clamp(right / (left + right) * 100.0, 0.0, 100.0);
    else
        rightSharePercent_ = 50;
}

}  // namespace vg

#include "moc_live_movement_symmetry_provider.cpp"
