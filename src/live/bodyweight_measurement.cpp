/*
 * Runs the bodyweight measurement on two timers that reschedule themselves on the injected clock.
 * Each poll reads the stability source, moves the state machine and emits changed(). Completion
 * stops the polling and starts the countdown, which ends in the confirm action. A call already
 * handed to the clock is not taken back; stopping a timer bumps its token, and a late call that
 * carries the old token returns without effect.
 */
#include "live/bodyweight_measurement.h"

#include <algorithm>
#include <numeric>

#include "l10n/app_localizations.h"

namespace vg {

std::string toString(BodyweightMeasurementState state) {
    switch (state) {
        case BodyweightMeasurementState::belowThreshold:
            return "BodyweightMeasurementState.belowThreshold";
        case BodyweightMeasurementState::waitingForStability:
            return "BodyweightMeasurementState.waitingForStability";
        case BodyweightMeasurementState::measuring:
            return "BodyweightMeasurementState.measuring";
        case BodyweightMeasurementState::complete:
            return "BodyweightMeasurementState.complete";
    }
    return {};
}

BodyweightMeasurement::BodyweightMeasurement(StabilitySource stability, Clock& clock,
                                             QObject* parent)
    : QObject(parent), stability_(std::move(stability)), clock_(clock) {}

// The source refers to the container and does not copy it, so the container must outlive this
// object.
BodyweightMeasurement::BodyweightMeasurement(const ForceDataContainer& container, Clock& clock,
                                             QObject* parent)
    : BodyweightMeasurement([&container] { return container.isForceStable(); }, clock, parent) {}

BodyweightMeasurement::~BodyweightMeasurement() {
    dispose();
}

void BodyweightMeasurement::initialize() {
    // A second call while polling would otherwise start a second chain of polls.
    if (polling_)
        return;
    polling_ = true;
    schedulePoll();
}

void BodyweightMeasurement::schedulePoll() {
    // The token is copied so that a call left over from a stopped chain is ignored even if polling
    // has been started again since.
    const std::uint64_t token = pollToken_;
    clock_.callAfter(pollInterval, this, [this, token] {
        if (!polling_ || token != pollToken_)
            return;
        pollForceData();
        // Tested again because the poll itself may have completed the measurement, or a listener
        // of changed() may have called dispose().
        if (polling_ && token == pollToken_)
            schedulePoll();
    });
}

void BodyweightMeasurement::pollForceData() {
    const ForceStability stability = stability_();
    // Set before the state machine runs, as that records currentForce_ and not its meanForce
    // argument.
    currentForce_ = stability.meanNewtons;
    checkForceAndState(stability.stable, stability.meanNewtons);
    emit changed();
}

std::chrono::milliseconds BodyweightMeasurement::since(std::chrono::milliseconds start) const {
    return clock_.steadyTime() - start;
}

void BodyweightMeasurement::checkForceAndState(bool stable, double meanForce) {
    using State = BodyweightMeasurementState;
    const bool loaded = meanForce >= loadThresholdN;
    // Comes before the load check, so a measurement whose time is up completes even if this poll
    // finds no load. This poll's force is not recorded: polls exactly 100 ms apart give 40 values,
    // at 0 to 3900 ms, and the one at 4000 ms completes.
    if (state_ == State::measuring && measurementProgress() >= 1.0) {
        state_ = State::complete;
        polling_ = false;
        ++pollToken_;
        startAutoConfirmCountdown();
        return;
    }
    if (state_ == State::complete)
        return;

    const auto now = clock_.steadyTime();
    if (stable && loaded) {
        if (!stableSince_)
            stableSince_ = now;
        unstableSince_.reset();
    } else {
        if (!unstableSince_)
            unstableSince_ = now;
        if (state_ != State::measuring)
            stableSince_.reset();
    }

    // Loss of load ends a measurement at once; the tolerance for wobbles covers only instability
    // under load.
    if (!loaded) {
        state_ = State::belowThreshold;
        measuringStart_.reset();
        measuredValues_.clear();
        stableSince_.reset();
        return;
    }
    if (state_ == State::measuring) {
        // The comparison is strict: with polls 100 ms apart, instability first seen at 0 ms is
        // still tolerated at 200 ms and breaks the measurement off at 300 ms. One stable poll in
        // between resets the wobble.
        if (!stable && unstableSince_ && since(*unstableSince_) > tolerableWobble) {
            state_ = State::waitingForStability;
            measuringStart_.reset();
            measuredValues_.clear();
        }
        // Every poll of a running measurement counts, stable or not.
        measuredValues_.push_back(currentForce_);
        return;
    }
    if (stable) {
        // The first stable poll has just set stableSince_ to now and therefore waits; a poll
        // exactly 1000 ms later starts the measurement.
        if (stableSince_ && since(*stableSince_) < stableBeforeMeasuring) {
            state_ = State::waitingForStability;
        } else {
            state_ = State::measuring;
            measuringStart_ = now;
            // Assigned rather than appended, which also drops the value recorded by the poll that
            // broke off an earlier measurement.
            measuredValues_ = {currentForce_};
        }
        return;
    }
    state_ = State::waitingForStability;
}

double BodyweightMeasurement::measurementProgress() const {
    if (!measuringStart_)
        return 0.0;
    // 1000 ms of the 4000 give 0.25. The start time is kept on completion, so the progress then
    // stays at 1.
    const double elapsed = static_cast<double>(since(*measuringStart_).count());
    return std::clamp(elapsed / static_cast<double>(measuringDuration.count()), 0.0, 1.0);
}

std::optional<double> BodyweightMeasurement::avgForce() const {
    if (state_ != BodyweightMeasurementState::complete)
        return std::nullopt;
    return calculateTrimmedMean(measuredValues_);
}

std::optional<double> BodyweightMeasurement::calculateTrimmedMean(
    const std::vector<double>& values) {
    if (values.empty())
        return std::nullopt;
    const auto mean = [](auto first, auto last) {
        return std::accumulate(first, last, 0.0) / static_cast<double>(std::distance(first, last));
    };
    if (values.size() < 10)
        return mean(values.begin(), values.end());
    // Sorted as a copy, because the caller's values stay in the order they were measured.
    std::vector<double> sorted = values;
    std::ranges::sort(sorted);
    // 40 values give k = 4, so the mean is taken over the middle 32; 19 values give k = 1 and
    // leave 17.
    const auto k = static_cast<std::ptrdiff_t>(sorted.size() / 10);
    return mean(sorted.begin() + k, sorted.end() - k);
}

void BodyweightMeasurement::startAutoConfirmCountdown() {
    autoConfirmCountdown_ = countdownSeconds;
    countingDown_ = true;
    // Makes a countdown that is already running stop at its next tick, so that two never count
    // down together.
    ++countdownToken_;
    emit changed();
    scheduleCountdownTick();
}

void BodyweightMeasurement::scheduleCountdownTick() {
    const std::uint64_t token = countdownToken_;
    clock_.callAfter(countdownTick, this, [this, token] {
        if (!countingDown_ || token != countdownToken_)
            return;
        // From 3, the ticks after 1, 2 and 3 s give 2, 1 and 0, and the confirm action belongs to
        // the tick that reaches 0.
        --autoConfirmCountdown_;
        emit changed();
        if (autoConfirmCountdown_ < 1) {
            countingDown_ = false;
            ++countdownToken_;
            if (onAutoConfirm_)
                onAutoConfirm_();
            return;
        }
        scheduleCountdownTick();
    });
}

void BodyweightMeasurement::cancelAutoConfirm() {
    // Only the countdown stops: the state stays complete, so avgForce() still gives the result.
    countingDown_ = false;
    ++countdownToken_;
    autoConfirmCountdown_ = 0;
    emit changed();
}

std::string BodyweightMeasurement::getStatusMessage(const AppLocalizations& texts) const {
    switch (state_) {
        case BodyweightMeasurementState::belowThreshold:
            return texts.bodyweightMeasurementBelowThreshold();
        case BodyweightMeasurementState::waitingForStability:
            return texts.bodyweightMeasurementWaitingForStability();
        case BodyweightMeasurementState::measuring:
            return texts.bodyweightMeasurementMeasuring();
        case BodyweightMeasurementState::complete:
            return texts.bodyweightMeasurementComplete();
    }
    return {};
}

void BodyweightMeasurement::dispose() {
    // Can run more than once, as the destructor calls it again, and emits nothing.
    polling_ = false;
    countingDown_ = false;
    ++pollToken_;
    ++countdownToken_;
}

}  // namespace vg

#include "moc_bodyweight_measurement.cpp"
