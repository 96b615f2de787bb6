#pragma once

#include <QObject>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>

#include "platform/periodic_timer.h"

namespace vg {

class ForceDataContainer;

enum class DialogPhase { detection, countdown, complete };

// What the take-position dialog decides before a balance test: it waits until a person stands
// on the plates (more than 30 kg in all), finds the plates that carry a foot (more than 10 kg
// each), asks for that stance to be held for 2 s of wall-clock time (any change of the plates
// restarts the hold), counts down from 4 and then, 100 ms later, answers the plates in use.
// The hold is examined at each sample; during the countdown the plates are not examined again.
class TakeCopPositionDialogState : public QObject {
    Q_OBJECT

  public:
    static constexpr double personThresholdKg = 30.0;
    static constexpr double plateThresholdKg = 10.0;
    static constexpr double kilogramsPerNewton = 0.1019367991845056;
    static constexpr std::chrono::milliseconds holdTime{2000};
    static constexpr int countdownStart = 4;
    static constexpr std::chrono::milliseconds closeDelay{100};

    // `close` receives the result map once the countdown has run out.
    TakeCopPositionDialogState(ForceDataContainer& container, Clock& clock,
                               std::function<void(QVariantMap)> close, QObject* parent = nullptr);

    DialogPhase phase() const { return phase_; }
    int countdownValue() const { return countdownValue_; }
    bool leftPlateActive() const { return leftPlateActive_; }
    bool rightPlateActive() const { return rightPlateActive_; }
    bool holdRunning() const { return holdStart_.has_value(); }
    // The hold bar's fill, 0 … 1.
    double holdProgress() const;
    // {"leftPlateActive": …, "rightPlateActive": …}.
    QVariantMap result() const;

    void checkPersonOnDevice();

  signals:
    void changed();

  private:
    void checkForceThresholds();
    bool isWeightAboveThreshold() const;
    void startCountdown();
    void tick();
    void completeDialog();

    ForceDataContainer& container_;
    Clock& clock_;
    std::function<void(QVariantMap)> close_;
    PeriodicTimer countdown_;
    DialogPhase phase_ = DialogPhase::detection;
    int countdownValue_ = countdownStart;
    std::optional<std::chrono::milliseconds> holdStart_;
    bool leftPlateActive_ = false;
    bool rightPlateActive_ = false;
    bool heldLeft_ = false;
    bool heldRight_ = false;
};

}  // namespace vg
