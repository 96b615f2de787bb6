#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/cop_metric_table.h"
#include "core/cop_trial.h"
#include "core/offset_orv.h"
#include "live/analysis_job_executor.h"
#include "live/background_analysis_runner.h"
#include "live/cop_live_analyzer.h"
#include "live/cop_position_filter.h"
#include "live/cop_timer_controller.h"

namespace vg {

class AnalysisChoice;
class Clock;
class CopConditionsManager;
class DeviceConnectionProvider;
class ForceDataContainer;

// Runs the balance (centre-of-pressure) test: counts the chosen test time down and asks the
// device link to stop when it runs out, smooths each plate's live centre of pressure for the
// drawing, re-analyses the growing recording once a second for live metrics, and once the
// recording stops analyses all of it, on a worker (isAnalysing() meanwhile), into one trial
// with filtered paths and 95 % ellipses.
// It reacts only while the picked analysis is the balance test, except to container resets,
// which always drop the trial. One instance lives for the whole process.
class CopProvider : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds finalAnalysisDelay{100};

    // `conditions` is the process's one conditions manager (the settings column's);
    // `executor` null: the analysis after a test runs on a worker thread of its own.
    CopProvider(ForceDataContainer& container, AnalysisChoice& choice,
                CopConditionsManager& conditions, Clock& clock,
                std::unique_ptr<AnalysisJobExecutor> executor = nullptr, QObject* parent = nullptr);
    ~CopProvider() override;

    bool isLogging() const;
    // The finished test is being analysed: its trial is not in yet.
    bool isAnalysing() const { return analysing_; }
    const std::optional<CopMetricTable>& liveMetrics() const { return liveAnalyzer_.liveMetrics(); }
    // After a test the trial's filtered path; while testing (or without one) the smoothed
    // live trace.
    std::vector<OffsetOrv> leftPlateFilteredPositions() const;
    std::vector<OffsetOrv> rightPlateFilteredPositions() const;
    int timeRemainingSecs() const { return timerController_.remainingSeconds(); }
    QString timeRemainingString() const { return timerController_.timeRemainingString(); }

    CopConditionsManager& settingsManager() const { return settingsManager_; }
    CopTimerController& timerController() { return timerController_; }
    const CopLiveAnalyzer& liveAnalyzer() const { return liveAnalyzer_; }

    bool leftPlateActive() const { return leftPlateActive_; }
    bool rightPlateActive() const { return rightPlateActive_; }
    const std::optional<CopTrial>& currentTrial() const { return currentTrial_; }
    // Counts the trials set, so that views redraw a table only for a new one.
    std::uint64_t trialRevision() const { return trialRevision_; }
    // The trial in place, for the views that tag or comment it before saving.
    std::optional<CopTrial>& currentTrial() { return currentTrial_; }

    // Who stops the recording when the time runs out; none lets the recording go on.
    DeviceConnectionProvider* deviceConnectionProvider() const { return deviceConnection_; }
    void setDeviceConnectionProvider(DeviceConnectionProvider* provider) {
        deviceConnection_ = provider;
    }

    // The planned test length in whole seconds, from the conditions.
    int testDurationSeconds() const;
    void setActivePlates(bool left, bool right);
    void resetPlateStates();
    void clearTrialData();
    void setTrial(CopTrial trial);

  signals:
    void changed();

  private:
    void notify() { emit changed(); }
    void dataAddedCallback();
    void handleLoggingChanged(bool logging);
    void handleContainerReset();
    void clearLiveAnalysisState();
    void onTimerExpired();
    void finishAfterStop(std::uint64_t generation);
    void analyzeFinalCopData();
    // Drops the analysis of a finished test that is still running.
    void dropFinalAnalysis();

    ForceDataContainer& container_;
    AnalysisChoice& choice_;
    CopConditionsManager& settingsManager_;
    Clock& clock_;
    CopTimerController timerController_;
    CopLiveAnalyzer liveAnalyzer_;
    CopPositionFilter positionFilter_;
    BackgroundAnalysisRunner runner_;
    bool analysing_ = false;
    bool leftPlateActive_ = true;
    bool rightPlateActive_ = true;
    std::optional<CopTrial> currentTrial_;
    DeviceConnectionProvider* deviceConnection_ = nullptr;
    // Counts recordings started and resets, so that the delayed end of one recording never
    // acts on the next.
    std::uint64_t recordingGeneration_ = 0;
    std::uint64_t trialRevision_ = 0;
};

}  // namespace vg
