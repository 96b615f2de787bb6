#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/vertical_jump/jump_analyser.h"
#include "core/jump_edit_carry.h"
#include "core/shared_enums.h"
#include "core/single_jump_result.h"
#include "live/comparison_selection.h"
#include "live/growing_force_columns.h"
#include "live/jump_analysis_executor.h"
#include "live/jump_window_grouping.h"
#include "live/live_analysis_gate.h"
#include "platform/clock.h"

namespace vg {

class AnalysisChoice;
class CrashReporter;
class ForceDataContainer;

using JumpList = std::vector<std::shared_ptr<SingleJumpResult>>;

// Turns a jump recording into jump results while it is recorded and, once more over the whole
// recording, when it stops. While the force data container logs and jump is the picked
// analysis, every second of sample time from 6 s on it cuts a window of the newest 6 s and
// hands it to the analysis executor, one window at a time; a jump seen in at least two windows
// is listed, from the window whose centre lies nearest its takeoff. When logging stops, the
// whole recording is analysed with the user's jump-type overrides and its jumps replace the
// live ones. What the user changed by hand on any jump of the recording, a live one included,
// belongs to the recording: every later list of its jumps (a new window, the full analysis,
// View results again, an override) gives the jump at the same takeoff those edits (see
// JumpEdits). It also holds the chosen jump, the comparison selection and the last error.
//
// Created by the root view with the registry's container and choice provider; the views
// observe changed() and read it, the results pages edit its records in place.
//
// UI thread only; the analyses run on the executor's worker. A window's reply belongs to the
// state it was cut from: a reset of the container and the start of a full analysis begin a new
// generation, and replies of an older one change nothing. Windows still queued when logging
// stops or the container resets are dropped.
class LiveJumpAnalysisProvider : public QObject {
    Q_OBJECT

  public:
    static constexpr double windowSeconds = 6.0;
    static constexpr double windowSpacingSeconds = 1.0;
    // Below this rate a window holds as many samples as at 960 Hz.
    static constexpr double lowRateLimitHz = 100.0;
    static constexpr double lowRateWindowFs = 960.0;
    static constexpr double squatJumpThreshold = 5.0;
    static constexpr std::chrono::milliseconds queueRetryDelay{100};
    static constexpr std::chrono::milliseconds stopWaitStep{30};
    static constexpr std::chrono::milliseconds stopWaitLimit{2000};
    static constexpr const char* noDeviceText = "No device connected";
    static constexpr const char* crashReportPrefix = "Live Jump Analysis Error: ";

    // `executor` may be null: the analyses then run on a worker thread of the provider's own.
    // `crashReporter` may be null (no reports).
    LiveJumpAnalysisProvider(ForceDataContainer& container, AnalysisChoice& choice,
                             Clock& clock = Clock::system(), CrashReporter* crashReporter = nullptr,
                             std::unique_ptr<JumpAnalysisExecutor> executor = nullptr,
                             QObject* parent = nullptr);
    ~LiveJumpAnalysisProvider() override;

    // --- the results ---

    const JumpList& jumpResults() const { return jumpResults_; }
    const std::vector<WindowResult>& windowResults() const { return windowResults_; }
    const std::optional<std::string>& errorText() const { return errorText_; }
    bool isAnalysingFullDataset() const { return isAnalysingFullDataset_; }
    std::optional<double> minPeakHeight() const { return minPeakHeight_; }
    bool isWindowInFlight() const { return isWindowInFlight_; }
    std::size_t queuedWindows() const { return windowQueue_.size(); }
    const JumpTypeOverrides& jumpTypeOverrides() const { return jumpTypeOverrides_; }
    const std::string& appVersion() const { return appVersion_; }

    // The jumps not archived, in order; hasDataToSave: there is at least one.
    JumpList jumpsToSave() const;
    bool hasDataToSave() const { return !jumpsToSave().empty(); }

    // --- analysing ---

    // Analyses the whole recording when the worker is ready and jump is the picked analysis.
    void triggerFullAnalysis();
    // For a position inside jumpResults: stores the jump type for that jump (none removes it)
    // and analyses the whole recording again. Other positions are ignored.
    void setJumpTypeOverride(int jumpPosition, std::optional<JumpType> type);
    // Forgets everything of the recording (the container's reset does this).
    void clear();

    // --- the chosen jump ---

    int chosenJumpIndex() const { return chosenJumpIndex_; }
    void setChosenJumpIndex(int index);
    // The jump at chosenJumpIndex; when there is none the index falls back to 0 (without
    // notifying) and the first jump, or none, is given.
    std::shared_ptr<SingleJumpResult> chosenPlateResults();

    // --- comparison of two jumps ---

    bool comparisonMode() const { return comparisonMode_; }
    const std::vector<int>& comparisonSelection() const { return comparisonSelection_.indices(); }
    void toggleComparisonMode();
    void clearComparisonSelection();
    bool canSelectForComparison(int index) const;
    void toggleJumpForComparison(int index);
    bool isSelectedForComparison(int index) const;
    // 1 or 2 for a selected jump, none otherwise.
    std::optional<int> getComparisonSelectionOrder(int index) const;
    JumpList selectedJumpsForComparison() const;

    // Tells the observers that a record was changed in place (tags, archive flag).
    void notifyRecordsChanged() { emit changed(); }

  signals:
    void changed();
    // The selection reached two jumps.
    void comparisonReady(vg::JumpList jumps);

  private:
    void dataAddedCallback();
    void handleLoggingChanged(bool isLogging);
    void waitForWindowThenAnalyse(std::chrono::milliseconds deadline, std::uint64_t generation);
    void analyseFullDataset();

    // Copies the force columns of the samples logged since the last call; a copy that a
    // request shares is left as it is and continued in a new one.
    void copyNewForces();
    // Cuts the newest window; none (after logging the error) when it cannot be cut.
    std::optional<DataFrame> getWindowDataFromContainer();
    void processNextWindow();
    void analyzeWindow(DataFrame frame);
    void handleAnalysisResults(const WindowAnalysisReply& reply);
    void handleFullAnalysisResults(const FullAnalysisReply& reply);
    void filterOutDuplicateJumps();
    // The jumps of an analysis of `recording` replace those listed, with the coach's edits
    // of the recording at their takeoffs; the listed jumps' edits are remembered first.
    void takeJumps(JumpList jumps, std::uint64_t recording);
    // A failed analysis lists no jumps; their edits stay remembered.
    void dropJumps();

    // Sets (none: clears) the error text and notifies; a text is also reported.
    void logError(std::optional<std::string> text);
    JumpRecordStamp stampFor(double sampleRate) const;
    bool isJumpPicked() const;
    bool singlePlate() const;

    ForceDataContainer& container_;
    AnalysisChoice& choice_;
    Clock& clock_;
    CrashReporter* crashReporter_;
    std::unique_ptr<JumpAnalysisExecutor> executor_;

    std::vector<WindowResult> windowResults_;
    JumpList jumpResults_;
    JumpTypeOverrides jumpTypeOverrides_;
    std::optional<double> minPeakHeight_;
    bool isWindowInFlight_ = false;
    LiveAnalysisGate windowGate_{windowSeconds, windowSpacingSeconds};
    std::chrono::milliseconds windowSentAt_{0};
    std::optional<std::string> errorText_;
    bool isAnalysingFullDataset_ = false;
    int chosenJumpIndex_ = 0;
    bool comparisonMode_ = false;
    ComparisonSelection comparisonSelection_;
    std::deque<DataFrame> windowQueue_;
    bool isProcessingQueue_ = false;
    bool retryScheduled_ = false;
    std::string appVersion_;
    // The recording's two force columns, copied a few samples at a time as they come, so that
    // the stop hands them to the worker without a long copy on the UI thread.
    GrowingForceColumns<ForceColumns> forces_;
    // The state replies must belong to; see the class comment.
    std::uint64_t generation_ = 0;
    // The recording (the container's recordingNumber) of the full analysis last started.
    std::uint64_t requestedRecording_ = 0;
    // What the coach changed on the jumps of the recording, live ones included.
    JumpEdits edits_;
};

}  // namespace vg

Q_DECLARE_METATYPE(vg::JumpList)
