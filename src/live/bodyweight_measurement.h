#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/force_data_container.h"
#include "platform/clock.h"

namespace vg {

class AppLocalizations;

enum class BodyweightMeasurementState { belowThreshold, waitingForStability, measuring, complete };

// "BodyweightMeasurementState." + member name.
std::string toString(BodyweightMeasurementState state);

// Measures the athlete's bodyweight before an isometric or a pogo recording: waits for a load
// of at least 20 N, for the force to stay stable for 1 s, averages it for 4 s and then counts
// down 3 s before confirming the trimmed mean by itself, unless the dialog that shows it
// confirms or cancels first. Where the value goes is the dialog's business; this model only
// measures. Polls the container's stability every 100 ms on the injected clock.
//
// UI thread only. One instance per open dialog: created with it, disposed with it.
class BodyweightMeasurement : public QObject {
    Q_OBJECT

  public:
    static constexpr double loadThresholdN = 20.0;
    static constexpr std::chrono::milliseconds pollInterval{100};
    static constexpr std::chrono::milliseconds stableBeforeMeasuring{1000};
    static constexpr std::chrono::milliseconds tolerableWobble{200};
    static constexpr std::chrono::milliseconds measuringDuration{4000};
    static constexpr std::chrono::milliseconds countdownTick{1000};
    static constexpr int countdownSeconds = 3;

    // `stability` answers the stable flag and the mean total force (N) of the newest samples.
    using StabilitySource = std::function<ForceStability()>;

    BodyweightMeasurement(StabilitySource stability, Clock& clock, QObject* parent = nullptr);
    // Over the container's stability query.
    BodyweightMeasurement(const ForceDataContainer& container, Clock& clock,
                          QObject* parent = nullptr);
    ~BodyweightMeasurement() override;

    // Starts polling.
    void initialize();
    // One poll: reads the stability, runs the state machine, notifies.
    void pollForceData();
    void checkForceAndState(bool stable, double meanForce);

    BodyweightMeasurementState state() const { return state_; }
    double currentForce() const { return currentForce_; }
    const std::vector<double>& measuredValues() const { return measuredValues_; }
    int autoConfirmCountdown() const { return autoConfirmCountdown_; }
    bool isPolling() const { return polling_; }

    // 0..1: the share of the 4 s measurement that has passed.
    double measurementProgress() const;
    // The trimmed mean of the measured values once complete, else none.
    std::optional<double> avgForce() const;
    // None without values; the plain mean of fewer than 10; otherwise the mean without the
    // lowest and highest tenth (rounded down) of the values.
    static std::optional<double> calculateTrimmedMean(const std::vector<double>& values);

    void startAutoConfirmCountdown();
    void cancelAutoConfirm();
    // Run when the countdown reaches 0.
    void setOnAutoConfirm(std::function<void()> action) { onAutoConfirm_ = std::move(action); }

    std::string getStatusMessage(const AppLocalizations& texts) const;

    // Stops both timers.
    void dispose();

  signals:
    void changed();

  private:
    void schedulePoll();
    void scheduleCountdownTick();
    std::chrono::milliseconds since(std::chrono::milliseconds start) const;

    StabilitySource stability_;
    Clock& clock_;
    bool polling_ = false;
    bool countingDown_ = false;
    // Bumped whenever a timer stops, so that its calls already scheduled do nothing.
    std::uint64_t pollToken_ = 0;
    std::uint64_t countdownToken_ = 0;
    int autoConfirmCountdown_ = 0;
    BodyweightMeasurementState state_ = BodyweightMeasurementState::belowThreshold;
    double currentForce_ = 0;
    std::vector<double> measuredValues_;
    std::optional<std::chrono::milliseconds> measuringStart_;
    std::optional<std::chrono::milliseconds> stableSince_;
    std::optional<std::chrono::milliseconds> unstableSince_;
    std::function<void()> onAutoConfirm_;
};

}  // namespace vg
