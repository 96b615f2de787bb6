/*
 * Finds jumps in a force recording, first live and then once more over the whole recording. While
 * the container logs, new samples are cut into overlapping-in-time windows at the tail of the
 * recording, queued and sent to the executor one at a time; the replies are regrouped into the
 * current list of jumps. When logging stops, the queue is dropped, the window still out gets a
 * limited wait, and a full analysis replaces the live list. A generation number ties requests to
 * replies: raising it makes the results of older work be ignored.
 */
#include "live/live_jump_analysis_provider.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <span>

#include "core/debug_log.h"
#include "core/number_format.h"
#include "device/analysis_choice.h"
#include "device/force_data_container.h"
#include "device/known_serial_number.h"
#include "live/thread_jump_analysis_executor.h"
#include "platform/crash_reporter.h"

namespace vg {

namespace {

void debug(const std::string& line) {
    DebugLog::write("LiveJumpAnalysisProvider", line);
}

// The version the results are stamped with; "test" where the application has none.
std::string readAppVersion() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? std::string("test") : version.toStdString();
}

std::size_t windowSampleCount(double fs) {
    const double rate = fs < LiveJumpAnalysisProvider::lowRateLimitHz
                            ? LiveJumpAnalysisProvider::lowRateWindowFs
                            : fs;
    return static_cast<std::size_t>(LiveJumpAnalysisProvider::windowSeconds * rate);
}

}  // namespace

// Without an executor passed in, the provider makes a threaded one of its own; either way it owns
// the executor. All later work starts from the signals connected here: the container drives the
// cutting, stopping and clearing, the executor brings the replies.
LiveJumpAnalysisProvider::LiveJumpAnalysisProvider(ForceDataContainer& container,
                                                   AnalysisChoice& choice, Clock& clock,
                                                   CrashReporter* crashReporter,
                                                   std::unique_ptr<JumpAnalysisExecutor> executor,
                                                   QObject* parent)
    : QObject(parent),
      container_(container),
      choice_(choice),
      clock_(clock),
      crashReporter_(crashReporter),
      executor_(executor ? std::move(executor) : std::make_unique<ThreadJumpAnalysisExecutor>()),
      windowSentAt_(clock.steadyTime()),
      appVersion_(readAppVersion()) {
    connect(&container_, &ForceDataContainer::changed, this,
            &LiveJumpAnalysisProvider::dataAddedCallback);
    connect(&container_, &ForceDataContainer::containerWasResetStream, this,
            &LiveJumpAnalysisProvider::clear);
    connect(&container_, &ForceDataContainer::loggingChangedStream, this,
            &LiveJumpAnalysisProvider::handleLoggingChanged);
    connect(executor_.get(), &JumpAnalysisExecutor::windowAnalysed, this,
            &LiveJumpAnalysisProvider::handleAnalysisResults);
    connect(executor_.get(), &JumpAnalysisExecutor::recordingAnalysed, this,
            &LiveJumpAnalysisProvider::handleFullAnalysisResults);
}

LiveJumpAnalysisProvider::~LiveJumpAnalysisProvider() {
    // The worker goes first, so that no reply arrives while the rest is torn down.
    disconnect(executor_.get(), nullptr, this, nullptr);
    executor_.reset();
}

bool LiveJumpAnalysisProvider::isJumpPicked() const {
    return choice_.pickedAnalysisType() == AnalysisType::jump;
}

// The first logged sample decides for the whole recording, and an empty recording counts as single
// plate. The full analysis overwrites this answer in its stamp with the container's channel count.
bool LiveJumpAnalysisProvider::singlePlate() const {
    const auto& logged = container_.loggedSamples();
    return logged.empty() || !logged.front().forceChan2().has_value();
}

// Describes the circumstances of a result at the moment its request is built, so the date is that
// of sending, not of the reply. Without a logged device the serial number is empty.
JumpRecordStamp LiveJumpAnalysisProvider::stampFor(double sampleRate) const {
    const auto& device = container_.loggedDevice();
    return {singlePlate(), device ? recordedSerialNumber(*device) : std::string(), appVersion_,
            sampleRate, Date(std::chrono::milliseconds(clock_.now().toMSecsSinceEpoch()))};
}

// --- cutting windows ---

void LiveJumpAnalysisProvider::copyNewForces() {
    // Only samples not copied yet are appended, with the recording number telling one recording
    // from the next. A missing second force stays empty here, unlike in the windows, where it
    // becomes 0 N.
    forces_.copyNew(
        container_.recordingNumber(), container_.loggedSamples(),
        [](ForceColumns& forces, const ForceSample& sample) {
            forces.cha1.push_back(sample.forceChan1().newtons());
            const auto& cha2 = sample.forceChan2();
            forces.cha2.push_back(cha2 ? std::optional<double>(cha2->newtons()) : std::nullopt);
        });
}

void LiveJumpAnalysisProvider::dataAddedCallback() {
    if (!container_.isLogging() || !isJumpPicked())
        return;
    // Copied on each change, before the gate is asked, so that the full analysis after the stop
    // has few samples left to copy.
    copyNewForces();
    const auto& logged = container_.loggedSamples();
    // The gate is asked with sample time, not with the clock, so the pace of the windows follows
    // the recording. The check for an empty recording has to come first, as back() needs a sample.
    if (logged.empty() || !windowGate_.pass(logged.back().sampleTimeSec().value_or(0.0)))
        return;

    std::optional<DataFrame> frame = getWindowDataFromContainer();
    if (!frame)
        return;
    windowQueue_.push_back(std::move(*frame));
    // While the queue is being worked on, a reply or a scheduled retry picks up the new frame;
    // starting here too would run a second chain beside it.
    if (!isProcessingQueue_)
        processNextWindow();
}

// Builds a frame from the newest samples. A missing device or a rate that can't be read is passed
// to logError and gives no frame; the next window that comes due tries again.
std::optional<DataFrame> LiveJumpAnalysisProvider::getWindowDataFromContainer() {
    const auto& device = container_.loggedDevice();
    if (!device) {
        logError(noDeviceText);
        return std::nullopt;
    }
    double fs = 0;
    try {
        fs = device->lastSentSampleRate().actualFs();
    } catch (const std::exception& e) {
        logError(e.what());
        return std::nullopt;
    }
    const auto& logged = container_.loggedSamples();
    // Early in a recording there are fewer samples than a full window, and the frame is then
    // simply shorter. The limit also keeps the start iterator from landing before the first
    // sample.
    const std::size_t count = std::min(windowSampleCount(fs), logged.size());
    const auto first = logged.end() - static_cast<std::ptrdiff_t>(count);

    std::vector<double> time;
    std::vector<double> fp1;
    std::vector<double> fp2;
    time.reserve(count);
    fp1.reserve(count);
    // Settled for the whole window before the loop, so the second column is either absent or
    // exactly as long as the others. One sample with a second force is enough to have it.
    const bool hasPlate2 =
        std::any_of(first, logged.end(), [](const ForceSample& s) { return s.forceChan2(); });
    if (hasPlate2)
        fp2.reserve(count);
    for (auto it = first; it != logged.end(); ++it) {
        time.push_back(it->sampleTimeSec().value_or(0.0));
        fp1.push_back(it->forceChan1().newtons());
        // A sample that lost its second plate counts as 0 N there.
        if (hasPlate2)
            fp2.push_back(it->forceChan2() ? it->forceChan2()->newtons() : 0.0);
    }
    std::optional<FrameColumn> plate2;
    if (hasPlate2)
        plate2 = FrameColumn(std::move(fp2));
    return DataFrame(FrameColumn(std::move(fp1)), std::move(plate2), fs,
                     FrameColumn(std::move(time)));
}

// Sends the front frame or ends the run. isProcessingQueue_ falls only here, on an empty queue, so
// each path that finishes a window has to come back to this method, failed and outdated replies
// included.
void LiveJumpAnalysisProvider::processNextWindow() {
    if (windowQueue_.empty()) {
        isProcessingQueue_ = false;
        return;
    }
    isProcessingQueue_ = true;
    if (!executor_->isReady() || isWindowInFlight_) {
        // The frame stays at the front; one retry chain at a time.
        if (!retryScheduled_) {
            retryScheduled_ = true;
            clock_.callAfter(queueRetryDelay, this, [this] {
                retryScheduled_ = false;
                processNextWindow();
            });
        }
        return;
    }
    DataFrame frame = std::move(windowQueue_.front());
    windowQueue_.pop_front();
    analyzeWindow(std::move(frame));
}

void LiveJumpAnalysisProvider::analyzeWindow(DataFrame frame) {
    isWindowInFlight_ = true;
    windowSentAt_ = clock_.steadyTime();
    // Read before the frame is moved into the request, since both the request and its stamp need
    // the rate afterwards.
    const double fs = frame.fs();
    WindowAnalysisRequest request;
    request.generation = generation_;
    request.frame = std::move(frame);
    request.minPeakHeight = minPeakHeight_;
    request.sampleRate = fs;
    request.sjThreshold = squatJumpThreshold;
    request.zeroCorrection = true;
    request.stamp = stampFor(fs);
    executor_->analyseWindow(std::move(request));
}

// --- replies ---

void LiveJumpAnalysisProvider::handleAnalysisResults(const WindowAnalysisReply& reply) {
    // Lowered before the generation check: even an outdated reply means the executor is done with
    // its window. If it stayed up, the queue would go on retrying and send nothing more.
    isWindowInFlight_ = false;
    // A window of a recording since reset, or one overtaken by the full analysis.
    if (reply.generation != generation_) {
        processNextWindow();
        return;
    }
    if (reply.error) {
        logError(reply.error);
        processNextWindow();
        return;
    }
    if (container_.loggedDevice()) {
        debug("[RT] Analysis took: " +
              std::to_string((clock_.steadyTime() - windowSentAt_).count()) + "ms");
        debug("[RT] Worker took: " + formatFixed(reply.workerMilliseconds, 1) + "ms");
        // The peak height handed to later windows only rises, and only through windows that found
        // jumps. After replies with 300, 250 and 340 it is 300, 300 and then 340.
        if (reply.usedPeakHeight && reply.resultCount > 0 &&
            *reply.usedPeakHeight > minPeakHeight_.value_or(0.0))
            minPeakHeight_ = reply.usedPeakHeight;
        // Window results pile up over the recording, and the list of jumps is formed again from
        // all of them after each reply, so a later window can change what earlier ones gave.
        windowResults_.push_back(WindowResult{reply.startTime, reply.endTime, reply.jumps});
        logError(std::nullopt);
        filterOutDuplicateJumps();
    }
    processNextWindow();
}

void LiveJumpAnalysisProvider::filterOutDuplicateJumps() {
    takeJumps(JumpWindowGrouping::confidentJumps(windowResults_), container_.recordingNumber());
    emit changed();
}

// The order matters: edits on the outgoing jumps are remembered first, then given to the incoming
// ones, whose list the comparison selection follows. The move comes last because the edits need
// the new list intact.
void LiveJumpAnalysisProvider::takeJumps(JumpList jumps, std::uint64_t recording) {
    edits_.remember(jumpResults_);
    comparisonSelection_.follow(edits_.list(recording, jumps));
    jumpResults_ = std::move(jumps);
}

// Empties the list after a failed analysis but keeps the edits, so a later analysis of the same
// recording can give them back. clear() forgets them as well.
void LiveJumpAnalysisProvider::dropJumps() {
    edits_.remember(jumpResults_);
    jumpResults_.clear();
}

// --- stopping and the full analysis ---

void LiveJumpAnalysisProvider::handleLoggingChanged(bool isLogging) {
    if (isLogging || container_.loggedSamples().empty() || !isJumpPicked())
        return;
    // The windows not yet sent would only be overtaken by the full analysis.
    windowQueue_.clear();
    // The generation isn't raised yet, so a window that answers during the wait still joins the
    // live list. Passing the current number along lets a reset in the meantime end the wait.
    waitForWindowThenAnalyse(clock_.steadyTime() + stopWaitLimit, generation_);
}

void LiveJumpAnalysisProvider::waitForWindowThenAnalyse(std::chrono::milliseconds deadline,
                                                        std::uint64_t generation) {
    if (generation != generation_)
        return;  // a reset came in between: there is nothing left to analyse
    const std::chrono::milliseconds now = clock_.steadyTime();
    // Looks again after a step, or after the remaining time if that is shorter: with a 50 ms step
    // and 30 ms left, it waits 30 ms. Past the deadline the full analysis goes ahead and the late
    // window is ignored.
    if (isWindowInFlight_ && now < deadline) {
        clock_.callAfter(
            std::min(stopWaitStep, deadline - now), this,
            [this, deadline, generation] { waitForWindowThenAnalyse(deadline, generation); });
        return;
    }
    // A jump recording was stopped: its full analysis is owed even when another analysis was
    // picked while the last window was awaited, or the jump page would come back without its
    // jumps.
    if (executor_->isReady())
        analyseFullDataset();
}

// Unlike the path after a stop, this one needs the jump analysis to be picked at the moment of the
// call.
void LiveJumpAnalysisProvider::triggerFullAnalysis() {
    if (executor_->isReady() && isJumpPicked())
        analyseFullDataset();
}

void LiveJumpAnalysisProvider::analyseFullDataset() {
    const auto& device = container_.loggedDevice();
    if (!device) {
        logError(noDeviceText);
        return;
    }
    // Whatever windows are still out belong to the live grouping this analysis replaces.
    ++generation_;
    requestedRecording_ = container_.recordingNumber();
    windowQueue_.clear();
    isAnalysingFullDataset_ = true;
    // Sent before the request is built, so that views show the running analysis even while the
    // columns are still being copied.
    emit changed();

    try {
        const double fs = device->lastSentSampleRate().actualFs();
        FullAnalysisRequest request;
        request.generation = generation_;
        // The two force columns, copied while they came in.
        copyNewForces();
        request.forces = forces_.columns();
        request.overrides = jumpTypeOverrides_;
        request.sjThreshold = squatJumpThreshold;
        request.zeroCorrection = true;
        request.stamp = stampFor(fs);
        request.stamp.singlePlate = container_.channelsInLoggedData() == 1;
        executor_->analyseRecording(std::move(request));
    } catch (const std::exception& e) {
        // No reply will come for a request that failed to build, so the analysing state has to end
        // here, with the old jumps gone and the error set.
        dropJumps();
        logError(e.what());
        isAnalysingFullDataset_ = false;
        emit changed();
    }
}

void LiveJumpAnalysisProvider::handleFullAnalysisResults(const FullAnalysisReply& reply) {
    // A reply overtaken by another analysis, or of a recording the container no longer holds
    // (its reset is on its way).
    if (reply.generation != generation_ || requestedRecording_ != container_.recordingNumber())
        return;
    debug("[Full] Worker took: " + formatFixed(reply.workerMilliseconds, 1) + "ms");
    if (reply.error) {
        dropJumps();
        logError(reply.error);
    } else {
        takeJumps(reply.jumps, requestedRecording_);
        // The new list may be shorter or numbered differently, so the choice goes back to the
        // first jump.
        chosenJumpIndex_ = 0;
        logError(std::nullopt);
    }
    isAnalysingFullDataset_ = false;
    emit changed();
}

// Sets the type of a jump, or with no type returns it to the analysis's own finding, then analyses
// the whole recording again. A position outside the list is ignored.
void LiveJumpAnalysisProvider::setJumpTypeOverride(int jumpPosition, std::optional<JumpType> type) {
    if (jumpPosition < 0 || jumpPosition >= static_cast<int>(jumpResults_.size()))
        return;
    // Overrides follow the analysis's own numbering of the jumps, in which a jump that gave
    // no result still counts.
    const SingleJumpResult& jump = *jumpResults_[static_cast<std::size_t>(jumpPosition)];
    // If detected jumps are 0, 1 and 2 and jump 1 gave no result, list position 1 holds detected
    // jump 2, and the override is stored under 2.
    const std::int64_t key = jump.detectedJumpIndex.value_or(jumpPosition);
    if (type)
        jumpTypeOverrides_[key] = *type;
    else
        jumpTypeOverrides_.erase(key);
    analyseFullDataset();
}

void LiveJumpAnalysisProvider::clear() {
    // Outdates the replies still to come and a pending wait after a stop. isWindowInFlight_ and
    // isProcessingQueue_ stay as they are: the executor may still hold a window, and its reply or
    // the retry settles both.
    ++generation_;
    windowQueue_.clear();
    forces_.clear();
    windowGate_.reset();
    minPeakHeight_.reset();
    windowResults_.clear();
    jumpResults_.clear();
    edits_.clear();
    jumpTypeOverrides_.clear();
    comparisonSelection_.clear();
    chosenJumpIndex_ = 0;
    comparisonMode_ = false;
    // A full analysis still at work belongs to the data just dropped, and so does its error:
    // the next recording's live page starts without it.
    isAnalysingFullDataset_ = false;
    errorText_.reset();
    emit changed();
}

// Sets the error shown, or clears it when given none; only a real text goes to the crash reporter.
// Each call emits changed().
void LiveJumpAnalysisProvider::logError(std::optional<std::string> text) {
    if (text && crashReporter_ != nullptr) {
        crashReporter_->captureException(
            QStringLiteral("LiveJumpAnalysisError"),
            QString::fromLatin1(crashReportPrefix) + QString::fromStdString(*text));
    }
    errorText_ = std::move(text);
    emit changed();
}

// --- the chosen jump and saving ---

JumpList LiveJumpAnalysisProvider::jumpsToSave() const {
    JumpList jumps;
    std::ranges::copy_if(jumpResults_, std::back_inserter(jumps),
                         [](const auto& jump) { return !jump->isArchived; });
    return jumps;
}

// Takes the index unchecked; chosenPlateResults() puts an index outside the list back to 0 when it
// is read.
void LiveJumpAnalysisProvider::setChosenJumpIndex(int index) {
    chosenJumpIndex_ = index;
    emit changed();
}

// Falls back to the first jump, and gives null when there are none. Correcting the index here
// sends no signal.
std::shared_ptr<SingleJumpResult> LiveJumpAnalysisProvider::chosenPlateResults() {
    if (chosenJumpIndex_ >= 0 && chosenJumpIndex_ < static_cast<int>(jumpResults_.size()))
        return jumpResults_[static_cast<std::size_t>(chosenJumpIndex_)];
    chosenJumpIndex_ = 0;
    return jumpResults_.empty() ? nullptr : jumpResults_.front();
}

// --- comparison ---

void LiveJumpAnalysisProvider::toggleComparisonMode() {
    comparisonMode_ = !comparisonMode_;
    if (!comparisonMode_)
        comparisonSelection_.clear();
    emit changed();
}

void LiveJumpAnalysisProvider::clearComparisonSelection() {
    // Every results page clears the selection as it opens; with nothing selected there is
    // nothing to tell, and each listener would build its view again for nothing.
    if (comparisonSelection_.empty())
        return;
    comparisonSelection_.clear();
    emit changed();
}

bool LiveJumpAnalysisProvider::canSelectForComparison(int index) const {
    // Only jumps of the same type and stance kind (dual or single) are compared.
    return comparisonSelection_.allows(
        index, static_cast<int>(jumpResults_.size()), [this](int firstIndex, int candidateIndex) {
            const SingleJumpResult& first = *jumpResults_[static_cast<std::size_t>(firstIndex)];
            const SingleJumpResult& candidate =
                *jumpResults_[static_cast<std::size_t>(candidateIndex)];
            const bool firstDual = first.stance() == Stance::DUAL;
            const bool candidateDual = candidate.stance() == Stance::DUAL;
            return first.plotAnnotations.jumpType() == candidate.plotAnnotations.jumpType() &&
                   firstDual == candidateDual;
        });
}

void LiveJumpAnalysisProvider::toggleJumpForComparison(int index) {
    if (index < 0 || index >= static_cast<int>(jumpResults_.size()) ||
        !canSelectForComparison(index))
        return;
    // When the toggle completes the selection, comparisonReady goes out first, with the picked
    // jumps, and changed() follows in either case.
    if (comparisonSelection_.toggle(index))
        emit comparisonReady(selectedJumpsForComparison());
    emit changed();
}

bool LiveJumpAnalysisProvider::isSelectedForComparison(int index) const {
    return comparisonSelection_.contains(index);
}

std::optional<int> LiveJumpAnalysisProvider::getComparisonSelectionOrder(int index) const {
    return comparisonSelection_.order(index);
}

JumpList LiveJumpAnalysisProvider::selectedJumpsForComparison() const {
    return comparisonSelection_.pickedOf(jumpResults_);
}

}  // namespace vg

#include "moc_live_jump_analysis_provider.cpp"
