/*
 * Judges, while an isometric recording runs, whether the pulled force is steady. Each change of
 * the container passes through dataCallback(), which drops those that come outside such a
 * recording, too soon after the last or too early in the recording. The rest reach
 * processNewData(), which recomputes mean and variances from the newest samples, updates the start
 * of the steady stretch and emits changed().
 */
#include "live/isometric_feedback_provider.h"

#include <cmath>
#include <span>

#include "device/analysis_choice.h"
#include "device/force_data_container.h"

namespace vg {

IsometricFeedbackProvider::IsometricFeedbackProvider(ForceDataContainer& container,
                                                     AnalysisChoice& choice, Clock& clock,
                                                     QObject* parent)
    : QObject(parent),
      container_(container),
      choice_(choice),
      clock_(clock),
      lastProcessed_(clock.steadyTime()) {
    connect(&container_, &ForceDataContainer::changed, this,
            &IsometricFeedbackProvider::dataCallback);
}

IsometricFeedbackProvider::~IsometricFeedbackProvider() = default;

void IsometricFeedbackProvider::dispose() {
    disconnect(&container_, nullptr, this, nullptr);
}

// A true answer also claims the interval by moving lastProcessed_, so ask only once per container
// change.
bool IsometricFeedbackProvider::shouldProcess() {
    const auto now = clock_.steadyTime();
    if (now - lastProcessed_ < minimumInterval)
        return false;
    lastProcessed_ = now;
    return true;
}

void IsometricFeedbackProvider::dataCallback() {
    if (!container_.isLogging() || choice_.pickedAnalysisType() != AnalysisType::isometric)
        return;
    // Asked after the checks above, so that changes outside an isometric recording do not use up
    // the interval.
    if (!shouldProcess())
        return;
    const auto& logged = container_.loggedSamples();
    // A sample without a time counts as 0 s and is too early. The empty check also keeps
    // processNewData() from dividing by zero.
    if (logged.empty() || logged.back().sampleTimeSec().value_or(0.0) < minimumSampleTime)
        return;
    processNewData();
}

void IsometricFeedbackProvider::processNewData() {
    const auto& logged = container_.loggedSamples();
    const std::size_t n = std::min(windowSamples, logged.size());
    // With 1000 samples logged, this skips 232 and keeps the last 768.
    const auto window = std::span(logged).subspan(logged.size() - n);

    // The mean of the total force.
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        windowForces_[i] = window[i].totalForceNewton().newtons();
        total += windowForces_[i];
    }
    meanForce_ = total / static_cast<double>(n);

    // Population variances: channel 2 over the samples that have it, divided by the full
    // window, as the steadiness rule was tuned with.
    double sum1 = 0;
    double squares1 = 0;
    double sum2 = 0;
    double squares2 = 0;
    bool hasChannel2 = false;
    for (const ForceSample& sample : window) {
        const double f1 = sample.forceChan1().newtons();
        sum1 += f1;
        squares1 += f1 * f1;
        if (const auto& cha2 = sample.forceChan2()) {
            hasChannel2 = true;
            const double f2 = cha2->newtons();
            sum2 += f2;
            squares2 += f2 * f2;
        }
    }
    const double count = static_cast<double>(n);
    // Mean square minus squared mean, in one pass: forces 10 and 14 give (296 - 576 / 2) / 2 = 4.
    channel1Variance_ = (squares1 - sum1 * sum1 / count) / count;
    if (hasChannel2)
        channel2Variance_ = (squares2 - sum2 * sum2 / count) / count;
    const double variance = hasChannel2 ? (channel1Variance_ + channel2Variance_) / 2
                                        : channel1Variance_ + channel2Variance_;
    if (variance < steadyVariance) {
        // Set only when empty, so it keeps the moment the steady stretch began; a single unsteady
        // evaluation clears it.
        if (!steadySince_)
            steadySince_ = clock_.steadyTime();
    } else {
        steadySince_.reset();
    }
    // A quiet, unloaded device has a low variance too, so a small mean overrules it. The sign does
    // not matter: -20 N counts like 20 N.
    if (meanForce_ == 0 || std::abs(meanForce_) < minimumMeanForce)
        steadySince_.reset();
    windowSize_ = n;
    ++evaluations_;
    emit changed();
}

}  // namespace vg

#include "moc_isometric_feedback_provider.cpp"
