/*
 * Recomputes the metrics of a running balance test from the logged samples. analyzeIfReady()
 * checks the picked analysis, the amount of data and the time since the last run, then passes the
 * whole recording to CopAnalyser, so each run has more samples to work through as the test goes
 * on. Both time gates use the samples' own time, not a clock.
 */
#include "live/cop_live_analyzer.h"

#include <cmath>
#include <exception>

#include "analysis/balance/cop_analyser.h"
#include "core/debug_log.h"
#include "core/errors.h"
#include "device/analysis_choice.h"
#include "device/force_data_container.h"

namespace vg {

CopLiveAnalyzer::CopLiveAnalyzer(const ForceDataContainer& container, const AnalysisChoice& choice,
                                 std::function<void()> notify)
    : container_(container), choice_(choice), notify_(std::move(notify)) {}

double CopLiveAnalyzer::sampleRateOf(const ForceDataContainer& container) {
    const auto& device = container.loggedDevice();
    if (!device)
        throw StateError("No logging device");
    if (!device->hasLastSentSampleRate())
        throw StateError("The logging device was sent no sample rate");
    return device->lastSentSampleRate().actualFs();
}

double CopLiveAnalyzer::newestSampleTime() const {
    // A newest sample without a time counts as 0, which keeps the minimum-data gate closed.
    const auto& samples = container_.loggedSamples();
    return samples.empty() ? 0.0 : samples.back().sampleTimeSec().value_or(0.0);
}

bool CopLiveAnalyzer::hasMinAmountOfData() const {
    return !container_.loggedSamples().empty() && newestSampleTime() >= minimumDataSeconds;
}

bool CopLiveAnalyzer::hasEnoughTimePassedSinceLast() {
    const double now = newestSampleTime();
    if (lastAnalysisTime_) {
        const double passed = now - *lastAnalysisTime_;
        // After a run at 2.5 s, a sample at 3.4 s (0.9 passed) waits and one at 3.6 s (1.1 passed)
        // goes on. An unknown (NaN) gap does not hold the analysis back.
        if (!std::isnan(passed) && passed < analysisIntervalSeconds)
            return false;
    }
    // Noted before the analysis runs, so a failed one also waits a full interval before the next
    // try.
    lastAnalysisTime_ = now;
    return true;
}

void CopLiveAnalyzer::analyzeIfReady() {
    if (choice_.pickedAnalysisType() != AnalysisType::centerOfPressure)
        return;
    // The order matters: the second check records the time when it passes, so it must not run
    // before enough data is in.
    if (!hasMinAmountOfData() || !hasEnoughTimePassedSinceLast())
        return;
    performLiveAnalysis();
}

void CopLiveAnalyzer::performLiveAnalysis() {
    if (!container_.hasLoggedCopData() || !container_.loggedDevice())
        return;
    try {
        liveMetrics_ =
            CopAnalyser::analyzeCopData(container_.loggedSamples(), sampleRateOf(container_));
        if (notify_)
            notify_();
    } catch (const std::exception& error) {
        DebugLog::write(std::string("Error analyzing live COP data: ") + error.what());
    }
}

void CopLiveAnalyzer::clearState() {
    liveMetrics_.reset();
    // A time left from an earlier recording would block the next one: with 30 s kept, a new sample
    // at 2.5 s gives -27.5, below the interval, until 31 s is reached.
    lastAnalysisTime_.reset();
}

}  // namespace vg
