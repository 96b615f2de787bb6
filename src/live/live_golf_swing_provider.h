#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/golf_swing_result.h"
#include "core/result_edit_carry.h"
#include "platform/clock.h"

namespace vg {

class ChoiceProvider;
class ForceDataContainer;

using GolfSwingList = std::vector<std::shared_ptr<GolfSwingResult>>;

// The golf swings of the growing recording. While the container logs in the golf-swing mode of
// the movement analysis, the whole recording is analysed again every 0.3 s of sample time once
// it spans 2.5 s, and once more when logging stops; the results page asks for one more full
// analysis before it opens. It keeps the swings, which one is chosen and the last error.
//
// One instance lives for the process, created by the root view. UI thread only: the golf
// analyser runs synchronously here (the swing records it builds carry the metric definitions,
// which are built on this thread), and `analysing` keeps a second analysis from starting.
// The results page edits the records in place (the discarded mark) and then calls
// notifyRecordsChanged().
class LiveGolfSwingProvider : public QObject {
    Q_OBJECT

  public:
    static constexpr double minimumSpanSeconds = 2.5;
    static constexpr double analysisStepSeconds = 0.3;
    // The full analysis lets the page draw its progress before the analyser blocks the thread.
    static constexpr std::chrono::milliseconds fullAnalysisYield{1};
    static constexpr const char* noDataText = "No data to analyze";
    static constexpr const char* noSwingsText = "No swings detected";
    static constexpr const char* errorPrefix = "Analysis error: ";

    LiveGolfSwingProvider(ForceDataContainer& container, ChoiceProvider& choices,
                          Clock& clock = Clock::system(), QObject* parent = nullptr);

    const GolfSwingList& swings() const { return swings_; }
    bool analysing() const { return analysing_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    double lastAnalysedSampleTime() const { return lastAnalysedSampleTime_; }

    int chosenSwingIndex() const { return chosenSwingIndex_; }
    void setChosenSwingIndex(int index);
    // The swing at chosenSwingIndex; out of range the index falls back to 0 (without
    // notifying) and the first swing, or none, is given.
    std::shared_ptr<GolfSwingResult> chosenSwing();

    // The swings not discarded, in order; hasDataToSave: there is at least one.
    GolfSwingList swingsToSave() const;
    bool hasDataToSave() const { return !swingsToSave().empty(); }

    // Analyses the whole recording in the golf-swing mode and chooses the first swing;
    // completes when done. Nothing happens in another mode or while an analysis runs.
    QCoro::Task<> triggerFullAnalysis();
    // Forgets the swings of the recording (the container's reset does this).
    void clear();
    // Tells the observers that a record was changed in place.
    void notifyRecordsChanged() { emit changed(); }

  signals:
    void changed();

  private:
    void dataAddedCallback();
    void handleLoggingChanged(bool isLogging);
    void analyzeCurrentData();
    bool isGolfSwingPicked() const;
    // The analyser's swings over every logged sample; throws on failure.
    GolfSwingList analyseRecording() const;
    // Takes the new swings of recording `recording` (the container's recordingNumber); a swing
    // of the recording the user changed (discarded, tags), found again by any later analysis,
    // keeps those changes.
    void takeSwings(GolfSwingList swings, std::uint64_t recording);
    void setFailure(const std::exception& failure);

    ForceDataContainer& container_;
    ChoiceProvider& choices_;
    Clock& clock_;
    GolfSwingList swings_;
    // What the user changed on the swings of the recording.
    GolfSwingEdits edits_;
    int chosenSwingIndex_ = 0;
    bool analysing_ = false;
    std::optional<std::string> errorMessage_;
    double lastAnalysedSampleTime_ = 0;
    // Counts the container's resets, so that a full analysis that waited across one gives up.
    std::uint64_t generation_ = 0;
};

}  // namespace vg
