/*
 * Turns the incoming force samples into one answer: which plates the person stands on. Each update
 * of the container runs checkPersonOnDevice, which refreshes the plate flags, times the hold and,
 * once it is long enough, starts the countdown. From then on the timer drives tick, and after the
 * last tick the close callback gets the result. The phase only moves forward, and views follow it
 * through changed.
 */
#include "live_views/take_cop_position_dialog_state.h"

#include <algorithm>

#include "device/force_data_container.h"
#include "platform/recording_dialog_names.h"

namespace vg {
namespace {

std::optional<ForceSample> newestPositionSample(const ForceDataContainer& container) {
    const auto samples = container.last10Samples();
    if (samples.empty())
        return std::nullopt;
    return samples.back();
}

double positionKilograms(double newtons) {
    return newtons * TakeCopPositionDialogState::kilogramsPerNewton;
}

}  // namespace

TakeCopPositionDialogState::TakeCopPositionDialogState(ForceDataContainer& container, Clock& clock,
                                                       std::function<void(QVariantMap)> close,
                                                       QObject* parent)
    : QObject(parent),
      container_(container),
      clock_(clock),
      close_(std::move(close)),
      countdown_(clock, std::chrono::seconds(1)) {
    connect(&container_, &ForceDataContainer::last10SamplesUpdated, this,
            &TakeCopPositionDialogState::checkPersonOnDevice);
    // Samples already in the container count at once, without waiting for the next update.
    checkPersonOnDevice();
}

double TakeCopPositionDialogState::holdProgress() const {
    if (phase_ != DialogPhase::detection)
        return 1.0;
    if (!holdStart_)
        return 0.0;
    const auto held = clock_.steadyTime() - *holdStart_;
    // Both counts are integers, so without the casts the quotient would stay 0 until the hold is
    // full. 500 ms held gives 500 / 2000 = 0.25.
    return std::clamp(static_cast<double>(held.count()) / static_cast<double>(holdTime.count()),
                      0.0, 1.0);
}

QVariantMap TakeCopPositionDialogState::result() const {
    return {{QString::fromLatin1(recording_dialogs::leftPlateActiveKey), leftPlateActive_},
            {QString::fromLatin1(recording_dialogs::rightPlateActiveKey), rightPlateActive_}};
}

// Past detection this returns at once, which freezes the plate flags that result reports.
void TakeCopPositionDialogState::checkPersonOnDevice() {
    if (phase_ != DialogPhase::detection)
        return;
    checkForceThresholds();
    // A changed stance drops the running hold but does not return: if the weight still suffices, a
    // new hold starts from zero further down in this same call.
    if (holdStart_ && (leftPlateActive_ != heldLeft_ || rightPlateActive_ != heldRight_)) {
        holdStart_.reset();
        heldLeft_ = leftPlateActive_;
        heldRight_ = rightPlateActive_;
        emit changed();
    }
    if (!isWeightAboveThreshold()) {
        holdStart_.reset();
        heldLeft_ = false;
        heldRight_ = false;
        emit changed();
        return;
    }
    if (!holdStart_) {
        holdStart_ = clock_.steadyTime();
        heldLeft_ = leftPlateActive_;
        heldRight_ = rightPlateActive_;
    }
    if (clock_.steadyTime() - *holdStart_ < holdTime) {
        emit changed();
        return;
    }
    startCountdown();
}

void TakeCopPositionDialogState::checkForceThresholds() {
    const auto sample = newestPositionSample(container_);
    if (!sample)
        return;
    // The limit of 10 kg lies at about 98.1 N. With 250 N left and 60 N right, about 25.5 kg and
    // 6.1 kg, only the left plate is in use.
    const bool left = positionKilograms(sample->forceChan1().newtons()) > plateThresholdKg;
    // A sample without a second channel counts as an unloaded right plate.
    const double right = sample->forceChan2() ? sample->forceChan2()->newtons() : 0.0;
    const bool rightInUse = positionKilograms(right) > plateThresholdKg;
    if (left != leftPlateActive_ || rightInUse != rightPlateActive_) {
        leftPlateActive_ = left;
        rightPlateActive_ = rightInUse;
        emit changed();
    }
}

bool TakeCopPositionDialogState::isWeightAboveThreshold() const {
    const auto sample = newestPositionSample(container_);
    return sample && positionKilograms(sample->totalForceNewton().newtons()) > personThresholdKg;
}

void TakeCopPositionDialogState::startCountdown() {
    phase_ = DialogPhase::countdown;
    countdownValue_ = countdownStart;
    emit changed();
    countdown_.start([this] { tick(); });
}

void TakeCopPositionDialogState::tick() {
    // Starting from 4, the ticks show 3, 2, 1 and 0, so the fourth one ends the countdown.
    --countdownValue_;
    emit changed();
    if (countdownValue_ < 1) {
        countdown_.stop();
        completeDialog();
    }
}

void TakeCopPositionDialogState::completeDialog() {
    phase_ = DialogPhase::complete;
    emit changed();
    clock_.callAfter(closeDelay, this, [this] {
        if (close_)
            close_(result());
    });
}

}  // namespace vg

#include "moc_take_cop_position_dialog_state.cpp"
