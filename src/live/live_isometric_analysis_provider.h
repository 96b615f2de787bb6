#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/device_type.h"
#include "core/force_unit.h"
#include "core/isometric_analysis_results.h"
#include "core/result_edit_carry.h"
#include "live/analysis_job_executor.h"
#include "live/background_analysis_runner.h"
#include "live/comparison_selection.h"
#include "live/growing_force_columns.h"
#include "live/isometric_trial_source.h"
#include "live/live_analysis_gate.h"
#include "platform/clock.h"

namespace vg {

class AnalysisChoice;
class CrashReporter;
class Device;
class ForceDataContainer;
class UserSettingsProvider;

using IsometricTrialList = std::vector<IsometricTrial>;

// Turns an isometric recording into trials with their metrics. While the force data container
// logs and isometric is the picked analysis, the whole recording is analysed once 3 s of sample
// time exist and then every 0.3 s of sample time; once more, on the worker, when the recording
// stops, when the analyse-now button asks and when the user's isometric settings change after
// logging (isAnalysing() until its trials are in).
// It holds the athlete's bodyweight (measured before the recording or given by an example
// recording), derives the trial threshold from it, and keeps the chosen trial and the
// comparison selection of the results page.
//
// UI thread only. The live analyses run on a background runner: the gate copies the recording's
// forces and the analysis inputs, the worker runs only the pure analysis, and the records are
// built back here. A reply is applied only when no reset, clear, start, stop or other analysis
// of the whole recording came in between. The analyses of the whole recording (after the stop,
// asked for by forceAnalyse, and for a settings change after logging) run on the worker too;
// views keep the results page (and with it any editing of the results) and saving shut while
// they run, so no late reply overwrites what the results page edits in place.
class LiveIsometricAnalysisProvider : public IsometricTrialSource {
    Q_OBJECT

  public:
    static constexpr int minRecordedSeconds = 3;
    static constexpr double minStepSeconds = 0.3;
    // Above this rate a plate may be analysed in advanced mode.
    static constexpr double advancedMinimumFs = 480.0;
    static constexpr const char* crashReportPrefix = "Isometric Analysis Error: ";

    // `crashReporter` may be null (no reports); `executor` null: a worker thread of its own.
    LiveIsometricAnalysisProvider(ForceDataContainer& container, AnalysisChoice& choice,
                                  UserSettingsProvider& settings, Clock& clock = Clock::system(),
                                  CrashReporter* crashReporter = nullptr,
                                  std::unique_ptr<AnalysisJobExecutor> executor = nullptr,
                                  QObject* parent = nullptr);
    ~LiveIsometricAnalysisProvider() override;

    // --- results ---

    const std::optional<IsometricAnalysisResults>& isometricResults() const { return results_; }
    // The results the results page edits in place (tags, discarded trials); call
    // notifyRecordsChanged() afterwards.
    IsometricAnalysisResults* editableResults() { return results_ ? &*results_ : nullptr; }
    void notifyRecordsChanged() { emit changed(); }
    // Whether the recording ended while the trial's force was still up.
    bool isStillActive(std::size_t trialIndex) const;
    std::optional<double> lastAnalysedSampleTime() const { return gate_.last(); }
    // Results exist and at least one trial is not discarded.
    bool hasDataToSave() const;
    // The trials `dropped` names leave the results (discarded trials a cloud save left out;
    // call notifyRecordsChanged() afterwards). They stay discarded for the recording: a later
    // analysis that finds them again gives them back discarded.
    void dropTrials(const std::function<bool(const IsometricTrial&)>& dropped);
    // An analysis of the whole recording (after its stop, or asked for) is running: its
    // trials are not in yet.
    bool isAnalysing() const { return analysingWholeRecording_; }
    // Live analyses started (sent to the runner) and analyses of the whole recording once
    // logging ended (after the stop, or asked for), for tests and the console.
    int liveAnalysesStarted() const { return liveAnalysesStarted_; }
    int fullAnalyses() const { return fullAnalyses_; }
    BackgroundAnalysisRunner& runner() { return runner_; }

    // --- analysing ---

    // One synchronous analysis of the whole logged recording; nothing unless isometric is
    // picked and the container has a logging device. The provider itself analyses on the
    // worker; this is the cost the worker takes off the UI thread.
    void analyzeData();
    // The analyse-now button: when not logging, isometric picked and 3 s recorded, the whole
    // recording on the worker (isAnalysing() until its trials are in).
    void forceAnalyse();
    // The user's isometric settings changed: analysed again, through the runner, when samples
    // exist (after logging the whole recording, isAnalysing() until its trials are in).
    void minFrcChanged();
    // Drops the results and the copy of the recording (the container's reset does this).
    void clear();

    // --- bodyweight and threshold ---

    std::optional<double> bodyweightN() const { return bodyweightN_; }
    // The bodyweight when the threshold uses it: a logging plate in advanced mode whose
    // settings find the bodyweight; else none.
    std::optional<double> currentBodyweightN() const;
    void setCurrentBodyweightN(std::optional<double> newtons);
    // The trial threshold in the unit.
    double getThreshold(ForceUnit unit) const;

    // --- chosen trial and comparison ---

    int chosenTrialIndex() const { return chosenTrialIndex_; }
    void setChosenTrialIndex(int index);
    // The trial at chosenTrialIndex; none without results or out of range.
    const IsometricTrial* chosenTrial() const;

    bool isComparisonMode() const { return comparisonMode_; }
    const std::vector<int>& comparisonSelection() const { return comparisonSelection_.indices(); }
    void toggleComparisonMode();
    void clearComparisonSelection();
    bool canSelectForComparison(int index) const;
    void toggleTrialForComparison(int index);
    bool isSelectedForComparison(int index) const;
    std::optional<int> getComparisonSelectionOrder(int index) const;
    IsometricTrialList selectedTrialsForComparison() const;

    // The trial timer's view of the newest trial.
    std::optional<LastTrial> lastTrial() const override;

  signals:
    // The selection reached two trials.
    void comparisonReady(vg::IsometricTrialList trials);

  private:
    // The recording's two force columns, copied as they come (see copyNewColumns).
    struct Columns {
        std::vector<double> cha1;
        std::vector<double> cha2;
        bool missingCha2 = false;  // some sample had no channel-2 force
    };
    // Everything one analysis needs, copied on the UI thread.
    struct Request {
        std::shared_ptr<const Columns> columns;
        bool useCha2 = false;
        bool advanced = false;
        double thresholdN = 0;
        double fs = 0;
        DeviceType deviceType = DeviceType::plate;
        int channelAmount = 1;
        std::size_t sampleCount = 0;
        // The container's recordingNumber of the recording analysed.
        std::uint64_t recording = 0;
        std::string deviceText;  // for messages and reports
        QMap<QString, QString> tags;
    };

    void dataAddedCallback();
    void handleLoggingChanged(bool isLogging);
    void handleSettingsChanged();
    enum class Run { live, wholeRecording };
    // Runs the analysis through the runner.
    void submitLiveAnalysis();
    // The analysis of the whole recording (after the stop, or asked for), through the runner;
    // false when none could start.
    bool analyseWholeRecording();
    // The whole recording once more (asked for, or after a settings change): whatever the
    // runner still has belongs to older state, and isAnalysing() stays on from the analysis
    // it replaces to this one, so that nothing waiting for the results takes the gap between
    // them for the end.
    void reanalyseWholeRecording();
    // Hands one analysis to the runner; a whole-recording run ends isAnalysing() when its
    // reply (or failure) comes in.
    void submit(std::shared_ptr<const Request> request, Run run);
    // Invalidates the runner's work, the analysis after a stop included.
    void dropRunnerWork();
    bool isIsometricPicked() const;
    // The request for the current recording; none when no analysis should run (see analyzeData).
    std::optional<Request> makeRequest();
    static nlohmann::ordered_json runAnalysis(const Request& request);
    void applyAnalysis(const nlohmann::ordered_json& map, const Request& request,
                       std::chrono::milliseconds startedAt);
    void reportFailure(const std::string& error, const Request& request);
    void copyNewColumns();
    DeviceType thresholdDeviceKind() const;
    // The listed trials are about to go: their edits are kept for the recording.
    void rememberEdits();

    ForceDataContainer& container_;
    AnalysisChoice& choice_;
    UserSettingsProvider& settings_;
    Clock& clock_;
    CrashReporter* crashReporter_;
    BackgroundAnalysisRunner runner_;

    std::optional<IsometricAnalysisResults> results_;
    // What the coach changed on the trials of the recording: every analysis of it gives the
    // trials it finds those edits, a trial that an analysis lost and a later one finds again
    // included.
    IsometricTrialEdits edits_;
    std::vector<bool> stillActive_;
    std::optional<double> bodyweightN_;
    LiveAnalysisGate gate_{minRecordedSeconds, minStepSeconds};
    int chosenTrialIndex_ = 0;
    bool comparisonMode_ = false;
    ComparisonSelection comparisonSelection_;
    GrowingForceColumns<Columns> columns_;
    int liveAnalysesStarted_ = 0;
    int fullAnalyses_ = 0;
    bool analysingWholeRecording_ = false;
};

}  // namespace vg

Q_DECLARE_METATYPE(vg::IsometricTrialList)
