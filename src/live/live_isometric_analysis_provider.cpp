/*
 * Keeps the isometric trials of a recording up to date while it grows, after it stops and when
 * settings change. New samples are copied into columns, makeRequest gathers what one analysis
 * needs, and submit passes it to the runner, whose job calls only runAnalysis; the reply goes
 * through applyAnalysis or reportFailure. Live runs are paced by gate_, while a run over the
 * stopped recording raises analysingWholeRecording_, which keeps saving shut until it is settled.
 * Before results_ is replaced or dropped after an analysis, the user's edits are remembered, so
 * that a later analysis can restore them.
 */
#include "live/live_isometric_analysis_provider.h"

#include <algorithm>
#include <span>

#include "account/user_settings_provider.h"
#include "analysis/isometric/isometric_analysis_full.h"
#include "core/debug_log.h"
#include "device/analysis_choice.h"
#include "device/device.h"
#include "device/force_data_container.h"
#include "live/isometric_analysis_results_presentation.h"
#include "platform/crash_reporter.h"

namespace vg {

namespace {

void isoDebug(const std::string& line) {
    DebugLog::write("LiveIsometricAnalysisProvider", line);
}

std::string isoNumber(double value) {
    std::string text = std::to_string(value);
    // 960.000000 → 960; 97.5 stays.
    text.erase(text.find_last_not_of('0') + 1);
    // A whole number has lost all its decimals by now and would otherwise end in a bare point.
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

}  // namespace

// The executor is handed over to the runner. The crash reporter may be null, in which case
// reportFailure only logs.
LiveIsometricAnalysisProvider::LiveIsometricAnalysisProvider(
    ForceDataContainer& container, AnalysisChoice& choice, UserSettingsProvider& settings,
    Clock& clock, CrashReporter* crashReporter, std::unique_ptr<AnalysisJobExecutor> executor,
    QObject* parent)
    : IsometricTrialSource(parent),
      container_(container),
      choice_(choice),
      settings_(settings),
      clock_(clock),
      crashReporter_(crashReporter),
      runner_(std::move(executor), QStringLiteral("isometricAnalysis")) {
    connect(&container_, &ForceDataContainer::changed, this,
            &LiveIsometricAnalysisProvider::dataAddedCallback);
    connect(&container_, &ForceDataContainer::loggingChangedStream, this,
            &LiveIsometricAnalysisProvider::handleLoggingChanged);
    connect(&container_, &ForceDataContainer::containerWasResetStream, this,
            &LiveIsometricAnalysisProvider::clear);
    connect(&settings_, &UserSettingsProvider::settingsChanged, this,
            &LiveIsometricAnalysisProvider::handleSettingsChanged);
}

LiveIsometricAnalysisProvider::~LiveIsometricAnalysisProvider() = default;

bool LiveIsometricAnalysisProvider::isIsometricPicked() const {
    return choice_.pickedAnalysisType() == AnalysisType::isometric;
}

// --- the live gate ---

void LiveIsometricAnalysisProvider::dataAddedCallback() {
    if (!container_.isLogging() || !isIsometricPicked())
        return;
    // Copied as they come, so that a gate copies only the newest samples.
    copyNewColumns();
    const auto& logged = container_.loggedSamples();
    // The gate is asked last because passing counts as used: even if no request comes of it, the
    // next live analysis waits for the next step.
    if (logged.empty() || !gate_.pass(logged.back().sampleTimeSec().value_or(0.0)))
        return;
    submitLiveAnalysis();
}

void LiveIsometricAnalysisProvider::submitLiveAnalysis() {
    std::optional<Request> request;
    try {
        request = makeRequest();
    } catch (const std::exception& e) {
        // A live request that cannot be built is only logged and the present results stay;
        // analyseWholeRecording reports the same failure and drops them.
        isoDebug(std::string("No live analysis: ") + e.what());
        return;
    }
    if (!request)
        return;
    ++liveAnalysesStarted_;
    submit(std::make_shared<const Request>(std::move(*request)), Run::live);
}

// The job, its reply and the failure handler share one const request. The job returns a closure
// that holds the changes to this object's members, so the job itself changes none of them.
void LiveIsometricAnalysisProvider::submit(std::shared_ptr<const Request> request, Run run) {
    // Taken at submission, so the logged duration includes the time the job waited for its turn.
    const std::chrono::milliseconds startedAt = clock_.steadyTime();
    runner_.submit(
        [this, request, run, startedAt]() -> BackgroundAnalysisRunner::Apply {
            // On the worker: only the pure analysis.
            auto map = std::make_shared<const nlohmann::ordered_json>(runAnalysis(*request));
            return [this, request, run, map, startedAt] {
                // Lowered before applyAnalysis, whose changed() makes listeners ask hasDataToSave;
                // with the flag still up they would be told no.
                if (run == Run::wholeRecording)
                    analysingWholeRecording_ = false;
                applyAnalysis(*map, *request, startedAt);
                if (run == Run::live) {
                    isoDebug(
                        "Iso trials: " + std::to_string(results_ ? results_->trials.size() : 0) +
                        "  took: " + std::to_string((clock_.steadyTime() - startedAt).count()) +
                        "ms  container len: " + std::to_string(request->sampleCount));
                }
            };
        },
        [this, request, run](const std::string& error) {
            // As in the reply, the flag falls first, because reportFailure emits changed().
            if (run == Run::wholeRecording)
                analysingWholeRecording_ = false;
            reportFailure(error, *request);
        });
}

// --- the analysis ---

void LiveIsometricAnalysisProvider::copyNewColumns() {
    columns_.copyNew(container_.recordingNumber(), container_.loggedSamples(),
                     [](Columns& columns, const ForceSample& sample) {
                         columns.cha1.push_back(sample.forceChan1().newtons());
                         const auto& cha2 = sample.forceChan2();
                         // A 0 takes the place of a missing force so that both columns stay
                         // equally long and an index means the same sample in both.
                         columns.cha2.push_back(cha2 ? cha2->newtons() : 0.0);
                         // One sample without channel 2 is enough to set this, and later samples
                         // do not clear it; runAnalysis then refuses a two-channel analysis.
                         columns.missingCha2 = columns.missingCha2 || !cha2;
                     });
}

// An empty result means there is nothing to analyse (another analysis type, or no device), while
// an exception means a failure. The callers treat the two differently.
std::optional<LiveIsometricAnalysisProvider::Request> LiveIsometricAnalysisProvider::makeRequest() {
    const std::shared_ptr<const Device> device = container_.loggedDevice();
    if (!isIsometricPicked() || !device)
        return std::nullopt;
    // Callers other than the live gate have not copied yet; after the gate has, little or nothing
    // is left to do here.
    copyNewColumns();
    Request request;
    request.deviceType = device->deviceType;
    request.recording = container_.recordingNumber();
    // Fixes the length of this analysis: runAnalysis reads this many values from the columns and
    // no more.
    request.sampleCount = columns_.copied();
    request.channelAmount = container_.channelsInLoggedData();
    const IsometricAnalysisSettings settings =
        settings_.getIsometricSettingsForDevice(device->deviceType);
    // Report fields first: a failure below still names the device.
    request.deviceText = device->productName + " (" + device->serialNumber +
                         "), Type: " + toString(device->deviceType);
    request.tags = {
        {QStringLiteral("device_type"), QString::fromStdString(toString(device->deviceType))},
        {QStringLiteral("device_serial"), QString::fromStdString(device->serialNumber)},
        {QStringLiteral("device_product"), QString::fromStdString(device->productName)},
        {QStringLiteral("channels"), QString::number(request.channelAmount)},
        {QStringLiteral("sample_count"), QString::number(request.sampleCount)}};
    request.fs = device->lastSentSampleRate().actualFs();
    // Advanced needs both the setting and a rate strictly above the minimum; at exactly the
    // minimum the analysis is basic.
    request.advanced =
        request.fs > advancedMinimumFs && settings.isometricMode == IsometricMode::advanced;
    const std::string adc = toString(device->adcType());
    request.deviceText += ", Sample rate: " + isoNumber(request.fs) + " Hz, ADC: " + adc +
                          ", Mode: " + (request.advanced ? "Advanced" : "Basic");
    request.tags.insert(QStringLiteral("sample_rate"), QString::number(request.fs));
    request.tags.insert(QStringLiteral("adc_type"), QString::fromStdString(adc));
    request.tags.insert(QStringLiteral("advanced_mode"),
                        request.advanced ? QStringLiteral("true") : QStringLiteral("false"));
    request.useCha2 = request.channelAmount == 2;
    // A logged device exists at this point, so thresholdDeviceKind gives this same device's type,
    // and threshold and mode come from the same settings.
    request.thresholdN = getThreshold(ForceUnit::newton);
    request.columns = columns_.columns();
    isoDebug("Isometric analysis starting - Device: " + request.deviceText +
             ", Channels: " + std::to_string(request.channelAmount) +
             ", Samples: " + std::to_string(request.sampleCount));
    return request;
}

// Works from the request alone and touches no member, which lets submit run it on the worker and
// analyzeData on the calling thread.
nlohmann::ordered_json LiveIsometricAnalysisProvider::runAnalysis(const Request& request) {
    const Columns& columns = *request.columns;
    const std::span<const double> cha1(columns.cha1.data(), request.sampleCount);
    std::optional<std::span<const double>> cha2;
    if (request.useCha2) {
        // The zeros filled in for missing forces would be analysed as real ones, so a single gap
        // fails the whole analysis. With one channel the column is not looked at.
        if (columns.missingCha2)
            throw std::runtime_error("A logged sample has no channel-2 force");
        cha2 = std::span<const double>(columns.cha2.data(), request.sampleCount);
    }
    return IsometricAnalysisFull::analyse(cha1, cha2, request.advanced, request.thresholdN,
                                          request.fs);
}

// Turns the analyser's JSON into trials and swaps them in. A failure on the way is reported here
// and does not leave this function, so callers need not handle it.
void LiveIsometricAnalysisProvider::applyAnalysis(const nlohmann::ordered_json& map,
                                                  const Request& request,
                                                  std::chrono::milliseconds startedAt) {
    // The container holds another recording by now; its reset is on its way.
    if (request.recording != container_.recordingNumber())
        return;
    try {
        const Date date(std::chrono::milliseconds(clock_.now().toMSecsSinceEpoch()));
        IsometricPresentedResults presented =
            IsometricAnalysisResultsPresentation::fromAlgorithmJson(
                date, request.deviceType, request.channelAmount == 1, map);
        // The weight is the one held when the reply arrives, and may be none.
        for (IsometricTrial& trial : presented.results.trials)
            trial.chosenMetrics().setSystemWeight(bodyweightN_);
        presented.results.channelAmount = request.channelAmount;
        // The edits have to be read from the old trials before results_ is overwritten below. list
        // then works on the new trials, and what it returns lets the comparison selection follow
        // them.
        rememberEdits();
        comparisonSelection_.follow(edits_.list(request.recording, presented.results.trials));
        results_ = std::move(presented.results);
        // Runs parallel to the trials, one flag per index, so the two are replaced together.
        stillActive_ = std::move(presented.stillActive);
        // The old index could mean another trial in the new list, so each applied analysis starts
        // again at the first.
        chosenTrialIndex_ = 0;
    } catch (const std::exception& e) {
        reportFailure(e.what(), request);
        return;
    }
    isoDebug("Iso analysis took: " + std::to_string((clock_.steadyTime() - startedAt).count()) +
             "ms");
    emit changed();
}

// Does the whole analysis on the calling thread and returns with the results applied or the
// failure reported, in contrast to analyseWholeRecording, which returns while the worker is still
// busy.
void LiveIsometricAnalysisProvider::analyzeData() {
    // Whatever the runner still has belongs to older state than this analysis.
    dropRunnerWork();
    std::optional<Request> request;
    try {
        request = makeRequest();
        if (!request)
            return;
        ++fullAnalyses_;
        const std::chrono::milliseconds startedAt = clock_.steadyTime();
        const nlohmann::ordered_json map = runAnalysis(*request);
        applyAnalysis(map, *request, startedAt);
    } catch (const std::exception& e) {
        // If makeRequest threw, there is no request yet, and the report goes out without device
        // text or tags.
        reportFailure(e.what(), request.value_or(Request{}));
    }
}

void LiveIsometricAnalysisProvider::reportFailure(const std::string& error,
                                                  const Request& request) {
    const std::string message = crashReportPrefix + error + " | Device: " + request.deviceText;
    isoDebug(message);
    // Must come before the reset: the edits live on the trials, and the next analysis that
    // succeeds is to find them again.
    rememberEdits();
    results_.reset();
    stillActive_.clear();
    // A failing report must not end the process from inside a slot: it is logged, and the
    // listeners still hear of the lost results.
    try {
        if (crashReporter_ != nullptr)
            crashReporter_->captureException(QStringLiteral("IsometricAnalysisError"),
                                             QString::fromStdString(message), request.tags);
    } catch (const std::exception& e) {
        isoDebug(std::string("Reporting the isometric analysis error failed: ") + e.what());
    }
    emit changed();
}

void LiveIsometricAnalysisProvider::handleLoggingChanged(bool isLogging) {
    // A start, or the stop: whatever is waiting or running belongs to the recording as it was.
    dropRunnerWork();
    // Whether isometric is picked is not asked here; makeRequest does so and then gives no
    // request.
    if (!isLogging && !container_.loggedSamples().empty())
        analyseWholeRecording();
}

// True only when a job was submitted. False covers both nothing to analyse and a failure already
// reported, and tells reanalyseWholeRecording that no reply will come to lower the flag.
bool LiveIsometricAnalysisProvider::analyseWholeRecording() {
    std::optional<Request> request;
    try {
        request = makeRequest();
    } catch (const std::exception& e) {
        reportFailure(e.what(), Request{});
        return false;
    }
    if (!request)
        return false;
    // Minutes of samples take longer than a frame: the worker analyses them, and views keep
    // the results page and saving shut until the trials are in.
    ++fullAnalyses_;
    analysingWholeRecording_ = true;
    // Told before submitting, so that listeners hear of the waiting state ahead of the reply, even
    // with an executor that runs the job at once.
    emit changed();
    submit(std::make_shared<const Request>(std::move(*request)), Run::wholeRecording);
    return true;
}

void LiveIsometricAnalysisProvider::reanalyseWholeRecording() {
    // Only the runner is invalidated at first. dropRunnerWork would lower the flag and emit, and
    // saving would open for a moment with the old results; it is called only if no new analysis
    // took over.
    runner_.invalidate();
    if (!analyseWholeRecording())
        dropRunnerWork();
}

// The reply of an invalidated job is dropped, so nobody else would lower the flag; without this
// the results would stay shut. It emits only if the flag was up.
void LiveIsometricAnalysisProvider::dropRunnerWork() {
    runner_.invalidate();
    if (!analysingWholeRecording_)
        return;
    analysingWholeRecording_ = false;
    emit changed();
}

void LiveIsometricAnalysisProvider::forceAnalyse() {
    if (container_.isLogging() || !isIsometricPicked())
        return;
    const auto& logged = container_.loggedSamples();
    // Measured by the time of the newest sample, with a missing time counting as 0 and so as too
    // short.
    if (logged.empty() || logged.back().sampleTimeSec().value_or(0.0) < minRecordedSeconds)
        return;
    reanalyseWholeRecording();
}

void LiveIsometricAnalysisProvider::handleSettingsChanged() {
    minFrcChanged();
}

void LiveIsometricAnalysisProvider::minFrcChanged() {
    isoDebug("Isometric settings changed");
    // Sent before any analysis, since getThreshold already answers with the new settings.
    emit changed();
    if (container_.loggedSamples().empty())
        return;
    if (container_.isLogging()) {
        // Goes past the gate, so that new settings take effect without waiting for the next step
        // of sample time.
        submitLiveAnalysis();
        return;
    }
    // Minutes of samples take longer than a frame: as after the stop, the worker analyses the
    // whole recording and the results wait meanwhile. The reply of an earlier change, still
    // on its way, belongs to older settings and is dropped.
    reanalyseWholeRecording();
}

// Lowers the flag directly instead of through dropRunnerWork, so that changed() goes out once,
// when everything is empty. The bodyweight is kept, and so is the chosen index, which chosenTrial
// checks against the list.
void LiveIsometricAnalysisProvider::clear() {
    runner_.invalidate();
    analysingWholeRecording_ = false;
    results_.reset();
    edits_.clear();
    stillActive_.clear();
    columns_.clear();
    // With 60 s kept as the last time let through, a new recording at 3 s would be 57 s behind it
    // and get no live analysis.
    gate_.reset();
    comparisonMode_ = false;
    comparisonSelection_.clear();
    emit changed();
}

void LiveIsometricAnalysisProvider::rememberEdits() {
    if (results_)
        edits_.remember(results_->trials);
}

// Removes the trials the predicate picks, along with their flags. It emits nothing itself and
// leaves the chosen index and the comparison selection as they are.
void LiveIsometricAnalysisProvider::dropTrials(
    const std::function<bool(const IsometricTrial&)>& dropped) {
    if (!results_)
        return;
    // Done while all trials are still in the list; the edits of a dropped one could not be read
    // afterwards.
    edits_.take(results_->trials);
    std::vector<bool> stillActive;
    std::vector<IsometricTrial> kept;
    for (std::size_t i = 0; i < results_->trials.size(); ++i) {
        if (dropped(results_->trials[i]))
            continue;
        // Reads the old flags by the old index, so stillActive_ may be replaced only after the
        // loop. Flags 0, 0, 1 with the second trial dropped become 0, 1.
        stillActive.push_back(isStillActive(i));
        kept.push_back(results_->trials[i]);
    }
    results_->trials = std::move(kept);
    stillActive_ = std::move(stillActive);
}

// An index beyond the flags counts as not active.
bool LiveIsometricAnalysisProvider::isStillActive(std::size_t trialIndex) const {
    return trialIndex < stillActive_.size() && stillActive_[trialIndex];
}

bool LiveIsometricAnalysisProvider::hasDataToSave() const {
    // The live results of a stopped recording are not saved in place of its final ones.
    return !analysingWholeRecording_ && results_ &&
           !results_->trialsExcludingDiscardedOnes().empty();
}

// --- bodyweight and threshold ---

DeviceType LiveIsometricAnalysisProvider::thresholdDeviceKind() const {
    // The recorded device comes first, then the one that sent the last sample; with neither, plate
    // settings apply.
    if (const auto& device = container_.loggedDevice())
        return device->deviceType;
    if (const auto& device = container_.lastSampleDevice())
        return device->deviceType;
    return DeviceType::plate;
}

double LiveIsometricAnalysisProvider::getThreshold(ForceUnit unit) const {
    const IsometricAnalysisSettings settings =
        settings_.getIsometricSettingsForDevice(thresholdDeviceKind());
    double newtons = settings.minFrcThres;
    // On a plate with findBw set, the threshold is the bodyweight plus a share of it: 800 N and 20
    // % give 800 + 160 = 960 N. With no bodyweight known it comes to 0, and minFrcThres is not
    // used.
    if (settings.deviceType == DeviceType::plate && settings.findBw) {
        const double bw = bodyweightN_.value_or(0.0);
        newtons = bw + bw * settings.isometricPercentageThreshold / 100;
    }
    return newtons * displayFactor(unit);
}

std::optional<double> LiveIsometricAnalysisProvider::currentBodyweightN() const {
    const auto& device = container_.loggedDevice();
    if (!device)
        return std::nullopt;
    const IsometricAnalysisSettings settings =
        settings_.getIsometricSettingsForDevice(device->deviceType);
    // The bodyweight is given only where it plays a part: advanced mode, a plate, and findBw set.
    // In other cases the stored value is kept but not shown.
    if (settings.isometricMode != IsometricMode::advanced ||
        settings.deviceType != DeviceType::plate || !settings.findBw)
        return std::nullopt;
    return bodyweightN_;
}

// Starts no analysis itself. getThreshold uses the new value at once, and applyAnalysis gives it
// to the trials of the next analysis.
void LiveIsometricAnalysisProvider::setCurrentBodyweightN(std::optional<double> newtons) {
    bodyweightN_ = newtons;
    emit changed();
}

// --- chosen trial ---

void LiveIsometricAnalysisProvider::setChosenTrialIndex(int index) {
    // Stored without a range check; chosenTrial does that at each read, because the list can
    // change in between.
    chosenTrialIndex_ = index;
    emit changed();
}

const IsometricTrial* LiveIsometricAnalysisProvider::chosenTrial() const {
    if (!results_ || chosenTrialIndex_ < 0 ||
        chosenTrialIndex_ >= static_cast<int>(results_->trials.size()))
        return nullptr;
    // Points into the list held by results_, so it is valid only until the trials are replaced,
    // dropped or cleared.
    return &results_->trials[static_cast<std::size_t>(chosenTrialIndex_)];
}

std::optional<IsometricTrialSource::LastTrial> LiveIsometricAnalysisProvider::lastTrial() const {
    if (!results_ || results_->trials.empty())
        return std::nullopt;
    const IsometricTrial& trial = results_->trials.back();
    LastTrial last;
    last.startTime = trial.startTime;
    last.endTime = trial.endTime;
    last.stillActive = isStillActive(results_->trials.size() - 1);
    // The metric is looked up only if the table knows its key; otherwise dtOnset keeps its
    // default.
    if (IsometricMetricTable::hasKey("dt_onset"))
        last.dtOnset = trial.chosenMetrics().metric("dt_onset").rawValue;
    return last;
}

// --- comparison ---

void LiveIsometricAnalysisProvider::toggleComparisonMode() {
    comparisonMode_ = !comparisonMode_;
    // Leaving the mode forgets the selection, so the next comparison starts empty.
    if (!comparisonMode_)
        comparisonSelection_.clear();
    emit changed();
}

void LiveIsometricAnalysisProvider::clearComparisonSelection() {
    // Every results page clears the selection as it opens; with nothing selected there is
    // nothing to tell, and each listener would build its view again for nothing.
    if (comparisonSelection_.empty())
        return;
    comparisonSelection_.clear();
    emit changed();
}

// Without results the count is 0, so no index is in range. The callback compares only dual against
// not dual, so two different stances that are both not dual go together.
bool LiveIsometricAnalysisProvider::canSelectForComparison(int index) const {
    const int count = results_ ? static_cast<int>(results_->trials.size()) : 0;
    // Only trials of the same stance kind (dual or single) are compared.
    return comparisonSelection_.allows(index, count, [this](int first, int candidate) {
        const auto dual = [this](int at) {
            return results_->trials[static_cast<std::size_t>(at)].stance == Stance::DUAL;
        };
        return dual(first) == dual(candidate);
    });
}

void LiveIsometricAnalysisProvider::toggleTrialForComparison(int index) {
    const int count = results_ ? static_cast<int>(results_->trials.size()) : 0;
    // The range is tested here too, before the selection is changed.
    if (index < 0 || index >= count || !canSelectForComparison(index))
        return;
    // When toggle reports the selection complete, the trials go out first and changed() follows in
    // either case.
    if (comparisonSelection_.toggle(index))
        emit comparisonReady(selectedTrialsForComparison());
    emit changed();
}

bool LiveIsometricAnalysisProvider::isSelectedForComparison(int index) const {
    return comparisonSelection_.contains(index);
}

std::optional<int> LiveIsometricAnalysisProvider::getComparisonSelectionOrder(int index) const {
    return comparisonSelection_.order(index);
}

// Gives an empty list when there are no results.
IsometricTrialList LiveIsometricAnalysisProvider::selectedTrialsForComparison() const {
    return results_ ? comparisonSelection_.pickedOf(results_->trials) : IsometricTrialList{};
}

}  // namespace vg

#include "moc_live_isometric_analysis_provider.cpp"
