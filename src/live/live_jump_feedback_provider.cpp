/*
 * Judges from the newest force samples whether the athlete is ready to jump. Each change of the
 * container runs dataCallback, which first checks that a jump recording is running, that enough
 * time has passed and that the recording is long enough. It then takes the mean and variance of
 * one window of samples, keeps the moment steadiness began in stableSince_, derives the feedback
 * from both and emits changed. stablePercentage turns that moment into the gauge value whenever it
 * is read.
 */
#include "live/live_jump_feedback_provider.h"

#include <algorithm>

#include "device/analysis_choice.h"
#include "device/force_data_container.h"

namespace vg {

namespace {

// Population variance, (Σx² − (Σx)²/n) / n.
double variance(double sum, double sumOfSquares, std::size_t count) {
    // Needs a count above zero. The values 1 and 3 give sum 4 and sum of squares 10, so (10 -
    // 16/2) / 2 = 1.
    const auto n = static_cast<double>(count);
    return (sumOfSquares - sum * sum / n) / n;
}

}  // namespace

LiveJumpFeedbackProvider::LiveJumpFeedbackProvider(ForceDataContainer& container,
                                                   AnalysisChoice& choice, Clock& clock,
                                                   QObject* parent)
    : QObject(parent),
      container_(container),
      choice_(choice),
      clock_(clock),
      lastProcessTime_(clock.steadyTime()) {
    connect(&container_, &ForceDataContainer::changed, this,
            &LiveJumpFeedbackProvider::dataCallback);
}

double LiveJumpFeedbackProvider::stablePercentage() const {
    // The mean comes from the last evaluation but the clock is read now, so the gauge keeps rising
    // between evaluations. After 250 ms of steadiness it gives 25, and from 1000 ms on it stays at
    // 100.
    if (meanTotalForce_ < weightThresholdNewtons || !stableSince_)
        return 0;
    const auto steady = clock_.steadyTime() - *stableSince_;
    return std::clamp(static_cast<double>(steady.count()) / 1000.0 * 100.0, 0.0, 100.0);
}

void LiveJumpFeedbackProvider::dataCallback() {
    if (!container_.isLogging() || choice_.pickedAnalysisType() != AnalysisType::jump)
        return;
    const std::chrono::milliseconds now = clock_.steadyTime();
    if (now - lastProcessTime_ < minimumInterval)
        return;
    lastProcessTime_ = now;

    const auto& logged = container_.loggedSamples();
    // A newest sample without a time counts as time 0 and so as too early.
    if (logged.empty() || logged.back().sampleTimeSec().value_or(0.0) < minimumSampleTime)
        return;
    const std::size_t count = std::min(windowSamples, logged.size());
    double sumTotal = 0;
    double sum1 = 0;
    double squares1 = 0;
    double sum2 = 0;
    double squares2 = 0;
    std::size_t count2 = 0;
    for (auto it = logged.end() - static_cast<std::ptrdiff_t>(count); it != logged.end(); ++it) {
        const double cha1 = it->forceChan1().newtons();
        sumTotal += it->totalForceNewton().newtons();
        sum1 += cha1;
        squares1 += cha1 * cha1;
        // Samples without a second channel are left out of its sums, so its variance divides by
        // count2, not by count.
        if (const auto& cha2 = it->forceChan2()) {
            sum2 += cha2->newtons();
            squares2 += cha2->newtons() * cha2->newtons();
            ++count2;
        }
    }
    meanTotalForce_ = sumTotal / static_cast<double>(count);
    varianceCha1_ = variance(sum1, squares1, count);
    if (count2 > 0)
        varianceCha2_ = variance(sum2, squares2, count2);
    const double steadiness = count2 > 0 ? (varianceCha1_ + varianceCha2_) / 2 : varianceCha1_;
    if (steadiness < steadyVariance) {
        // Only the first steady evaluation sets the start; setting it again each time would hold
        // the gauge at 0.
        if (!stableSince_)
            stableSince_ = now;
    } else {
        stableSince_.reset();
    }

    if (meanTotalForce_ >= weightThresholdNewtons) {
        // stableSince_ must be updated before this call, which reads it. 990 ms of steadiness give
        // 99 and are enough for readyForJump.
        feedback_ = stablePercentage() >= readyPercentage ? LiveJumpFeedback::readyForJump
                                                          : LiveJumpFeedback::unstable;
    } else {
        feedback_ = LiveJumpFeedback::belowWeightThreshold;
        // An empty plate is steady too; without this reset its time would count for the athlete
        // who steps on next.
        stableSince_.reset();
    }
    emit changed();
}

}  // namespace vg

#include "moc_live_jump_feedback_provider.cpp"
