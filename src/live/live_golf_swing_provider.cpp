/*
 * Analyses the whole recording for golf swings again and again while it grows, and holds the
 * swings, the chosen index and the last error. New samples and the end of logging lead to
 * analyzeCurrentData, which runs at once; triggerFullAnalysis is a coroutine that first gives the
 * event loop a turn. Both get their swings from analyseRecording and store them through
 * takeSwings, which carries the user's edits over. They share analysing_ as a lock, and
 * generation_ tells the waiting coroutine that clear ran meanwhile.
 */
#include "live/live_golf_swing_provider.h"

#include <QPointer>
#include <cmath>
#include <exception>

#include "analysis/golf/golf_swing_analyzer.h"
#include "core/debug_log.h"
#include "device/force_data_container.h"
#include "live/choice_provider.h"

namespace vg {

namespace {

double golfSampleTime(const ForceSample& sample) {
    return sample.sampleTimeSec().value_or(0.0);
}

}  // namespace

LiveGolfSwingProvider::LiveGolfSwingProvider(ForceDataContainer& container, ChoiceProvider& choices,
                                             Clock& clock, QObject* parent)
    : QObject(parent), container_(container), choices_(choices), clock_(clock) {
    connect(&container_, &ForceDataContainer::changed, this,
            &LiveGolfSwingProvider::dataAddedCallback);
    connect(&container_, &ForceDataContainer::loggingChangedStream, this,
            &LiveGolfSwingProvider::handleLoggingChanged);
    connect(&container_, &ForceDataContainer::containerWasResetStream, this,
            &LiveGolfSwingProvider::clear);
}

bool LiveGolfSwingProvider::isGolfSwingPicked() const {
    return choices_.pickedAnalysisType() == AnalysisType::movement &&
           choices_.movementAnalysisMode() == MovementAnalysisMode::golfSwing;
}

void LiveGolfSwingProvider::setChosenSwingIndex(int index) {
    chosenSwingIndex_ = index;
    emit changed();
}

// Not const, because it repairs the index: with two swings and index 3 it sets the index to 0 and
// gives the first swing.
std::shared_ptr<GolfSwingResult> LiveGolfSwingProvider::chosenSwing() {
    if (chosenSwingIndex_ < 0 || chosenSwingIndex_ >= static_cast<int>(swings_.size()))
        chosenSwingIndex_ = 0;
    return swings_.empty() ? nullptr : swings_[static_cast<std::size_t>(chosenSwingIndex_)];
}

GolfSwingList LiveGolfSwingProvider::swingsToSave() const {
    GolfSwingList kept;
    for (const auto& swing : swings_) {
        if (!swing->isArchived)
            kept.push_back(swing);
    }
    return kept;
}

void LiveGolfSwingProvider::clear() {
    // A triggerFullAnalysis still asleep compares this number when it wakes and then skips its
    // analysis. It also lowers analysing_ itself, so that flag is left alone here.
    ++generation_;
    swings_.clear();
    edits_.clear();
    chosenSwingIndex_ = 0;
    errorMessage_.reset();
    // Sample times start low again in a new recording: with 30 s kept from the old one, nothing
    // would be analysed before 30.3 s.
    lastAnalysedSampleTime_ = 0;
    emit changed();
}

void LiveGolfSwingProvider::dataAddedCallback() {
    if (!container_.isLogging() || !isGolfSwingPicked() || analysing_)
        return;
    const auto& logged = container_.loggedSamples();
    if (logged.empty())
        return;
    const double last = golfSampleTime(logged.back());
    if (last - golfSampleTime(logged.front()) < minimumSpanSeconds)
        return;
    if (last - lastAnalysedSampleTime_ < analysisStepSeconds)
        return;
    // Set before the analysis runs, so a failing one is also retried only after another 0.3 s of
    // samples.
    lastAnalysedSampleTime_ = last;
    DebugLog::write("Golf: Analysis triggered at " + std::to_string(last));
    analyzeCurrentData();
}

void LiveGolfSwingProvider::handleLoggingChanged(bool isLogging) {
    // Passes over the span and step tests, so that the samples since the last live analysis are
    // included and short recordings are analysed too.
    if (!isLogging && isGolfSwingPicked() && !container_.loggedSamples().empty())
        analyzeCurrentData();
}

GolfSwingList LiveGolfSwingProvider::analyseRecording() const {
    // The device is used without a test here; both callers make sure there is one.
    const double fs = container_.loggedDevice()->lastSentSampleRate().actualFs();
    const auto results = GolfSwingAnalyzer(fs).analyzeSwings(container_.loggedSamples());
    GolfSwingList swings;
    swings.reserve(results.size());
    for (const auto& result : results)
        swings.push_back(std::make_shared<GolfSwingResult>(result));
    return swings;
}

void LiveGolfSwingProvider::takeSwings(GolfSwingList swings, std::uint64_t recording) {
    // The results page may run the full analysis again on the same recording: the swings the
    // user discarded there must stay discarded, or they would be saved after all.
    edits_.remember(swings_);
    // Has to come after remember and before the assignment, since the user's changes are read from
    // the old list, which the assignment replaces.
    edits_.list(recording, swings);
    swings_ = std::move(swings);
}

void LiveGolfSwingProvider::setFailure(const std::exception& failure) {
    errorMessage_ = std::string(errorPrefix) + failure.what();
    DebugLog::write(std::string("Golf swing analysis error: ") + failure.what());
}

void LiveGolfSwingProvider::analyzeCurrentData() {
    if (analysing_ || !container_.loggedDevice())
        return;
    analysing_ = true;
    emit changed();
    try {
        takeSwings(analyseRecording(), container_.recordingNumber());
        const int count = static_cast<int>(swings_.size());
        // A live analysis keeps the user's choice where it can: index 4 with three swings left
        // becomes 2. With no swings the index stays, and chosenSwing deals with it.
        if (chosenSwingIndex_ >= count && count > 0)
            chosenSwingIndex_ = count - 1;
        errorMessage_.reset();
    } catch (const std::exception& failure) {
        // analyseRecording throws before takeSwings is entered, so the earlier swings stay beside
        // the error text.
        setFailure(failure);
    }
    analysing_ = false;
    emit changed();
}

QCoro::Task<> LiveGolfSwingProvider::triggerFullAnalysis() {
    if (!isGolfSwingPicked() || analysing_)
        co_return;
    if (container_.loggedSamples().empty()) {
        errorMessage_ = noDataText;
        emit changed();
        co_return;
    }
    analysing_ = true;
    errorMessage_.reset();
    emit changed();

    // Both numbers are taken before the wait, to be compared with the current ones after it.
    const std::uint64_t generation = generation_;
    const std::uint64_t recording = container_.recordingNumber();
    QPointer<LiveGolfSwingProvider> self(this);
    co_await clock_.sleepFor(fullAnalysisYield);
    // The object may be destroyed during the wait; from then on no member may be touched, not even
    // to lower the flag.
    if (!self)
        co_return;
    // The recording asked for is still the one held (its reset may still be on its way).
    if (generation == generation_ && recording == container_.recordingNumber() &&
        container_.loggedDevice()) {
        try {
            takeSwings(analyseRecording(), recording);
            chosenSwingIndex_ = 0;
            // Finding nothing is no failure for the analyser, so the message is set here; the live
            // path leaves it out.
            if (swings_.empty())
                errorMessage_ = noSwingsText;
        } catch (const std::exception& failure) {
            setFailure(failure);
        }
    }
    // Reached as well when the analysis was skipped or failed; a flag left up would block each
    // later analysis.
    analysing_ = false;
    emit changed();
}

}  // namespace vg

#include "moc_live_golf_swing_provider.cpp"
