/*
 * Offers the example recordings that fit the device and analysis, and plays a picked one into the
 * force data container. Control runs from the picker through startPlayback and playSafely into
 * simulate, which does the work. The order inside simulate matters: the container is emptied and
 * the analysis switched before the wait, the file is parsed and checked before logging starts, and
 * the samples go in as one batch. A centre-of-pressure recording is then analysed from the logged
 * samples and handed on as a trial.
 */
#include "device/old_dataset_service.h"

#include <QVariantList>
#include <chrono>
#include <cmath>
#include <exception>
#include <string>

#include "analysis/balance/cop_analyser.h"
#include "core/debug_log.h"
#include "core/errors.h"
#include "core/example_recording.h"
#include "platform/recording_dialog_names.h"

namespace vg {

namespace {

constexpr const char* kOldDatasetServiceComponent = "OldDatasetService";

// Anything but a plate yields false rather than none, so the filter in datasetsFromDeviceType
// still drops recordings that require a bodyweight.
std::optional<bool> findBodyweightSetting(UserSettingsProvider& settings, DeviceType type) {
    const IsometricAnalysisSettings isometric = settings.getIsometricSettingsForDevice(type);
    // Only a plate can measure the bodyweight before an isometric test.
    return isometric.deviceType == DeviceType::plate ? isometric.findBw : false;
}

// The recording's samples as the playback appends them: `count` samples stamped j / fs, the
// rows taken in turn and started again after `cycle` rows.
std::vector<ForceSample> playbackSamples(const ExampleRecording& recording,
                                         ExampleRecording::Mode mode, std::size_t count,
                                         std::size_t cycle, double fs) {
    // `cycle` must not be zero when `count` is positive, because of the modulo. With a cycle of
    // 600 rows at 120 Hz, sample 600 takes row 0 again but is stamped 5.0 s, so time keeps rising
    // across repeats.
    std::vector<ForceSample> samples;
    samples.reserve(count);
    for (std::size_t j = 0; j < count; ++j) {
        ForceSample sample = recording.sample(j % cycle, mode);
        sample.setSampleTimeSec(static_cast<double>(j) / fs);
        samples.push_back(std::move(sample));
    }
    return samples;
}

Date dateOf(const QDateTime& time) {
    return Date(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

}  // namespace

std::vector<std::size_t> OldDatasetService::offeredDatasets(const Device* device) {
    const AnalysisType analysis = s_.choice.pickedAnalysisType();
    const std::optional<DeviceType> type =
        device != nullptr ? std::optional(device->deviceType) : std::nullopt;
    const bool dual = device == nullptr || !device->metaData || device->metaData->anotherConnected;
    std::optional<bool> findBodyweight;
    if (analysis == AnalysisType::isometric && type)
        findBodyweight = findBodyweightSetting(s_.settings, *type);
    return datasetsFromDeviceType(type, analysis, findBodyweight, !dual);
}

QCoro::Task<> OldDatasetService::showPickOldDatasetDialog(std::shared_ptr<const Device> device) {
    QVariantList rows;
    for (const std::size_t row : offeredDatasets(device.get()))
        rows.append(QVariant::fromValue(static_cast<qulonglong>(row)));
    QVariantMap arguments;
    arguments.insert(QString::fromLatin1(recording_dialogs::datasetsArgument), rows);
    QString name = QString::fromLatin1(recording_dialogs::pickOldDataset);
    const QVariant picked = co_await s_.dialogs.openDialog(std::move(name), std::move(arguments));
    // A bool converts to a number as well: true would pass as row 1, which is why the type is
    // checked beside isRow.
    bool isRow = false;
    const qulonglong row = picked.toULongLong(&isRow);
    // A cancelled picker answers nothing (or false, which is no row index).
    if (!isRow || picked.typeId() == QMetaType::Bool || row >= datasets().size() || !device)
        co_return;
    startPlayback(datasets()[static_cast<std::size_t>(row)], device);
}

void OldDatasetService::startPlayback(OldDataset dataset, std::shared_ptr<const Device> device) {
    // Runs on by itself; playSafely keeps every failure inside.
    [[maybe_unused]] auto running = playSafely(std::move(dataset), std::move(device));
}

// Takes both arguments by value because startPlayback returns at the first suspension; the
// coroutine must own the recording and share the device until it ends.
QCoro::Task<> OldDatasetService::playSafely(OldDataset dataset,
                                            std::shared_ptr<const Device> device) {
    std::string failure;
    try {
        co_await simulate(std::move(dataset), std::move(device));
        co_return;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "Unknown failure";
    }
    DebugLog::write(kOldDatasetServiceComponent,
                    "Playing the example recording failed: " + failure);
    showErrorSnackbar(s_.dialogs, QString::fromStdString(failure));
}

QCoro::Task<> OldDatasetService::simulate(OldDataset dataset,
                                          std::shared_ptr<const Device> device) {
    if (!device)
        throw ArgumentError("No simulated device to play the example recording on");
    co_await s_.simulator.sendSamplerateToDevice(dataset.sampleRate);
    // Logging ends before the reset, so the playback starts from an emptied container. The wait
    // after the analysis switch lets the switch's own rate command go first; the second rate
    // command further down then decides.
    s_.container.tareResetAtZero();
    s_.container.stopLogging();
    s_.container.reset();
    s_.choice.setPickedAnalysisType(dataset.sugestedAnalysisType);
    co_await s_.clock.sleepFor(settleTime);

    // Kilograms become newtons here: 90.3 kg gives 885.843 N for both analyses. Without a
    // bodyweight only the pogo value is replaced, by its default.
    if (dataset.bodyweightKg) {
        const double newtons = *dataset.bodyweightKg * newtonsPerKilogram;
        s_.liveAnalysis.setIsometricBodyweightN(newtons);
        s_.liveAnalysis.setPogoBodyweightN(newtons);
    } else {
        s_.liveAnalysis.setPogoBodyweightN(defaultPogoBodyweightN);
    }

    // The bytes stay in a named local because the parser receives only a view into them.
    const QByteArray text = s_.assets.read(QString::fromStdString(dataset.assetPath));
    const ExampleRecording recording =
        ExampleRecording::parse(std::string_view(text.constData(), std::size_t(text.size())));
    // alignedRowCount() stops before the first short row, so adding 1 names that row counted from
    // 1: 7 aligned rows out of 10 report row 8.
    if (recording.alignedRowCount() != recording.rowCount()) {
        throw FormatError("Example recording " + dataset.assetPath + ": row " +
                          std::to_string(recording.alignedRowCount() + 1) +
                          " has fewer fields than the rows before it");
    }

    // The analysis switch sends a plate 120 Hz for centre of pressure and movement; the
    // recording's own rate stamps its samples.
    co_await s_.simulator.sendSamplerateToDevice(dataset.sampleRate);
    s_.container.startLogging(device);

    const bool copMode = recording.columnCount() >= 4 &&
                         dataset.sugestedAnalysisType == AnalysisType::centerOfPressure;
    // The rate is read back from the device, so it matches the recording only because the
    // simulator was sent that rate just before.
    const double fs = device->lastSentSampleRate().actualFs();
    const std::size_t rows = recording.rowCount();
    std::size_t count = rows;
    std::size_t cycle = rows;
    // A centre-of-pressure playback fills the test's length instead of the file's. For 30 s at 120
    // Hz, count is 3600 and cycle is at most 600; a file of 450 rows lowers cycle to 450 and is
    // played eight times. The lower bound of 0.0 keeps a negative duration from being cast to an
    // unsigned count.
    if (copMode) {
        const int seconds = s_.liveAnalysis.copTestDurationSeconds();
        count = static_cast<std::size_t>(std::max(0.0, std::round(seconds * fs)));
        cycle = std::min(static_cast<std::size_t>(std::round(copCycleSeconds * fs)), rows);
    }
    // A recording without rows adds nothing, which also keeps a zero cycle out of the modulo in
    // playbackSamples.
    if (cycle > 0) {
        const auto mode =
            copMode ? ExampleRecording::Mode::centreOfPressure : ExampleRecording::Mode::plain;
        s_.container.addBatch(playbackSamples(recording, mode, count, cycle, fs), device);
    }
    s_.container.stopLogging();

    if (!copMode)
        co_return;
    const auto& logged = s_.container.loggedSamples();
    CopMetricTable table = CopAnalyser::analyzeCopData(logged, fs);
    // The duration is the last sample's stamp, not count / fs: 3600 samples stamped at 120 Hz end
    // at 3599 / 120, about 29.99 s.
    const double duration = logged.empty() ? 0.0 : logged.back().sampleTimeSec().value_or(0.0);
    s_.liveAnalysis.setCopTrial(CopTrial(dateOf(s_.clock.now()), std::move(table), duration, fs));
}

}  // namespace vg
