#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "analysis/signal/data_frame.h"
#include "core/pogo_analysis_results.h"
#include "core/result_edit_carry.h"
#include "live/analysis_job_executor.h"

namespace vg {

class AnalysisChoice;
class BackgroundAnalysisRunner;
class Clock;
class CrashReporter;
class ForceDataContainer;

// Turns a pogo recording (repeated hops on a dual plate) into pogo results while it is
// recorded and once more when it stops. While the container logs and pogo is the picked
// analysis, and once a bodyweight is set, it analyses the whole recording from 5 s of sample
// time on, at most every 0.5 s of sample time. Those live analyses run in the background
// runner: the frame is copied here, only the analysis runs on the worker, the record is built
// back here, and a reply older than the last reset, clear or synchronous analysis is dropped.
// The analysis at the end of the recording and the one the view-results button asks for run
// synchronously; only they raise `analysing`.
//
// The results pages and views edit the held record in place (tags, exclusions, armswing) and
// then ask the provider to notify; every later analysis of the same recording (View results
// again, one after a failure) keeps those edits, matching the hops by their flights in the
// recording. Every failure becomes the error message; only a failure of the analysis itself
// (an exception while the frame is built or analysed) is a crash report as well: a recording
// that cannot be analysed as pogo (no data, no dual plate, no bodyweight) is a state the views
// show, not a fault.
//
// UI thread only.
class LivePogoJumpAnalysisProvider : public QObject {
    Q_OBJECT

  public:
    static constexpr int minRecordedSeconds = 5;
    static constexpr double minStepSeconds = 0.5;
    static constexpr const char* noDataText = "No data to analyse";
    static constexpr const char* noDeviceText = "No device connected";
    static constexpr const char* notDualPlateText =
        "Pogo analysis only available for dual Stadex devices";
    static constexpr const char* noBodyweightText =
        "Bodyweight not set. Please set bodyweight before starting pogo analysis.";
    static constexpr const char* crashReportPrefix = "Pogo Jump Analysis Error: ";

    // `executor` null: the live analyses run on a worker thread of the provider's own.
    // `crashReporter` may be null (no reports).
    LivePogoJumpAnalysisProvider(ForceDataContainer& container, AnalysisChoice& choices,
                                 Clock& clock, CrashReporter* crashReporter = nullptr,
                                 std::unique_ptr<AnalysisJobExecutor> executor = nullptr,
                                 QObject* parent = nullptr);
    ~LivePogoJumpAnalysisProvider() override;

    bool analysing() const { return analysing_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    // The record of the last analysis; views edit it in place.
    const std::shared_ptr<PogoAnalysisResults>& pogoResults() const { return pogoResults_; }
    std::optional<double> lastAnalysedSampleTime() const { return lastAnalysedSampleTime_; }
    std::optional<double> bodyweightN() const { return bodyweightN_; }
    // Results with at least one hop.
    bool hasDataToSave() const;

    // Analyses the whole recording now (the view-results button).
    void analyseData();
    // Forgets the results, the last analysed time and the error; the bodyweight stays.
    void clear();
    void setBodyweightN(std::optional<double> newtons);
    void setAnalysing(bool analysing);
    // Tells the observers that the record was changed in place (tags).
    void notifyResultsChanged() { emit changed(); }

    // The raw data of an analysis map's "trimmed_raw_data" entry, or none when it is missing
    // or null. Throws TypeError or ArgumentError for an entry of the wrong shape.
    static std::shared_ptr<const RawData> trimmedRawData(const nlohmann::ordered_json& map);

  signals:
    void changed();

  private:
    // What one analysis is run on, taken from the container on the UI thread.
    struct Input {
        DataFrame frame;
        double fs = 0;
        double bodyweightN = 0;
        bool singlePlate = false;
        std::string product;
        std::string serial;
        std::size_t sampleCount = 0;
        // The container's recordingNumber of the recording analysed.
        std::uint64_t recording = 0;
    };

    void dataAddedCallback();
    void handleLoggingChanged(bool isLogging);
    bool hasMinAmountOfData() const;
    bool hasEnoughTimePassedSinceLast();
    double lastSampleTime() const;

    // The synchronous analysis of the whole recording.
    void analyzeData();
    // The live analysis: the frame now, the analysis on the worker.
    void analyseInBackground();
    // Checks the recording and copies it into a frame; none (after recording the error) when
    // it cannot be analysed. `raisesAnalysing`: the flag goes up after the data check and
    // down again with any later error.
    std::optional<Input> prepare(bool raisesAnalysing);
    // Builds the record from the analysis map.
    void applyMap(const nlohmann::ordered_json& map, const Input& input);
    // A failure of the analysis itself: a crash report with the device, then logError.
    void handleFailure(const std::string& text, const Input& input);
    // The series is about to go: its edits are kept for the recording.
    void rememberEdits();
    // Records the text as the error message the views show, and notifies.
    void logError(const std::string& text);
    bool isPogoPicked() const;

    ForceDataContainer& container_;
    AnalysisChoice& choices_;
    Clock& clock_;
    CrashReporter* crashReporter_;
    std::unique_ptr<BackgroundAnalysisRunner> runner_;
    bool analysing_ = false;
    std::optional<std::string> errorMessage_;
    std::shared_ptr<PogoAnalysisResults> pogoResults_;
    // What the results page changed on the recording's series and hops: every later analysis
    // of the recording, one after a failure included, gives its series those edits.
    PogoEdits edits_;
    std::optional<double> lastAnalysedSampleTime_;
    std::optional<double> bodyweightN_;
    std::string appVersion_;
};

}  // namespace vg
