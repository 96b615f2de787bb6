/*
 * Runs the pogo analysis over the whole recording, repeatedly in the background while it is logged
 * and once directly when logging stops or analyseData is called. Both paths go through prepare,
 * which checks the recording and copies it into an Input, and end in applyMap on success or
 * handleFailure on an error. The Input carries everything the analysis and its report need, so the
 * worker does not read the container. Results being replaced first hand their edits to edits_,
 * which puts them back on the next results of the same recording.
 */
#include "live/live_pogo_jump_analysis_provider.h"

#include <QCoreApplication>
#include <QMap>

#include "analysis/pogo/pogo_jump_analyser.h"
#include "core/debug_log.h"
#include "core/errors.h"
#include "core/number_format.h"
#include "device/analysis_choice.h"
#include "device/device.h"
#include "device/force_data_container.h"
#include "device/known_serial_number.h"
#include "live/background_analysis_runner.h"
#include "platform/clock.h"
#include "platform/crash_reporter.h"

namespace vg {

namespace {

void pogoDebug(const std::string& line) {
    DebugLog::write("LivePogoJumpAnalysisProvider", line);
}

std::string pogoAppVersion() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? std::string("test") : version.toStdString();
}

// A missing or null series gives an empty vector; an entry of another type makes the JSON library
// throw, which ends the analysis as a failure.
std::vector<double> pogoSeries(const nlohmann::ordered_json& entry, const char* key) {
    if (!entry.contains(key) || entry[key].is_null())
        return {};
    return entry[key].get<std::vector<double>>();
}

}  // namespace

LivePogoJumpAnalysisProvider::LivePogoJumpAnalysisProvider(
    ForceDataContainer& container, AnalysisChoice& choices, Clock& clock,
    CrashReporter* crashReporter, std::unique_ptr<AnalysisJobExecutor> executor, QObject* parent)
    : QObject(parent),
      container_(container),
      choices_(choices),
      clock_(clock),
      crashReporter_(crashReporter),
      runner_(std::make_unique<BackgroundAnalysisRunner>(std::move(executor),
                                                         QStringLiteral("pogoAnalysis"))),
      appVersion_(pogoAppVersion()) {
    connect(&container_, &ForceDataContainer::changed, this,
            &LivePogoJumpAnalysisProvider::dataAddedCallback);
    connect(&container_, &ForceDataContainer::containerWasResetStream, this,
            &LivePogoJumpAnalysisProvider::clear);
    connect(&container_, &ForceDataContainer::loggingChangedStream, this,
            &LivePogoJumpAnalysisProvider::handleLoggingChanged);
}

LivePogoJumpAnalysisProvider::~LivePogoJumpAnalysisProvider() {
    // The slots use runner_ without a null check, so the container's signals are cut before the
    // runner goes.
    disconnect(&container_, nullptr, this, nullptr);
    // The worker goes before the state its replies would be applied to.
    runner_.reset();
}

bool LivePogoJumpAnalysisProvider::hasDataToSave() const {
    return pogoResults_ && !pogoResults_->jumps.empty();
}

bool LivePogoJumpAnalysisProvider::isPogoPicked() const {
    return choices_.pickedAnalysisType() == AnalysisType::pogo;
}

double LivePogoJumpAnalysisProvider::lastSampleTime() const {
    const auto& logged = container_.loggedSamples();
    return logged.empty() ? 0.0 : logged.back().sampleTimeSec().value_or(0.0);
}

// --- the live gate ---

void LivePogoJumpAnalysisProvider::dataAddedCallback() {
    // The order matters: hasEnoughTimePassedSinceLast records the sample time when it agrees, so
    // it must come last. Asked earlier, it would use up a step for which a later condition then
    // refuses the analysis.
    if (!container_.isLogging() || !isPogoPicked() || !bodyweightN_ || !hasMinAmountOfData() ||
        !hasEnoughTimePassedSinceLast())
        return;
    analyseInBackground();
}

bool LivePogoJumpAnalysisProvider::hasMinAmountOfData() const {
    return !container_.loggedSamples().empty() && lastSampleTime() >= minRecordedSeconds;
}

bool LivePogoJumpAnalysisProvider::hasEnoughTimePassedSinceLast() {
    // Steps are measured in sample time, not wall-clock time. The first call after a reset passes
    // because no time is stored yet.
    const double t = lastSampleTime();
    if (lastAnalysedSampleTime_ && t - *lastAnalysedSampleTime_ < minStepSeconds)
        return false;
    lastAnalysedSampleTime_ = t;
    return true;
}

void LivePogoJumpAnalysisProvider::handleLoggingChanged(bool isLogging) {
    // The final run needs no minimum length and ignores the step, so even a short recording gets a
    // result or an error text.
    if (isPogoPicked() && !isLogging && !container_.loggedSamples().empty())
        analyzeData();
}

// --- analysing ---

void LivePogoJumpAnalysisProvider::analyseData() {
    analyzeData();
}

std::optional<LivePogoJumpAnalysisProvider::Input> LivePogoJumpAnalysisProvider::prepare(
    bool raisesAnalysing) {
    // Gives none once an error has been logged, so callers just return. With raisesAnalysing the
    // flag goes up only after the check for samples, and every later failure lowers it again; on
    // success it stays up and the caller must lower it.
    const auto& logged = container_.loggedSamples();
    if (logged.empty()) {
        logError(noDataText);
        return std::nullopt;
    }
    if (raisesAnalysing)
        setAnalysing(true);
    // For recordings that cannot be analysed: it sets the text but leaves earlier results listed,
    // unlike handleFailure, which drops them.
    const auto fail = [this, raisesAnalysing](const char* text) {
        logError(text);
        if (raisesAnalysing)
            setAnalysing(false);
    };
    const std::shared_ptr<const Device>& device = container_.loggedDevice();
    if (!device) {
        fail(noDeviceText);
        return std::nullopt;
    }
    if (device->deviceType != DeviceType::plate || device->channels() != 2) {
        fail(notDualPlateText);
        return std::nullopt;
    }
    // Filled before the conversion that may throw, so that a failure report already has the
    // device, the serial number and the sample count.
    Input input{.frame = DataFrame::empty(),
                .product = device->productName,
                .serial = recordedSerialNumber(*device),
                .sampleCount = logged.size(),
                .recording = container_.recordingNumber()};
    try {
        input.fs = device->lastSentSampleRate().actualFs();
        std::vector<double> fp1;
        std::vector<double> fp2;
        fp1.reserve(logged.size());
        fp2.reserve(logged.size());
        for (const ForceSample& sample : logged) {
            const auto plate2 = sample.cha2(ForceUnit::newton);
            // Both columns must stay equally long and aligned sample by sample, so a gap in the
            // second channel ends the analysis instead of being skipped.
            if (!plate2)
                throw StateError("A sample of the recording has no second channel");
            fp1.push_back(sample.cha1(ForceUnit::newton));
            fp2.push_back(*plate2);
        }
        input.frame = DataFrame(FrameColumn(std::move(fp1)), FrameColumn(std::move(fp2)), input.fs);
    } catch (const std::exception& e) {
        handleFailure(e.what(), input);
        if (raisesAnalysing)
            setAnalysing(false);
        return std::nullopt;
    }
    if (!bodyweightN_) {
        fail(noBodyweightText);
        return std::nullopt;
    }
    // Copied because setBodyweightN may change the member while a background analysis still works
    // with this input.
    input.bodyweightN = *bodyweightN_;
    input.singlePlate = container_.channelsInLoggedData() == 1;
    return input;
}

void LivePogoJumpAnalysisProvider::analyzeData() {
    // Whatever the worker still has belongs to an older state than this analysis.
    runner_->invalidate();
    std::optional<Input> input = prepare(true);
    if (!input)
        return;
    // From here to setAnalysing(false) the analysis runs on the calling thread; observers were
    // told of the raised flag in prepare, before it began.
    pogoDebug("Pogo analysis starting - Device: " + input->product + " (" + input->serial +
              "), Sample rate: " + formatShortest(input->fs) +
              " Hz, Samples: " + std::to_string(input->sampleCount));
    const auto started = clock_.steadyTime();
    try {
        applyMap(analysePogoJumps(input->frame, input->bodyweightN, input->fs), *input);
        pogoDebug("Pogo analysis took: " + std::to_string((clock_.steadyTime() - started).count()) +
                  "ms");
    } catch (const std::exception& e) {
        // Also catches what applyMap throws, so a result that cannot be read is handled like a
        // failed analysis and the flag is still lowered below.
        handleFailure(e.what(), *input);
    }
    setAnalysing(false);
}

void LivePogoJumpAnalysisProvider::analyseInBackground() {
    // Passes false because live runs do not show the analysing state. When prepare fails it has
    // already notified the observers.
    std::optional<Input> prepared = prepare(false);
    if (!prepared)
        return;
    // Shared and const: the worker, the apply step and the failure handler all hold this one copy,
    // which lives until the last of them is done.
    auto input = std::make_shared<const Input>(std::move(*prepared));
    const auto started = clock_.steadyTime();
    BackgroundAnalysisRunner::Work work = [this, input,
                                           started]() -> BackgroundAnalysisRunner::Apply {
        // On the worker: only the pure analysis of the copied frame.
        auto map = std::make_shared<const nlohmann::ordered_json>(
            analysePogoJumps(input->frame, input->bodyweightN, input->fs));
        // Everything that touches the provider's members waits for this returned step; the worker
        // part above uses only input.
        return [this, input, map, started] {
            // The container holds another recording by now; its reset is on its way.
            if (input->recording != container_.recordingNumber())
                return;
            try {
                applyMap(*map, *input);
            } catch (const std::exception& e) {
                handleFailure(e.what(), *input);
            }
            emit changed();
            const std::size_t hops = pogoResults_ ? pogoResults_->jumps.size() : 0;
            pogoDebug("Pogo jumps: " + std::to_string(hops) +
                      "  took: " + std::to_string((clock_.steadyTime() - started).count()) +
                      "ms  container len: " + std::to_string(container_.loggedSamples().size()));
        };
    };
    // Handles an error message from the runner; errors thrown while the result is applied are
    // caught inside the apply step itself.
    runner_->submit(std::move(work), [this, input](const std::string& message) {
        handleFailure(message, *input);
        emit changed();
    });
}

void LivePogoJumpAnalysisProvider::applyMap(const nlohmann::ordered_json& map, const Input& input) {
    // Built completely in a local object first: if reading the map or its raw data throws, the
    // members are still unchanged when handleFailure takes over.
    auto results = std::make_shared<PogoAnalysisResults>(
        PogoAnalysisResults::fromAlgorithmJson(map, input.singlePlate, input.fs));
    results->deviceSerial = input.serial;
    results->appVersion = appVersion_;
    results->date = Date(std::chrono::milliseconds(clock_.now().toMSecsSinceEpoch()));
    if (auto raw = trimmedRawData(map))
        results->setRawData(std::move(raw));
    // Must come before list and before pogoResults_ is replaced: it saves the edits made on the
    // old results, and list can then give them to the new ones. In the other order the latest
    // edits would be lost with the old object.
    rememberEdits();
    edits_.list(input.recording, *results);
    pogoResults_ = std::move(results);
    // Success clears the text of an earlier failure; notifying the observers is left to the
    // callers.
    errorMessage_.reset();
}

std::shared_ptr<const RawData> LivePogoJumpAnalysisProvider::trimmedRawData(
    const nlohmann::ordered_json& map) {
    // No trimmed data is accepted and the results simply go without it, whereas an entry of the
    // wrong type below counts as a failure.
    if (!map.is_object() || !map.contains("trimmed_raw_data") || map["trimmed_raw_data"].is_null())
        return nullptr;
    const auto& entry = map["trimmed_raw_data"];
    if (!entry.is_object())
        throw TypeError("\"trimmed_raw_data\" is not a map");
    std::vector<double> fp2 = pogoSeries(entry, "fp2");
    std::optional<std::vector<double>> plate2;
    // An absent second plate must stay none rather than become an empty series, because pogoSeries
    // returns an empty vector for both cases.
    if (entry.contains("fp2") && !entry["fp2"].is_null())
        plate2 = std::move(fp2);
    // The sample rate stays that of an empty raw data record: the series carry their times.
    return std::make_shared<RawData>(
        RawData::withTime(RawData::empty().sampleRate(), pogoSeries(entry, "time"),
                          pogoSeries(entry, "fp1"), std::move(plate2), pogoSeries(entry, "total")));
}

void LivePogoJumpAnalysisProvider::handleFailure(const std::string& text, const Input& input) {
    // The report needs a reporter, but dropping the results and setting the error text below
    // happen without one too.
    if (crashReporter_ != nullptr) {
        const QString fs = QString::fromStdString(formatShortest(input.fs));
        const QString product = QString::fromStdString(input.product);
        const QString serial = QString::fromStdString(input.serial);
        crashReporter_->captureException(
            QStringLiteral("PogoJumpAnalysisError"),
            QString::fromLatin1(crashReportPrefix) + QString::fromStdString(text) +
                QStringLiteral(" | Device: ") + product + QStringLiteral(" (") + serial +
                QStringLiteral("), Sample rate: ") + fs + QStringLiteral(" Hz"),
            {{QStringLiteral("device_serial"), serial},
             {QStringLiteral("device_product"), product},
             {QStringLiteral("sample_rate"), fs},
             {QStringLiteral("sample_count"), QString::number(input.sampleCount)}});
    }
    // The edits are saved before the results go, so a later successful analysis of the recording
    // can still restore them.
    rememberEdits();
    pogoResults_.reset();
    logError(text);
}

void LivePogoJumpAnalysisProvider::rememberEdits() {
    if (pogoResults_)
        edits_.remember(*pogoResults_);
}

void LivePogoJumpAnalysisProvider::logError(const std::string& text) {
    // No crash report here: a recording that cannot be analysed as pogo (none, no dual plate,
    // no bodyweight, a jump recording looked at from the pogo tab) is what the page says, not a
    // fault; a failure of the analysis itself was reported with its device by handleFailure.
    errorMessage_ = text;
    pogoDebug("_logError: " + text);
    emit changed();
}

// --- state ---

void LivePogoJumpAnalysisProvider::clear() {
    // Invalidated first so that work begun for the old recording is not applied to the emptied
    // state. The edits are dropped rather than remembered, since they belong to the recording that
    // is gone; the bodyweight stays for the next one.
    runner_->invalidate();
    pogoResults_.reset();
    edits_.clear();
    lastAnalysedSampleTime_.reset();
    errorMessage_.reset();
    emit changed();
}

void LivePogoJumpAnalysisProvider::setBodyweightN(std::optional<double> newtons) {
    // Does not start an analysis: while logging, the next sample that passes the gate uses the new
    // value, and otherwise analyseData has to be called. None holds back the live analysis.
    bodyweightN_ = newtons;
    emit changed();
}

void LivePogoJumpAnalysisProvider::setAnalysing(bool analysing) {
    analysing_ = analysing;
    emit changed();
}

}  // namespace vg

#include "moc_live_pogo_jump_analysis_provider.cpp"
