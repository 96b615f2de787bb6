/*
 * Takes a balance test from the start of logging to a finished trial, driven by the container's
 * signals. The start clears old results and starts the timer; container changes during logging
 * feed the live metrics and the smoothed positions; the stop leads, after a short delay, to a
 * final analysis on a worker whose result becomes the current trial. recordingGeneration_ ties
 * that delayed step to its recording, and dropFinalAnalysis() discards an analysis that a new
 * recording or a reset has overtaken.
 */
#include "live/cop_provider.h"

#include <exception>
#include <memory>
#include <span>
#include <vector>

#include "analysis/balance/cop_analyser.h"
#include "analysis/balance/cop_ellipse_calculator.h"
#include "analysis/balance/cop_filter.h"
#include "core/debug_log.h"
#include "device/analysis_choice.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "live/cop_conditions_manager.h"
#include "platform/clock.h"
#include "platform/run_detached.h"

namespace vg {
namespace {

Date copTrialDateOf(const QDateTime& moment) {
    return Date(std::chrono::milliseconds(moment.toMSecsSinceEpoch()));
}

// A plate's centres of pressure over the recording, zero-phase filtered; empty for a plate
// out of the test, and for one nobody stood on (its positions are stand-ins at its centre, and
// the analysis gives it no metrics either).
std::vector<OffsetOrv> filteredPlatePath(std::span<const ForceSample> samples, bool leftPlate,
                                         bool active, double fs) {
    if (!active || !CopAnalyser::isPlateActive(samples, leftPlate))
        return {};
    const std::vector<OffsetOrv> raw = leftPlate ? CopAnalyser::extractLeftPlateCOP(samples)
                                                 : CopAnalyser::extractRightPlateCOP(samples);
    if (raw.empty())
        return {};
    return CopFilter::filterTimeSeries(raw, fs);
}

}  // namespace

// Changes of the settings, the timer and the live metrics all end in notify(), so a view need not
// watch these helpers itself. The container's three signals drive the recording.
CopProvider::CopProvider(ForceDataContainer& container, AnalysisChoice& choice,
                         CopConditionsManager& conditions, Clock& clock,
                         std::unique_ptr<AnalysisJobExecutor> executor, QObject* parent)
    : QObject(parent),
      container_(container),
      choice_(choice),
      settingsManager_(conditions),
      clock_(clock),
      timerController_(clock, [this] { onTimerExpired(); }),
      liveAnalyzer_(container, choice, [this] { notify(); }),
      runner_(std::move(executor), QStringLiteral("balanceAnalysis")) {
    connect(&settingsManager_, &CopConditionsManager::changed, this, &CopProvider::notify);
    connect(&timerController_, &CopTimerController::changed, this, &CopProvider::notify);
    connect(&container_, &ForceDataContainer::loggingChangedStream, this,
            &CopProvider::handleLoggingChanged);
    connect(&container_, &ForceDataContainer::containerWasResetStream, this,
            &CopProvider::handleContainerReset);
    connect(&container_, &ForceDataContainer::changed, this, &CopProvider::dataAddedCallback);
}

CopProvider::~CopProvider() = default;

// Logging under another analysis type does not count as a running test, which also keeps
// dataAddedCallback() idle then.
bool CopProvider::isLogging() const {
    return container_.isLogging() && choice_.pickedAnalysisType() == AnalysisType::centerOfPressure;
}

// Outside a running test the trial's stored path takes precedence over the live trace. A stored
// but empty path still counts, so a plate left out of the trial yields no points.
std::vector<OffsetOrv> CopProvider::leftPlateFilteredPositions() const {
    if (!isLogging() && currentTrial_ && currentTrial_->leftPlatePositionsFiltered)
        return *currentTrial_->leftPlatePositionsFiltered;
    return positionFilter_.leftPlatePositions();
}

std::vector<OffsetOrv> CopProvider::rightPlateFilteredPositions() const {
    if (!isLogging() && currentTrial_ && currentTrial_->rightPlatePositionsFiltered)
        return *currentTrial_->rightPlatePositionsFiltered;
    return positionFilter_.rightPlatePositions();
}

int CopProvider::testDurationSeconds() const {
    return static_cast<int>(settingsManager_.conditions().durationSeconds());
}

// The new flags apply from the next live sample and the next final analysis; a trial already built
// keeps its paths.
void CopProvider::setActivePlates(bool left, bool right) {
    leftPlateActive_ = left;
    rightPlateActive_ = right;
    notify();
}

void CopProvider::resetPlateStates() {
    setActivePlates(true, true);
}

void CopProvider::clearTrialData() {
    currentTrial_.reset();
    clearLiveAnalysisState();
    // Comes last because it notifies: listeners then find the trial and the live state already
    // cleared.
    resetPlateStates();
}

void CopProvider::setTrial(CopTrial trial) {
    currentTrial_ = std::move(trial);
    // Rises for each trial set here or by the final analysis, but not when a trial is cleared, and
    // before the notification so that listeners see the new number.
    ++trialRevision_;
    notify();
}

void CopProvider::clearLiveAnalysisState() {
    liveAnalyzer_.clearState();
    positionFilter_.clear();
}

void CopProvider::dataAddedCallback() {
    if (!isLogging())
        return;
    // Notifies on its own when it has new metrics, apart from the notification for the positions
    // below.
    liveAnalyzer_.analyzeIfReady();
    const auto newest = container_.last10Samples();
    std::optional<ForceSample> sample;
    if (!newest.empty())
        sample = newest.back();
    if (positionFilter_.updatePositions(sample, leftPlateActive_, rightPlateActive_))
        notify();
}

void CopProvider::handleLoggingChanged(bool logging) {
    if (choice_.pickedAnalysisType() != AnalysisType::centerOfPressure)
        return;
    if (logging) {
        // Makes a finish still waiting from the previous recording stale before anything of the
        // new one is set up.
        ++recordingGeneration_;
        dropFinalAnalysis();
        clearLiveAnalysisState();
        currentTrial_.reset();
        timerController_.startTimer(testDurationSeconds());
        notify();
        return;
    }
    // Without centre-of-pressure data there is nothing to analyse, so the test ends at once and no
    // trial is made.
    if (!container_.hasLoggedCopData()) {
        timerController_.stopTimer();
        clearLiveAnalysisState();
        notify();
        return;
    }
    // Captured by value at the stop. If recording 4 stops and recording 5 starts within the delay,
    // the call arrives with 4, finds 5 and does nothing, leaving the new timer running.
    const std::uint64_t generation = recordingGeneration_;
    clock_.callAfter(finalAnalysisDelay, this, [this, generation] { finishAfterStop(generation); });
}

void CopProvider::finishAfterStop(std::uint64_t generation) {
    // A recording started or cleared in the meantime is not the one that stopped.
    if (generation != recordingGeneration_)
        return;
    timerController_.stopTimer();
    // The final analysis reads the container's samples, not the live state, so this can go first.
    clearLiveAnalysisState();
    notify();
    analyzeFinalCopData();
}

void CopProvider::handleContainerReset() {
    // Keeps a finish that is still waiting from analysing a container that has been reset.
    ++recordingGeneration_;
    dropFinalAnalysis();
    clearLiveAnalysisState();
    currentTrial_.reset();
    notify();
}

// Only requests the stop. The trial is started from handleLoggingChanged() when the container
// reports the end of logging, so a stop by other means takes the same path.
void CopProvider::onTimerExpired() {
    if (deviceConnection_ != nullptr)
        runDetached(deviceConnection_->stopLogging(), "CopProvider", "Stopping the balance test");
}

void CopProvider::dropFinalAnalysis() {
    runner_.invalidate();
    // Lowered here rather than left to the callbacks of the invalidated job.
    analysing_ = false;
}

namespace {

// What the worker makes of a finished test.
struct FinalCopAnalysis {
    CopMetricTable metrics;
    CopTrialDetails details;
    double duration = 0;
};

// Works on its arguments alone and touches no provider state, which lets it run on the worker.
FinalCopAnalysis analyseFinishedTest(std::span<const ForceSample> samples, double fs,
                                     bool leftActive, bool rightActive) {
    // The metrics cover the samples whatever the plate flags say; the flags decide only which
    // paths, and so which ellipses, are filled in.
    FinalCopAnalysis analysis{CopAnalyser::analyzeCopData(samples, fs), {}, 0};
    CopTrialDetails& details = analysis.details;
    details.leftPlatePositionsFiltered = filteredPlatePath(samples, true, leftActive, fs);
    details.rightPlatePositionsFiltered = filteredPlatePath(samples, false, rightActive, fs);
    // Both paths were assigned just above, so the optionals hold a value. An empty path leaves its
    // ellipse unset.
    if (!details.leftPlatePositionsFiltered->empty())
        details.leftPlateEllipseParameters =
            CopEllipseCalculator::calculateEllipseParameters(*details.leftPlatePositionsFiltered);
    if (!details.rightPlatePositionsFiltered->empty())
        details.rightPlateEllipseParameters =
            CopEllipseCalculator::calculateEllipseParameters(*details.rightPlatePositionsFiltered);
    // The duration is the last sample's own time, not a count divided by the rate; a missing time
    // gives 0.
    analysis.duration = samples.empty() ? 0.0 : samples.back().sampleTimeSec().value_or(0.0);
    return analysis;
}

}  // namespace

void CopProvider::analyzeFinalCopData() {
    if (!container_.hasLoggedCopData() || !container_.loggedDevice())
        return;
    // Minutes of samples take longer than a frame to analyse: a copy goes to the worker, and
    // the trial is built here when it is done.
    double fs = 0;
    std::shared_ptr<const std::vector<ForceSample>> samples;
    try {
        // Throws when the device was sent no rate; the attempt then ends before analysing_ is
        // raised.
        fs = CopLiveAnalyzer::sampleRateOf(container_);
        const std::span<const ForceSample> logged = container_.loggedSamples();
        // Copies of the job share this one constant vector, which lives as long as one of them
        // holds it, whatever the container does meanwhile.
        samples = std::make_shared<const std::vector<ForceSample>>(logged.begin(), logged.end());
    } catch (const std::exception& error) {
        DebugLog::write(std::string("Error analyzing COP data: ") + error.what());
        return;
    }
    // Plates, date and conditions are fixed now, so changes made while the worker runs do not
    // reach this trial. The date is the moment the analysis starts, not the recording.
    const bool left = leftPlateActive_;
    const bool right = rightPlateActive_;
    const Date date = copTrialDateOf(clock_.now());
    const CopTestConditions conditions = settingsManager_.conditions();
    analysing_ = true;
    notify();
    // The first function runs on the worker and uses only its captured copies; members change only
    // in the function it returns and in the error handler.
    runner_.submit(
        [this, samples, fs, left, right, date, conditions]() -> BackgroundAnalysisRunner::Apply {
            // Held by pointer because the returned lambda's captures are const: it can still move
            // the metrics and details out of the pointed-to result, which makes it good for one
            // call.
            auto analysis =
                std::make_shared<FinalCopAnalysis>(analyseFinishedTest(*samples, fs, left, right));
            return [this, analysis, fs, date, conditions] {
                analysing_ = false;
                analysis->details.testConditions = conditions;
                currentTrial_.emplace(date, std::move(analysis->metrics), analysis->duration, fs,
                                      std::move(analysis->details));
                ++trialRevision_;
                notify();
            };
        },
        [this](const std::string& error) {
            // A failure lowers the flag and notifies too, so views do not keep waiting;
            // currentTrial_ is left as it was.
            analysing_ = false;
            DebugLog::write("Error analyzing COP data: " + error);
            notify();
        });
}

}  // namespace vg

#include "moc_cop_provider.cpp"
