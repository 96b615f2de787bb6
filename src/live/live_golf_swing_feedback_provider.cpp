/*
 * Judges from the newest logged samples whether somebody stands loaded and still, and for how
 * long. A change of the container reaches dataCallback, which filters by logging state, mode,
 * wall-clock interval and recorded length before processNewData works out the mean total force and
 * the spread of each channel. updateFeedbackState turns these into a state and keeps stableSince_,
 * the start of the present still stretch. stablePercentage reads that start against the clock, so
 * its value also grows between two evaluations.
 */
#include "live/live_golf_swing_feedback_provider.h"

#include <algorithm>
#include <cmath>

#include "device/force_data_container.h"
#include "live/choice_provider.h"

namespace vg {

LiveGolfSwingFeedbackProvider::LiveGolfSwingFeedbackProvider(ForceDataContainer& container,
                                                             ChoiceProvider& choices, Clock& clock,
                                                             QObject* parent)
    : QObject(parent),
      container_(container),
      choices_(choices),
      clock_(clock),
      lastProcessTime_(clock.steadyTime()) {
    connect(&container_, &ForceDataContainer::changed, this,
            &LiveGolfSwingFeedbackProvider::dataCallback);
}

// With stableSince_ 500 ms ago this gives 500 / 2000 * 100 = 25; the clamp holds it at 100 once
// the 2 s are over.
double LiveGolfSwingFeedbackProvider::stablePercentage() const {
    if (meanForce_ < weightThresholdNewtons || !stableSince_)
        return 0;
    const auto still = clock_.steadyTime() - *stableSince_;
    return std::clamp(
        static_cast<double>(still.count()) / static_cast<double>(readyAfter.count()) * 100.0, 0.0,
        100.0);
}

bool LiveGolfSwingFeedbackProvider::shouldProcess() const {
    return clock_.steadyTime() - lastProcessTime_ > minimumInterval;
}

void LiveGolfSwingFeedbackProvider::dataCallback() {
    if (!container_.isLogging() || choices_.pickedAnalysisType() != AnalysisType::movement ||
        choices_.movementAnalysisMode() != MovementAnalysisMode::golfSwing)
        return;
    if (!shouldProcess())
        return;
    const auto& logged = container_.loggedSamples();
    // Below 0.8 s the window is not yet full. These tests also guarantee processNewData a last
    // sample that has a time.
    if (logged.empty() || !logged.back().sampleTimeSec() ||
        *logged.back().sampleTimeSec() < recentSeconds)
        return;
    processNewData();
}

void LiveGolfSwingFeedbackProvider::processNewData() {
    lastProcessTime_ = clock_.steadyTime();
    const auto& logged = container_.loggedSamples();
    const double from = logged.back().sampleTimeSec().value_or(0.0) - recentSeconds;
    // The samples are in time order: scan back from the newest.
    auto first = logged.end();
    // A newest time of 5.0 s gives `from` = 4.2 s. A sample without a time counts as 0 and so ends
    // the scan as soon as `from` is above 0.
    while (first != logged.begin() && std::prev(first)->sampleTimeSec().value_or(0.0) >= from)
        --first;
    const auto count = static_cast<double>(logged.end() - first);
    if (count == 0)
        return;
    double total = 0;
    double sum1 = 0;
    double sum2 = 0;
    for (auto it = first; it != logged.end(); ++it) {
        total += it->totalForceNewton().newtons();
        sum1 += it->forceChan1().newtons();
        // A missing channel 2 counts as 0 N in both passes; if no sample has one, its deviation is
        // 0 and channel 1 alone decides.
        sum2 += it->forceChan2() ? it->forceChan2()->newtons() : 0.0;
    }
    const double mean1 = sum1 / count;
    const double mean2 = sum2 / count;
    double squares1 = 0;
    double squares2 = 0;
    for (auto it = first; it != logged.end(); ++it) {
        const double d1 = it->forceChan1().newtons() - mean1;
        const double d2 = (it->forceChan2() ? it->forceChan2()->newtons() : 0.0) - mean2;
        squares1 += d1 * d1;
        squares2 += d2 * d2;
    }
    meanForce_ = total / count;
    channel1Sd_ = std::sqrt(squares1 / count);
    channel2Sd_ = std::sqrt(squares2 / count);
    updateFeedbackState();
    emit changed();
}

void LiveGolfSwingFeedbackProvider::updateFeedbackState() {
    if (meanForce_ < weightThresholdNewtons) {
        feedback_ = LiveJumpFeedback::belowWeightThreshold;
        stableSince_.reset();
        return;
    }
    // NaN compares false with everything, so without its own test an undefined deviation could
    // pass as standing still.
    if (std::isnan(channel1Sd_) || std::isnan(channel2Sd_) ||
        std::max(channel1Sd_, channel2Sd_) >= unstableSdNewtons) {
        feedback_ = LiveJumpFeedback::unstable;
        stableSince_.reset();
        return;
    }
    const auto now = clock_.steadyTime();
    if (!stableSince_)
        stableSince_ = now;
    // The first still evaluation measures 0 ms and therefore reports unstable; ready comes only
    // after 2000 ms without a reset.
    feedback_ = now - *stableSince_ < readyAfter ? LiveJumpFeedback::unstable
                                                 : LiveJumpFeedback::readyForJump;
}

}  // namespace vg

#include "moc_live_golf_swing_feedback_provider.cpp"
