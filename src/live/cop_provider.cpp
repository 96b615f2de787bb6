#include "live/cop_provider.h"

#include <exception>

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
// out of the test.
std::vector<OffsetOrv> filteredPlatePath(std::span<const ForceSample> samples, bool leftPlate,
                                         bool active, double fs) {
    if (!active)
        return {};
    const std::vector<OffsetOrv> raw = leftPlate ? CopAnalyser::extractLeftPlateCOP(samples)
                                                 : CopAnalyser::extractRightPlateCOP(samples);
    if (raw.empty())
        return {};
    return CopFilter::filterTimeSeries(raw, fs);
}

}  // namespace

CopProvider::CopProvider(ForceDataContainer& container, AnalysisChoice& choice,
                         CopConditionsManager& conditions, Clock& clock, QObject* parent)
    : QObject(parent),
      container_(container),
      choice_(choice),
      settingsManager_(conditions),
      clock_(clock),
      timerController_(clock, [this] { onTimerExpired(); }),
      liveAnalyzer_(container, choice, [this] { notify(); }) {
    connect(&settingsManager_, &CopConditionsManager::changed, this, &CopProvider::notify);
    connect(&timerController_, &CopTimerController::changed, this, &CopProvider::notify);
    connect(&container_, &ForceDataContainer::loggingChangedStream, this,
            &CopProvider::handleLoggingChanged);
    connect(&container_, &ForceDataContainer::containerWasResetStream, this,
            &CopProvider::handleContainerReset);
    connect(&container_, &ForceDataContainer::changed, this, &CopProvider::dataAddedCallback);
}

CopProvider::~CopProvider() = default;

bool CopProvider::isLogging() const {
    return container_.isLogging() && choice_.pickedAnalysisType() == AnalysisType::centerOfPressure;
}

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
    resetPlateStates();
}

void CopProvider::setTrial(CopTrial trial) {
    currentTrial_ = std::move(trial);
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
        ++recordingGeneration_;
        clearLiveAnalysisState();
        currentTrial_.reset();
        timerController_.startTimer(testDurationSeconds());
        notify();
        return;
    }
    if (!container_.hasLoggedCopData()) {
        timerController_.stopTimer();
        clearLiveAnalysisState();
        notify();
        return;
    }
    const std::uint64_t generation = recordingGeneration_;
    clock_.callAfter(finalAnalysisDelay, this, [this, generation] { finishAfterStop(generation); });
}

void CopProvider::finishAfterStop(std::uint64_t generation) {
    // A recording started or cleared in the meantime is not the one that stopped.
    if (generation != recordingGeneration_)
        return;
    timerController_.stopTimer();
    clearLiveAnalysisState();
    notify();
    analyzeFinalCopData();
}

void CopProvider::handleContainerReset() {
    ++recordingGeneration_;
    clearLiveAnalysisState();
    currentTrial_.reset();
    notify();
}

void CopProvider::onTimerExpired() {
    if (deviceConnection_ != nullptr)
        runDetached(deviceConnection_->stopLogging(), "CopProvider", "Stopping the balance test");
}

void CopProvider::analyzeFinalCopData() {
    if (!container_.hasLoggedCopData() || !container_.loggedDevice())
        return;
    try {
        const double fs = CopLiveAnalyzer::sampleRateOf(container_);
        const std::span<const ForceSample> samples = container_.loggedSamples();
        CopMetricTable metrics = CopAnalyser::analyzeCopData(samples, fs);
        CopTrialDetails details;
        details.leftPlatePositionsFiltered = filteredPlatePath(samples, true, leftPlateActive_, fs);
        details.rightPlatePositionsFiltered =
            filteredPlatePath(samples, false, rightPlateActive_, fs);
        if (!details.leftPlatePositionsFiltered->empty())
            details.leftPlateEllipseParameters = CopEllipseCalculator::calculateEllipseParameters(
                *details.leftPlatePositionsFiltered);
        if (!details.rightPlatePositionsFiltered->empty())
            details.rightPlateEllipseParameters = CopEllipseCalculator::calculateEllipseParameters(
                *details.rightPlatePositionsFiltered);
        details.testConditions = settingsManager_.conditions();
        const double duration = samples.empty() ? 0.0 : samples.back().sampleTimeSec.value_or(0.0);
        currentTrial_.emplace(copTrialDateOf(clock_.now()), std::move(metrics), duration, fs,
                              std::move(details));
        ++trialRevision_;
        notify();
    } catch (const std::exception& error) {
        DebugLog::write(std::string("Error analyzing COP data: ") + error.what());
    }
}

}  // namespace vg
